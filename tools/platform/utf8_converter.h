// Converting UTF-8 text to the process's narrow code page.
#ifndef GRIDWEAVE_UTF8_CONVERTER_H_
#define GRIDWEAVE_UTF8_CONVERTER_H_

#include <string>
#include <string_view>

/// Converts lines from UTF-8 to the narrow code page: the ANSI code page on
/// Windows, the charset of the user's locale elsewhere.  Malformed input and
/// characters that the code page lacks become replacement characters and
/// the conversion goes on after them; every byte of the input is converted,
/// zero bytes included.
class Utf8Converter {
 public:
  /// What a character that the code page lacks becomes (POSIX: "?"
  /// alike): on Windows what the system makes of it, a near letter or one
  /// "?" per UTF-16 unit (the utf listings), or one "?" (texts).
  enum class Lacking { System, Mark };
  explicit Utf8Converter(Lacking lacking = Lacking::System);
  ~Utf8Converter();
  Utf8Converter(const Utf8Converter&) = delete;
  Utf8Converter& operator=(const Utf8Converter&) = delete;

  /// Replaces \a out with \a in converted.
  void convert(std::string_view in, std::string& out);

  /// Appends the text of \a in, converted, to \a out, for text that comes
  /// in pieces; gives the number of bytes of \a in that it took: all of
  /// them when \a last, else all but a character cut short at the end,
  /// which the next piece is to begin with.
  size_t convert(std::string_view in, bool last, std::string& out);

 private:
  /// What the platform's conversion needs, set up on first use; each
  /// platform's file defines it.
  struct State;

  /// Null until the first conversion.
  State* state_;
  Lacking lacking_;
  /// The converted text of the last piece.
  std::string piece_;
};

/// The length of the well-formed UTF-8 sequence at the start of [p, p + n),
/// or 0 when it does not begin with one.
size_t utf8SequenceLength(const unsigned char* p, size_t n);

#endif  // GRIDWEAVE_UTF8_CONVERTER_H_
