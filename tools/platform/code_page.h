// The narrow code page that texts are read and written in.
#ifndef GRIDWEAVE_CODE_PAGE_H_
#define GRIDWEAVE_CODE_PAGE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// The name of the system's narrow code page, as the platform gives it: the
/// charset of the user's locale on POSIX (such as "UTF-8" or "EUC-JP"), the
/// ANSI code page on Windows (such as "1252").
std::string codePageName();

/// The label under which HTML names that code page (WHATWG's encoding
/// labels): "UTF-8", "windows-1252", "shift_jis"; "UTF-8" for a locale whose
/// charset is ASCII (C, POSIX).
std::string htmlCharsetName();

/// True when the program's texts are UTF-8: under a UTF-8 code page, and
/// under a locale whose charset is ASCII (C, POSIX), where the conversions
/// of UTF-8 and UTF-16 input write UTF-8 and the HTML report declares it.
/// Asked once.
bool textsAreUtf8();

/// True when texts in the code page \a name, as codePageName gives it, are
/// UTF-8 (see textsAreUtf8).
bool isUtf8CodePage(const std::string& name);

/// What a reader sees of a character: the one rule of what cannot be seen,
/// which the report, -md and the messages ask, each spelling what it names
/// in its own way.
enum class Sight : uint8_t {
  /// Shows as it is.
  Seen,
  /// A C0 control (tab and CR among them), DEL, or a C1 control: on its
  /// own in the code page, U+0080 to U+009F under UTF-8.
  Control,
  /// A byte that begins no character (CodePageCharacters::isNoCharacter).
  NoCharacter,
  /// Under UTF-8, a character that shows nothing or changes the order of
  /// others: the spaces but U+0020 and U+3000, the soft hyphen, the marks
  /// and controls of width and direction, the byte-order mark.
  Invisible,
  /// Under UTF-8, a noncharacter (U+FDD0 to U+FDEF, U+xFFFE, U+xFFFF).
  Noncharacter,
};

/// One character of a text as a reader sees it.
struct Glyph {
  /// Its length in bytes, at least 1.
  size_t length;
  Sight sight;
  /// Its code point, for a character of UTF-8 and an ASCII byte; 0
  /// otherwise.
  uint32_t point;
};

/// The character at \a p, of the \a n > 0 bytes there, of a text in UTF-8,
/// whatever the code page.
Glyph seeUtf8(const unsigned char* p, size_t n);

/// Where the characters of a narrow code page end, for the rules that look
/// at single bytes of a text: in a double-byte code page such as 932 a
/// character's second byte may be "|", "\\" or a capital, which is then no
/// character of its own.
class CodePageCharacters {
 public:
  /// How the code page makes its characters.
  enum class Kind : uint8_t {
    /// Each byte is a character (Latin-1, 1252, KOI8-R).
    SingleByte,
    /// UTF-8, whose bytes above 0x7F are never ASCII; also the C and POSIX
    /// locales, whose texts are taken for UTF-8 (textsAreUtf8).
    Utf8,
    /// Characters of up to four bytes, whose later bytes may be ASCII bytes
    /// (932, 936, 949, 950; GBK, GB18030, Big5, Shift_JIS) or not (EUC-JP).
    MultiByte,
  };

  CodePageCharacters() = default;
  ~CodePageCharacters();
  CodePageCharacters(const CodePageCharacters&) = delete;
  CodePageCharacters& operator=(const CodePageCharacters&) = delete;

  /// Finds the characters of the code page \a name, a locale on POSIX
  /// ("zh_CN.GBK") or a code page number on Windows ("932"), the process's
  /// own narrow code page when \a name is empty; false when the platform
  /// has no such code page.  To be called once.
  bool load(const std::string& name);

  Kind kind() const { return kind_; }

  /// True when the byte \a b alone is a C1 control of the code page: a
  /// character of one byte that is U+0080 to U+009F (0x80 to 0x9F in the
  /// ISO-8859 code pages), or a byte from 0x80 to 0x9F that is no character
  /// in a code page of single bytes (0x81 in 1252 under glibc).  Never under
  /// UTF-8, whose C1 controls are two bytes, nor for a byte that begins a
  /// character of several bytes (the lead bytes of 932).
  bool isC1Control(unsigned char b) const {
    return b >= 0x80 && b < 0xA0 && (c1Controls_ >> (b - 0x80) & 1);
  }

  /// True when the byte \a b, above 0x7F, to which length gave 1, is no
  /// character of the code page: under UTF-8 every such byte; elsewhere a
  /// byte that the code page leaves undefined (0x81 of 1252 under glibc,
  /// 0x80 of GBK), or a lead byte without a byte after it that ends its
  /// character (at a text's end, before a "|" that cannot follow it, the
  /// first two bytes of a GB18030 character of four).
  bool isNoCharacter(unsigned char b) const {
    if (!learned_)
      learnOwn();
    return b >= 0x80 && !(roles_[b] & kAlone);
  }

  /// Finds the roles of the bytes now, where they are still to be found
  /// when a byte first needs them: before threads share the object, which
  /// then only reads.
  void learnNow() const {
    if (!learned_)
      learnOwn();
  }

  /// The character that begins at \a p, of the \a n > 0 bytes there, as a
  /// reader sees it.
  Glyph see(const unsigned char* p, size_t n) const;

  /// The length of the character that begins at \a p, of the \a n > 0
  /// bytes there: 1 for an ASCII byte, for any byte of a single-byte code
  /// page, and for a byte that begins no character (under UTF-8, a byte
  /// that is no part of a well-formed sequence).
  size_t length(const unsigned char* p, size_t n) const {
    if (p[0] < 0x80 || kind_ == Kind::SingleByte)
      return 1;
    return longLength(p, n);
  }

 private:
  /// The roles that a byte may play in a character of several bytes, as
  /// bits of roles_.
  enum Role : uint8_t {
    kPairLead = 1,    ///< begins a character of two bytes
    kPairEnd = 2,     ///< is the second byte of one
    kLongLead = 4,    ///< begins a character of three or four bytes
    kLongSecond = 8,  ///< is the second byte of one
    kAlone = 16,      ///< is a character on its own
  };

  /// The platform's answer for the \a k bytes at \a bytes, under what
  /// \a context points to: k when they are one whole character, -2 when
  /// they begin one that goes on, -1 when they are none (or, for a single
  /// byte, the code page leaves it undefined).
  using Probe = int (*)(const unsigned char* bytes, size_t k,
                        const void* context);

  /// length for a byte above 0x7F in a code page of several bytes.
  size_t longLength(const unsigned char* p, size_t n) const;
  /// Fills roles_ from what \a probe answers.  Every pair of bytes is
  /// asked; for a longer character the platform answers the first two
  /// bytes only, and is asked for its whole length where one is met
  /// (measureLong).
  void learn(Probe probe, const void* context) const;
  /// Marks the bytes above 0x7F that are characters on their own in a code
  /// page of single bytes, from what \a probe answers for each.
  void learnSingle(Probe probe, const void* context);
  /// learn for the process's own code page, whose roles are found when a
  /// byte first needs them: most runs see none above 0x7F.
  void learnOwn() const;
  /// The length of the character of three or four bytes at \a p, of the
  /// \a n bytes there, as the platform measures it; 1 when there is none.
  size_t measureLong(const unsigned char* p, size_t n) const;

  Kind kind_ = Kind::SingleByte;
  /// Bit b - 0x80 set for each byte b that isC1Control; found by load.
  uint32_t c1Controls_ = 0;
  /// False until roles_ is filled.
  mutable bool learned_ = true;
  mutable uint8_t roles_[256] = {};
  /// What the platform needs to measure a character in a code page other
  /// than the process's own (on POSIX the locale); null for its own.
  void* other_ = nullptr;
};

/// The characters of the process's narrow code page (found on first use),
/// or those that setCodePageCharacters set.
const CodePageCharacters& codePageCharacters();

/// Makes codePageCharacters give \a characters from now on (the process's
/// own again for null), so that a test can try the text rules on another
/// code page; \a characters must outlive its use.
void setCodePageCharacters(const CodePageCharacters* characters);

/// The length of the character at \a at in \a text, in the narrow code
/// page.
inline size_t characterLength(std::string_view text, size_t at) {
  return codePageCharacters().length(
      reinterpret_cast<const unsigned char*>(text.data()) + at,
      text.size() - at);
}

/// The length of the longest start of \a text, at most \a most bytes long,
/// that cuts no character of the narrow code page in two.
size_t wholeCharactersWithin(std::string_view text, size_t most);

/// The position of the last character of \a text that is one of the ASCII
/// bytes \a any, in the narrow code page (the second byte of a character
/// of 932 is none, whatever its value); npos when there is none.
size_t findLastCharacter(std::string_view text, std::string_view any);

#endif  // GRIDWEAVE_CODE_PAGE_H_
