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

/// The tokens of \a bytes, found the slow way.
std::vector<Token> expectedTokens(std::string_view bytes) {
  std::vector<Token> tokens;
  size_t line = 1;
  bool comment = false;
  std::string word;
  auto endWord = [&] {
    if (!word.empty() && word[0] == '#')
      comment = true;
    if (!word.empty() && !comment) {
      const bool option = word[0] == '-';
      tokens.push_back({option ? word.substr(1) : word, option, line});
    }
    word.clear();
  };
  for (char c : bytes) {
    if (isBlank(c))
      endWord();
    else if (!comment)
      word += c;
    if (c == '\n') {
      ++line;
      comment = false;
    }
  }
  endWord();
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
