// Texts of a Unicode input on their way into the narrow code page.
#ifndef GRIDWEAVE_UNICODE_TEXT_H_
#define GRIDWEAVE_UNICODE_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/utf8_converter.h"
#include "platform/utf8_encoder.h"

/// Converts the texts of a Unicode input, read in UTF-8, to the narrow code
/// page, and tells those that the code page cannot hold whole, whose UTF-8
/// the store keeps beside (ResultStore::setExactText) for the forms that
/// can write every character.
class UnicodeText {
 public:
  UnicodeText();
  UnicodeText(const UnicodeText&) = delete;
  UnicodeText& operator=(const UnicodeText&) = delete;

  /// True where texts are read converted and may lose characters: the code
  /// page is not UTF-8 (textsAreUtf8).
  static bool keepsExactTexts();

  /// Gives \a utf8 in the code page in \a narrow, one "?" for each
  /// character that the code page lacks; true when nothing was lost, or
  /// when \a utf8 is not well-formed (its narrow text is then all there is).
  bool toNarrow(std::string_view utf8, std::string* narrow);

  /// \a utf8 in the code page with each character that it lacks as a
  /// decimal character reference ("&#128512;"), for wiki text, whose
  /// markup the references are.
  std::string withReferences(std::string_view utf8);

  /// The code point of \a character, one well-formed UTF-8 character.
  static uint32_t codePointOf(std::string_view character);

 private:
  Utf8Converter converter_;
  Utf8Encoder encoder_;
};

#endif  // GRIDWEAVE_UNICODE_TEXT_H_
