// The response file reader: any bytes give the names and options that a
// plain split of each line at white space gives, up to a comment, each with
// the number of its line; UTF-16 input those of its text, converted whole.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "inputs/response_file.h"

namespace {

struct Token {
  std::string text;
  bool option;
  size_t line;
};

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

/// The tokens of \a bytes, found the slow way: each line split at blanks,
/// up to a comment; a --heading= takes the rest of its line, trailing
/// blanks aside.
std::vector<Token> expectedTokens(std::string_view bytes) {
  static const std::string_view kHeading = "--heading=";
  std::vector<Token> tokens;
  size_t line = 1;
  size_t from = 0;
  while (from <= bytes.size()) {
    size_t end = bytes.find('\n', from);
    if (end == std::string_view::npos)
      end = bytes.size();
    const std::string_view text = bytes.substr(from, end - from);
    size_t at = 0;
    while (at < text.size()) {
      while (at < text.size() && isBlank(text[at]))
        ++at;
      if (at == text.size() || text[at] == '#')
        break;
      size_t stop = at;
      while (stop < text.size() && !isBlank(text[stop]))
        ++stop;
      if (text.substr(at, kHeading.size()) == kHeading) {
        stop = text.size();
        while (stop > at && isBlank(text[stop - 1]))
          --stop;
      }
      const std::string word(text.substr(at, stop - at));
      tokens.push_back({word.substr(1), true, line});
      if (word[0] != '-')
        tokens.back() = {word, false, line};
      at = stop;
    }
    ++line;
    from = end + 1;
  }
  return tokens;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Input with a byte-order mark is read as its text, without the mark.
  bool converted;
  const std::vector<Token> expected =
      expectedTokens(readerText(bytes, &converted));
  ResponseFile file;
  file.openBytes(bytes, "resp");
  ResponseToken token;
  size_t count = 0;
  while (file.next(&token)) {
    require(count < expected.size());
    const Token& want = expected[count++];
    require(token.text == want.text && token.option == want.option &&
            file.lineNumber() == want.line);
  }
  require(count == expected.size() && !file.failed());
  return 0;
}
