// How an input's text is told by its byte-order mark, and converted.
#ifndef GRIDWEAVE_TEXT_DECODER_H_
#define GRIDWEAVE_TEXT_DECODER_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class Utf16Converter;
class Utf8Converter;

/// The one place where an input's byte-order mark is told, and where text
/// of a Unicode encoding is converted, a piece at a time.  An input that
/// begins with a UTF-16 mark is UTF-16 text, and one that begins with a
/// UTF-8 mark (or any input, where unmarked input is taken for UTF-8) is
/// UTF-8 text: converted to the narrow code page, or given in UTF-8 with
/// \a unicodeAsUtf8, or kept as it is where texts are UTF-8 already.  Any
/// other input is bytes, kept as they are.
class TextDecoder {
 public:
  TextDecoder();
  ~TextDecoder();
  TextDecoder(const TextDecoder&) = delete;
  TextDecoder& operator=(const TextDecoder&) = delete;

  /// The most bytes that a mark takes: what start needs to see of an input
  /// (all of it, when it is shorter).
  static constexpr size_t kLongestMark = 3;
  /// The length of the UTF-8 byte-order mark at the start of \a bytes, 0
  /// for none (a UTF-16 one is Utf16Converter::hasByteOrderMark's).
  static size_t utf8MarkLength(std::string_view bytes) {
    return bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  }

  /// Tells the encoding of an input by its first bytes \a first (at least
  /// kLongestMark of them, or the whole input): gives the length of its
  /// mark, which is no text, and makes ready to convert where the text is
  /// to be converted.  \a unicodeAsUtf8 and \a unmarkedUtf8 as the class
  /// says.
  size_t start(std::string_view first, bool unicodeAsUtf8, bool unmarkedUtf8);
  /// Forgets the input: bytes, until the next start.
  void reset();

  /// True when the input is Unicode text (UTF-16, or UTF-8 with a mark or
  /// taken for UTF-8).
  bool isUnicode() const { return unicode_; }
  /// True when the input is UTF-16 text.
  bool isUtf16() const { return utf16_ != nullptr; }
  /// True when the text is converted (convert); else it is read as it is.
  bool converts() const { return utf16_ || utf8_; }
  /// Appends the text of \a piece, converted, to \a out; gives how many
  /// bytes of \a piece it took: all of them when \a last, else all but a
  /// character cut at its end, which the next piece is to begin with.  A
  /// UTF-16 unit cut in half, or a lone surrogate, is converted as the
  /// converter converts it.  Only where converts.
  size_t convert(std::string_view piece, bool last, std::string& out);

 private:
  /// The converter of UTF-16 input; null for any other.
  std::unique_ptr<Utf16Converter> utf16_;
  /// The converter of UTF-8 input to the narrow code page; null for any
  /// other.
  std::unique_ptr<Utf8Converter> utf8_;
  bool unicode_;
};

#endif  // GRIDWEAVE_TEXT_DECODER_H_
