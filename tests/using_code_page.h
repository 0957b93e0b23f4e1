// Trying the text rules on a code page other than the process's own.
#ifndef GRIDWEAVE_TESTS_USING_CODE_PAGE_H_
#define GRIDWEAVE_TESTS_USING_CODE_PAGE_H_

#include <cctype>
#include <string>

#include "platform/code_page.h"

/// Makes codePageCharacters those of the code page named \a posix (a
/// locale) or \a windows (a code page number), whichever the platform has,
/// while it lives; loaded() is false where it has neither.
class UsingCodePage {
 public:
  UsingCodePage(const char* posix, const char* windows) {
    loaded_ = (windows && characters_.load(windows)) ||
              (posix && characters_.load(posix));
    if (loaded_)
      setCodePageCharacters(&characters_);
  }
  ~UsingCodePage() { setCodePageCharacters(nullptr); }
  UsingCodePage(const UsingCodePage&) = delete;
  UsingCodePage& operator=(const UsingCodePage&) = delete;

  bool loaded() const { return loaded_; }

  /// False where the platform has the code page but cannot convert its
  /// bytes (qemu's s390x glibc lacks the converters): no byte from 0xA0 on
  /// of a code page of single bytes is a character there.
  bool converts() const {
    if (characters_.kind() != CodePageCharacters::Kind::SingleByte)
      return true;
    for (int b = 0xA0; b < 256; ++b)
      if (!characters_.isNoCharacter(static_cast<unsigned char>(b)))
        return true;
    return false;
  }

 private:
  CodePageCharacters characters_;
  bool loaded_;
};

/// Names the cases of a test over code pages after their parameter's code
/// page (its member name): its letters and digits, "_" for any other byte,
/// and "CodePage" before a number ("CodePage932").
struct CodePageTestName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    const char* page = info.param.name;
    std::string name =
        std::isdigit(static_cast<unsigned char>(page[0])) ? "CodePage" : "";
    for (const char* c = page; *c; ++c)
      name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
  }
};

#endif  // GRIDWEAVE_TESTS_USING_CODE_PAGE_H_
