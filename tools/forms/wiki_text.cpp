#include "forms/wiki_text.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/code_page.h"

namespace {

using Kind = CodePageCharacters::Kind;

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(unsigned char c) { return c >= 'a' && c <= 'z'; }
bool isAsciiWord(unsigned char c) {
  return isDigit(c) || isUpper(c) || isLower(c) || c == '_';
}

/// A byte of \w in PukiWiki's cell pattern.  Bytes above 0x7F count in,
/// since the wiki's locale may make letters of them.
bool isWordByte(unsigned char c) { return isAsciiWord(c) || c >= 0x80; }

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

/// True when \a text goes on at \a at with "(", a "#" if \a hash allows
/// one, 1 to \a most bytes that \a accept takes, and "):".  A character of
/// several bytes of a code page other than UTF-8 counts as one byte above
/// 0x7F: in the wiki it is at least one.
bool hasArgument(std::string_view text, size_t at, bool hash, size_t most,
                 bool (*accept)(unsigned char)) {
  if (text.substr(at, 1) != "(")
    return false;
  ++at;
  if (hash && text.substr(at, 1) == "#")
    ++at;
  const bool multiByte = codePageCharacters().kind() == Kind::MultiByte;
  size_t n = 0;
  while (at < text.size() && n <= most) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (!accept(c))
      break;
    at += multiByte && c >= 0x80 ? characterLength(text, at) : 1;
    ++n;
  }
  return n > 0 && n <= most && text.substr(at, 2) == "):";
}

/// True when \a text begins with "./" or "../", which after a "[" start a
/// link to a relative address ("[./a.out crashed]").
bool startsRelativePath(std::string_view text) {
  return startsWith(text, "./") || startsWith(text, "../");
}

bool inTable(WikiPlace place) { return place <= WikiPlace::Link; }

/// Appends the decimal character reference of \a c, "&#38;" for "&".
void appendReference(TextBuffer& out, unsigned char c) {
  char ref[6] = {'&', '#'};
  size_t n = 2;
  if (c >= 100)
    ref[n++] = static_cast<char>('0' + c / 100);
  if (c >= 10)
    ref[n++] = static_cast<char>('0' + c / 10 % 10);
  ref[n++] = static_cast<char>('0' + c % 10);
  ref[n++] = ';';
  out.append(std::string_view(ref, n));
}

/// What stands for a byte that begins no whole character under UTF-8:
/// U+FFFD, the replacement character.  The wiki shows nothing at all of a
/// text that is not UTF-8.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

/// What stands for such a byte in a code page of several bytes: U+FFFD by
/// its decimal reference (the wiki reads hexadecimal ones in lower case
/// only), which pairs with no byte after it once the text is converted.
constexpr std::string_view kReplacementReference = "&#65533;";

/// True when the byte \a b, to which CodePageCharacters::length gave 1, is
/// written as U+FFFD: a byte of no character, in a code page whose bytes
/// are not all characters of their own.
bool isReplaced(const CodePageCharacters& characters, unsigned char b) {
  return characters.kind() != Kind::SingleByte && characters.isNoCharacter(b);
}

/// Appends what stands for a byte that isReplaced, in a \a listing or not.
void appendReplacement(TextBuffer& out, bool listing) {
  if (codePageCharacters().kind() == Kind::Utf8)
    out.append(kReplacement);
  else
    out.append(listing ? std::string_view("?") : kReplacementReference);
}

/// What stands for a NUL, which the wiki's HTML drops: the spelling of the
/// report and -md, without their mark.
constexpr std::string_view kNul = "\\x00";

/// What stands, in a listing, for a CR that does not end the line, which the
/// wiki drops.
constexpr std::string_view kCr = "\\r";

/// The eight bytes at \a p as one word.
uint64_t wordAt(const unsigned char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

/// A one in each byte of a word, and its high bit.
constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = kOnes << 7;

/// True when one of the bytes of \a word is \a b.
bool hasByte(uint64_t word, unsigned char b) {
  const uint64_t v = word ^ (kOnes * b);
  return ((v - kOnes) & ~v & kHighs) != 0;
}

/// Appends \a text with every character \a c in it (an ASCII byte; none
/// when negative) written as a reference, every NUL as kNul and, in a
/// \a listing, every CR but a last one as kCr; the bytes of a longer
/// character of the code page are copied whole, and a byte that begins no
/// character is written as U+FFFD.
void appendReferencing(TextBuffer& out, std::string_view text, int c,
                       bool listing) {
  const CodePageCharacters& characters = codePageCharacters();
  const bool single = characters.kind() == Kind::SingleByte;
  const unsigned char* bytes =
      reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t copied = 0;
  auto flush = [&](size_t i) {
    out.append(text.substr(copied, i - copied));
    copied = i + 1;
  };
  for (size_t i = 0; i < n;) {
    // Page text is mostly plain ASCII, passed eight bytes at a time: those
    // with no control byte (NUL and CR among them), no byte above 0x7F
    // where that may begin a longer character, and no c.
    while (i + 8 <= n) {
      const uint64_t word = wordAt(bytes + i);
      uint64_t look = (word - kOnes * 0x20) & ~word;
      if (!single)
        look |= word;
      if ((look & kHighs) ||
          (c >= 0 && hasByte(word, static_cast<unsigned char>(c))))
        break;
      i += 8;
    }
    if (i == n)
      break;
    const unsigned char b = bytes[i];
    if (b < 0x80 || single) {
      if (b == c) {
        flush(i);
        appendReference(out, b);
      } else if (b == 0) {
        flush(i);
        out.append(kNul);
      } else if (b == '\r' && listing && i + 1 < n) {
        flush(i);
        out.append(kCr);
      }
      ++i;
      continue;
    }
    const size_t length = characters.length(bytes + i, n - i);
    if (length == 1 && isReplaced(characters, b)) {
      flush(i);
      appendReplacement(out, listing);
    }
    i += length;
  }
  out.append(text.substr(copied));
}

/// True when the first byte of \a text at \a place is written as a
/// reference: the wiki would read the text as a cell directive or, in a
/// header cell, eat a leading "~" or try a block plugin; a \a literal text
/// at the start of any cell is never tried as a block plugin either.
bool escapesFirst(std::string_view text, WikiPlace place, bool literal) {
  if (text.empty())
    return false;
  switch (place) {
    case WikiPlace::Cell:
    case WikiPlace::CellStart:
      return isWikiCellDirective(text, place == WikiPlace::Cell) ||
             (literal && text[0] == '#');
    case WikiPlace::HeaderCell:
      return text[0] == '~' || text[0] == '#';
    default:
      return false;
  }
}

/// A set of bytes, for a test by table.
struct ByteSet {
  bool has[256];
};

/// The bytes at which a literal text is looked at more closely: those that
/// may start or close markup and, with \a high, every byte above 0x7F,
/// which may begin a character of several bytes.  Every other byte is
/// copied as it stands.
constexpr ByteSet makeLiteralLook(bool high) {
  ByteSet set{};
  for (char c : std::string_view("&'%([]:;@|>\r\b"))
    set.has[static_cast<unsigned char>(c)] = true;
  set.has[0] = true;
  for (int c = 'A'; c <= 'Z'; ++c)
    set.has[c] = true;
  for (int c = 0x80; c < 256 && high; ++c)
    set.has[c] = true;
  return set;
}
constexpr ByteSet kLiteralLook = makeLiteralLook(false);
/// For a code page of characters of several bytes, and UTF-8.
constexpr ByteSet kLiteralLookHigh = makeLiteralLook(true);
/// Every byte, for appendWikiLiteralByRules.
constexpr ByteSet kEveryByte = [] {
  ByteSet set{};
  for (bool& b : set.has)
    b = true;
  return set;
}();

/// The bytes that appendWikiLiteral looks at in the narrow code page.
const ByteSet& literalLook() {
  return codePageCharacters().kind() == Kind::SingleByte ? kLiteralLook
                                                         : kLiteralLookHigh;
}

/// Decides, byte by byte from the first to the last, which bytes of a
/// literal text are written as references.
class LiteralScan {
 public:
  LiteralScan(std::string_view text, WikiPlace place)
      : text_(text), place_(place),
        multiByte_(codePageCharacters().kind() == Kind::MultiByte) {}

  /// True when byte \a i, an ASCII byte and a character of its own, is
  /// written as a reference.
  bool needsReference(size_t i);

  /// Tells that a character of several bytes ends before \a end.
  void longCharacterEnds(size_t end) { longEnd_ = end; }

 private:
  unsigned char at(size_t i) const {
    return i < text_.size() ? static_cast<unsigned char>(text_[i]) : 0;
  }
  bool hasAt(size_t i, std::string_view word) const {
    return text_.substr(i, word.size()) == word;
  }
  /// The byte before \a i as the rules take it: a character of several
  /// bytes counts as a byte above 0x7F, whatever its last byte.
  unsigned char before(size_t i) const {
    if (i == 0)
      return 0;
    return multiByte_ && longEnd_ == i ? 0x80 : at(i - 1);
  }
  /// True when byte \a i follows what the wiki's \s takes: a blank, a tab,
  /// a vertical tab, a form feed, or a Unicode space in UTF-8 (in a code
  /// page other than UTF-8, any character above 0x7F may be one).
  bool followsSpace(size_t i) const;
  /// True when a face mark begins at \a i and follows a space.
  bool isFaceMark(size_t i) const;
  /// True when the capital at \a i is written as a reference to break a
  /// WikiName: that of its second part, and of every other part after.
  bool isWikiNameCapital(size_t i);
  /// True when the byte at \a end, after a run of capitalised words, is a
  /// word byte as the wiki will read it, so that the run is no WikiName.
  bool wordFollows(size_t end) const;

  std::string_view text_;
  WikiPlace place_;
  /// True in a code page whose characters of several bytes may end in an
  /// ASCII byte.
  bool multiByte_;
  /// Where the last character of several bytes ended.
  size_t longEnd_ = std::string_view::npos;
  /// WikiNames are looked for from here on.
  size_t wikiFrom_ = 0;
  /// The end of the WikiName found last, and the number of the part whose
  /// capital comes next, from 0.
  size_t wikiEnd_ = 0;
  size_t wikiPart_ = 0;
};

bool LiteralScan::needsReference(size_t i) {
  const unsigned char c = at(i);
  const unsigned char next = at(i + 1);
  switch (c) {
    case '&':   // a plugin, a character reference, &br; &_now; &smile;
    case '\r':  // a line break
    case '\b':  // the wiki's own mark for the links it has cut out
      return true;
    case '|':
      return inTable(place_);
    case '>':
      return place_ == WikiPlace::Link;
    case '\'':  // ''bold'', '''italic'''
    case '%':   // %%struck%%, %%%inserted%%%
      return next == c;
    case ']':
      return next == ']';
    case '[':  // [[link]], [#anchor] in a heading, [./address text]
      return next == '[' || next == '#' ||
             startsRelativePath(text_.substr(i + 1));
    case '(':  // ((footnote))
      return next == '(' || isFaceMark(i);
    case ':':  // http://, mailto:
      return isFaceMark(i) || hasAt(i + 1, "//") ||
             (i >= 6 && text_.substr(i - 6, 6) == "mailto");
    case ';':
      return isFaceMark(i);
    case '@': {  // name@example.com
      const unsigned char b = before(i);
      return (isWordByte(b) || b == '.' || b == '-') &&
             (isWordByte(next) || next == '-');
    }
    default:
      if (!isUpper(c))
        return false;
      if ((c == 'C' && hasAt(i, "COLOR(")) || (c == 'S' && hasAt(i, "SIZE(")))
        return true;
      if (c == 'X' && isFaceMark(i))
        return true;
      return isWikiNameCapital(i);
  }
}

bool LiteralScan::followsSpace(size_t i) const {
  if (i == 0)
    return place_ == WikiPlace::PageAfterBlank;
  const unsigned char b = before(i);
  if (b == ' ' || b == '\t' || b == '\v' || b == '\f')
    return true;
  if (b < 0x80)
    return false;
  if (multiByte_)
    return true;
  // U+0085, U+00A0; U+1680, U+180E, U+2000 to U+200A, U+2028, U+2029,
  // U+202F, U+205F, U+3000.
  if (i >= 2 && at(i - 2) == 0xC2 && (b == 0x85 || b == 0xA0))
    return true;
  if (i < 3)
    return false;
  const unsigned char lead = at(i - 3);
  const unsigned char mid = at(i - 2);
  return (lead == 0xE1 &&
          ((mid == 0x9A && b == 0x80) || (mid == 0xA0 && b == 0x8E))) ||
         (lead == 0xE2 && mid == 0x80 &&
          (b <= 0x8A || b == 0xA8 || b == 0xA9 || b == 0xAF)) ||
         (lead == 0xE2 && mid == 0x81 && b == 0x9F) ||
         (lead == 0xE3 && mid == 0x80 && b == 0x80);
}

bool LiteralScan::isFaceMark(size_t i) const {
  if (!followsSpace(i))
    return false;
  const unsigned char next = at(i + 1);
  switch (at(i)) {
    case ':':
      return next == ')' || next == 'D' || next == 'p' || next == 'd' ||
             next == '(';
    case ';':
      return next == ')' || next == '(';
    case 'X':
      return next == 'D' || next == '(';
    default:
      for (std::string_view mark :
           {"(^^)", "(^-^", "(..;", "(^_-)", "(--;", "(^^;"})
        if (hasAt(i, mark))
          return true;
      return false;
  }
}

bool LiteralScan::isWikiNameCapital(size_t i) {
  // Inside a WikiName every other part from the second on: once the capital
  // of the second is a reference, the wiki reads the rest of the run anew.
  if (i < wikiEnd_)
    return wikiPart_++ % 2 == 1;
  if (i < wikiFrom_ || !isLower(at(i + 1)))
    return false;
  // The run of capitalised words from i: (?:[A-Z][a-z]+){2,}(?!\w)
  size_t end = i;
  size_t parts = 0;
  while (isUpper(at(end)) && isLower(at(end + 1))) {
    ++parts;
    end += 2;
    while (isLower(at(end)))
      ++end;
  }
  if (parts >= 2 && !wordFollows(end)) {
    wikiEnd_ = end;
    wikiPart_ = 1;
  }
  // The capitals of the run are settled.
  wikiFrom_ = end;
  return false;
}

bool LiteralScan::wordFollows(size_t end) const {
  // A byte above 0x7F is taken for no letter, so that the capital is
  // written as a reference rather than risk a link.
  if (!isAsciiWord(at(end)))
    return false;
  // The "C" of "COLOR(" and the "S" of "SIZE(" become references.
  return !hasAt(end, "COLOR(") && !hasAt(end, "SIZE(");
}

}  // namespace

void appendWikiMarkup(TextBuffer& out, std::string_view text, WikiPlace place) {
  if (!inTable(place)) {
    appendReferencing(out, text, -1, place == WikiPlace::Listing);
    return;
  }
  if (escapesFirst(text, place, false)) {
    appendReference(out, static_cast<unsigned char>(text[0]));
    text.remove_prefix(1);
  }
  // The wiki cuts cells at every "|", with no escape but a reference.
  appendReferencing(out, text, '|', false);
}

namespace {

/// appendWikiLiteral, looking more closely at the bytes of \a look.
void appendLiteral(TextBuffer& out, std::string_view text, WikiPlace place,
                   const ByteSet& look) {
  const CodePageCharacters& characters = codePageCharacters();
  LiteralScan scan(text, place);
  size_t i = 0;
  size_t copied = 0;
  if (escapesFirst(text, place, true)) {
    appendReference(out, static_cast<unsigned char>(text[0]));
    i = copied = 1;
  }
  const unsigned char* bytes =
      reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (;; ++i) {
    while (i < n && !look.has[bytes[i]])
      ++i;
    if (i == n)
      break;
    if (bytes[i] >= 0x80) {
      // A character is copied whole; a byte that begins none is replaced.
      const size_t length = characters.length(bytes + i, n - i);
      if (length == 1 && isReplaced(characters, bytes[i])) {
        out.append(text.substr(copied, i - copied));
        appendReplacement(out, false);
        copied = i + 1;
      }
      i += length - 1;
      if (length > 1)
        scan.longCharacterEnds(i + 1);
      continue;
    }
    if (bytes[i] == 0) {
      out.append(text.substr(copied, i - copied));
      out.append(kNul);
      copied = i + 1;
      continue;
    }
    if (!scan.needsReference(i))
      continue;
    out.append(text.substr(copied, i - copied));
    appendReference(out, bytes[i]);
    copied = i + 1;
  }
  out.append(text.substr(copied));
}

}  // namespace

void appendWikiLiteral(TextBuffer& out, std::string_view text,
                       WikiPlace place) {
  appendLiteral(out, text, place, literalLook());
}

void appendWikiLiteralByRules(TextBuffer& out, std::string_view text,
                              WikiPlace place) {
  appendLiteral(out, text, place, kEveryByte);
}

bool isWikiLiteralLookByte(unsigned char c) { return literalLook().has[c]; }

void appendWikiListingHead(TextBuffer& out, std::string_view name) {
  // The "[" before the name follows the rule of a "[" inside a text.
  if (startsRelativePath(name))
    appendReference(out, '[');
  else
    out.append('[');
  appendWikiLiteral(out, name, WikiPlace::PageInside);
  out.append(']');
}

void appendWikiBriefLine(TextBuffer& out, std::string_view brief) {
  if (!isWikiLineMarkup(brief)) {
    // The last byte may be the second of a character.
    if (!brief.empty() && brief.back() == '~' &&
        findLastCharacter(brief, "~") == brief.size() - 1) {
      appendReferencing(out, brief.substr(0, brief.size() - 1), -1, false);
      appendReference(out, '~');
    } else {
      appendReferencing(out, brief, -1, false);
    }
    return;
  }
  // The wrap would end at a "}" of the brief.
  out.append("&color(#000){ ");
  appendReferencing(out, brief, '}', false);
  out.append(" };");
}

bool isWikiCellDirective(std::string_view text, bool whole) {
  if (text.empty())
    return false;
  // The first byte tells which prefix may follow.
  switch (text[0]) {
    case '~':
      return true;
    case '>':
      return whole && text.size() == 1;
    case 'L':
      return startsWith(text, "LEFT:");
    case 'R':
      return startsWith(text, "RIGHT:");
    case 'C':
      return startsWith(text, "CENTER:") ||
             (startsWith(text, "COLOR") &&
              hasArgument(text, 5, true, 20, isWordByte));
    case 'B':
      return startsWith(text, "BOLD:") ||
             (startsWith(text, "BGCOLOR") &&
              hasArgument(text, 7, true, 20, isWordByte));
    case 'S':
      return startsWith(text, "SIZE") &&
             hasArgument(text, 4, false, 2, isDigit);
    default:
      return false;
  }
}

bool isWikiLineMarkup(std::string_view text) {
  if (text.empty())
    return false;
  if (std::string_view("#*-+:><|,~").find(text[0]) != std::string_view::npos)
    return true;
  for (std::string_view start : {"//", "LEFT:", "CENTER:", "RIGHT:"})
    if (startsWith(text, start))
      return true;
  return false;
}

void appendWikiLiteralRead(TextBuffer& out, std::string_view read,
                           WikiPlace place, WikiPlace inside,
                           UnicodeText& unicode) {
  unicode.inRuns(
      read,
      [&](std::string_view run) {
        appendWikiLiteral(out, run, place);
        place = inside;
      },
      [&](std::string_view reference) {
        out.append(reference);
        place = inside;
      });
}
