#include "platform/utf8_encoder.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/code_page.h"

// The cases are for the C.UTF-8 locale that CTest gives the unit tests,
// and for code page 1252, which Wine takes for it.
TEST(Utf8EncoderTest, TextsOfTheCodePageInUtf8) {
  const std::string codePage = codePageName();
  if (codePage != "UTF-8" && codePage != "1252")
    GTEST_SKIP() << "the cases are for UTF-8 and code page 1252, not "
                 << codePage;
  const bool utf8 = codePage == "UTF-8";
  const std::string fffd = "\xEF\xBF\xBD";
  struct {
    std::string text, utf8, cp1252;
  } cases[] = {
      {"plain ASCII\x01\x7F", "plain ASCII\x01\x7F", "plain ASCII\x01\x7F"},
      {std::string("nul\0", 4), std::string("nul\0", 4),
       std::string("nul\0", 4)},
      {"caf\xC3\xA9", "caf\xC3\xA9", "caf\xC3\x83\xC2\xA9"},
      // Each byte that is no part of a character, alone: a lone
      // continuation byte, a cut lead byte, an overlong form, a surrogate.
      {"caf\xE9!", "caf" + fffd + "!", "caf\xC3\xA9!"},
      {"a\x80"
       "b",
       "a" + fffd + "b",
       "a\xE2\x82\xAC"
       "b"},
      {"\xE2\x82", fffd + fffd, "\xC3\xA2\xE2\x80\x9A"},
      {"\xC0\xAF", fffd + fffd, "\xC3\x80\xC2\xAF"},
      {"\xED\xA0\x80x", fffd + fffd + fffd + "x",
       "\xC3\xAD\xC2\xA0\xE2\x82\xACx"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80",
       "\xC3\xB0\xC5\xB8\xCB\x9C\xE2\x82\xAC"},
      // The bytes that 1252 leaves undefined, which Windows converts to C1
      // controls, are none of its characters.
      {"a\x81\x8D\x8F\x90\x9D\x80z",
       "a" + fffd + fffd + fffd + fffd + fffd + fffd + "z",
       "a" + fffd + fffd + fffd + fffd + fffd + "\xE2\x82\xACz"},
  };
  Utf8Encoder encoder;
  for (const auto& c : cases) {
    EXPECT_EQ(utf8 ? c.utf8 : c.cp1252, encoder.encode(c.text))
        << testing::PrintToString(c.text);
    // The text is well formed where it converts whole.
    EXPECT_EQ(encoder.encode(c.text).find(fffd) != std::string::npos,
              encoder.replaced())
        << testing::PrintToString(c.text);
  }
  // ASCII is given back as it is.
  const std::string ascii = "no conversion";
  EXPECT_EQ(ascii.data(), encoder.encode(ascii).data());
}
