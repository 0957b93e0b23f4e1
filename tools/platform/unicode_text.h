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

  /// Goes through \a utf8 in runs: \a run is called with each run of
  /// characters that the code page holds, in the code page, and \a lacking
  /// with the decimal character reference ("&#128512;") of each character
  /// that it lacks, in order.
  template <typename Run, typename Lacking>
  void inRuns(std::string_view utf8, Run run, Lacking lacking);

  /// \a utf8 in the code page with each character that it lacks as a
  /// decimal character reference, for wiki text, whose markup the
  /// references are.
  std::string withReferences(std::string_view utf8);

  /// The code point of \a character, one well-formed UTF-8 character.
  static uint32_t codePointOf(std::string_view character);

 private:
  Utf8Converter converter_;
  Utf8Encoder encoder_;
};

template <typename Run, typename Lacking>
void UnicodeText::inRuns(std::string_view utf8, Run run, Lacking lacking) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8.data());
  std::string held, narrow;
  for (size_t at = 0; at < utf8.size();) {
    size_t n = utf8SequenceLength(p + at, utf8.size() - at);
    n = n == 0 ? 1 : n;
    const std::string_view character = utf8.substr(at, n);
    if (toNarrow(character, &narrow)) {
      held += narrow;
    } else {
      if (!held.empty())
        run(std::string_view(held));
      held.clear();
      lacking("&#" + std::to_string(codePointOf(character)) + ";");
    }
    at += n;
  }
  if (!held.empty())
    run(std::string_view(held));
}

#endif  // GRIDWEAVE_UNICODE_TEXT_H_
