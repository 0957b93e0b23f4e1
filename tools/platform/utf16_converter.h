// Converting UTF-16 text to the process's narrow code page.
#ifndef GRIDWEAVE_UTF16_CONVERTER_H_
#define GRIDWEAVE_UTF16_CONVERTER_H_

#include <cstddef>
#include <string>
#include <string_view>

/// Converts UTF-16 text, given as its bytes, to the narrow code page: the
/// ANSI code page on Windows, the charset of the user's locale elsewhere.  A
/// character that the code page lacks becomes one "?" (a surrogate pair
/// too, and never a near letter); a unit that is no
/// part of a character (a lone surrogate) and an odd last byte become "?",
/// and the conversion goes on after them.  The text may come in pieces: a
/// character cut at the end of one piece is taken with the next.
class Utf16Converter {
 public:
  /// The order of the two bytes of each unit.
  enum class ByteOrder { LittleEndian, BigEndian };

  /// What the text is converted to: the narrow code page, or UTF-8.
  enum class Target { Narrow, Utf8 };
  explicit Utf16Converter(ByteOrder order, Target target = Target::Narrow);
  ~Utf16Converter();
  Utf16Converter(const Utf16Converter&) = delete;
  Utf16Converter& operator=(const Utf16Converter&) = delete;

  /// True when \a bytes begin with a UTF-16 byte-order mark, FF FE (little
  /// endian) or FE FF (big endian), whose order it gives in \a order.
  static bool hasByteOrderMark(std::string_view bytes, ByteOrder* order);

  /// Appends the text of \a in, converted, to \a out; gives the number of
  /// bytes of \a in that it took: all of them when \a last, else all but a
  /// character cut short at the end (an odd byte, a high surrogate), which
  /// the next piece is to begin with.
  size_t convert(std::string_view in, bool last, std::string& out);

 private:
  /// Appends units_, whole characters in the machine's order, converted to
  /// \a out, and empties it; each platform's file defines it.
  void flush(std::string& out);

  /// What the platform's conversion needs, set up on first use; each
  /// platform's file defines it.
  struct State;

  ByteOrder order_;
  Target target_;
  /// The characters gathered for the next flush.
  std::u16string units_;
  /// Null until the first flush that needs it.
  State* state_;
};

#endif  // GRIDWEAVE_UTF16_CONVERTER_H_
