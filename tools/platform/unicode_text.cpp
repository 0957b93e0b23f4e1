/*
 * Turns UTF-8 into the narrow code page and finds losses by a round trip: toNarrow converts,
 * encodes the result back and compares. inRuns puts that question for one character at a time, and
 * codePointOf supplies the number for each reference.
 */
#include "platform/unicode_text.h"

#include "platform/code_page.h"

UnicodeText::UnicodeText() : converter_(Utf8Converter::Lacking::Mark) {}

bool UnicodeText::keepsExactTexts() { return !textsAreUtf8(); }

uint32_t UnicodeText::codePointOf(std::string_view character) {
  const unsigned char* p =
      reinterpret_cast<const unsigned char*>(character.data());
  const size_t n = character.size();
  if (n == 0)
    return 0;
  if (n == 1)
    return p[0];
  // The mask leaves the low 7 - n bits of the lead byte. For E2 82 AC, n is 3 and the mask 0x0F,
  // so 0x2, 0x02 and 0x2C join to 0x20AC.
  uint32_t point = p[0] & (0x7F >> n);
  for (size_t i = 1; i < n; ++i)
    point = point << 6 | (p[i] & 0x3F);
  return point;
}

std::string UnicodeText::withReferences(std::string_view utf8) {
  std::string out;
  const auto append = [&](std::string_view text) { out += text; };
  inRuns(utf8, append, append);
  return out;
}

bool UnicodeText::toNarrow(std::string_view utf8, std::string* narrow) {
  bool ascii = true;
  for (const char c : utf8)
    ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    narrow->assign(utf8.data(), utf8.size());
    return true;
  }
  converter_.convert(utf8, *narrow);
  // What the code page lacks does not come back.
  if (encoder_.encode(*narrow) == utf8)
    return true;
  // Only well-formed UTF-8 is kept: a malformed byte is the narrow text's.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8.data());
  for (size_t at = 0; at < utf8.size();) {
    const size_t n = utf8SequenceLength(p + at, utf8.size() - at);
    if (n == 0)
      return true;
    at += n;
  }
  return false;
}
