#include "platform/code_page.h"

#include <langinfo.h>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

/// True for the names that glibc and others give an ASCII charset, that of
/// the C and POSIX locales.
bool isAsciiCharset(const std::string& name) {
  return name == "ANSI_X3.4-1968" || name == "US-ASCII" || name == "ASCII" ||
         name.empty();
}

bool isUtf8Charset(const std::string& name) {
  return name == "UTF-8" || name == "utf8" || name == "UTF8";
}

/// The C library's answer for a few bytes, in the locale of the thread.
int probeLocale(const unsigned char* bytes, size_t k, const void*) {
  std::mbstate_t state{};
  const size_t answer =
      std::mbrlen(reinterpret_cast<const char*>(bytes), k, &state);
  if (answer == static_cast<size_t>(-2))
    return -2;
  return answer == k ? static_cast<int>(k) : -1;
}

/// The C1 controls of the locale of the thread, as CodePageCharacters keeps
/// them: the bytes 0x80 to 0x9F that the C library takes for U+0080 to
/// U+009F on their own (its wide characters are ISO 10646).  A byte that
/// it takes for no character (0x81 of CP1252) is none.
uint32_t findC1Controls() {
  uint32_t found = 0;
  for (int b = 0x80; b < 0xA0; ++b) {
    const char byte = static_cast<char>(b);
    wchar_t wide = 0;
    std::mbstate_t state{};
    if (std::mbrtowc(&wide, &byte, 1, &state) == 1 && wide >= 0x80 &&
        wide < 0xA0)
      found |= uint32_t(1) << (b - 0x80);
  }
  return found;
}

}  // namespace

std::string codePageName() {
  // Texts are bytes in the charset of the user's locale; the C library
  // tells it only once LC_CTYPE has been taken from the environment, which
  // it is for the whole process, once: the threads that read result files
  // ask for the name too, and setlocale is no call for two threads at once.
  // Nothing else in the program depends on the locale: the text rules ask
  // codePageCharacters where a character ends.
  static const bool taken = std::setlocale(LC_CTYPE, "") != nullptr;
  static_cast<void>(taken);
  return nl_langinfo(CODESET);
}

std::string htmlCharsetName() {
  std::string name = codePageName();
  // Under the C and POSIX locales the charset is plain ASCII, which browsers
  // read as windows-1252; the conversions write UTF-8 there.  Every other
  // name glibc gives (UTF-8, ISO-8859-1, EUC-JP, GB18030, BIG5, KOI8-R...)
  // is a label that browsers know.
  if (isAsciiCharset(name))
    return "UTF-8";
  return name;
}

bool isUtf8CodePage(const std::string& name) {
  return isUtf8Charset(name) || isAsciiCharset(name);
}

bool textsAreUtf8() {
  static const bool utf8 = isUtf8CodePage(codePageName());
  return utf8;
}

CodePageCharacters::~CodePageCharacters() {
  if (other_)
    freelocale(static_cast<locale_t>(other_));
}

bool CodePageCharacters::load(const std::string& name) {
  locale_t other = static_cast<locale_t>(nullptr);
  if (name.empty()) {
    codePageName();  // takes LC_CTYPE from the environment
  } else {
    other =
        newlocale(LC_CTYPE_MASK, name.c_str(), static_cast<locale_t>(nullptr));
    if (other == static_cast<locale_t>(nullptr))
      return false;
    other_ = other;
  }
  // The thread's locale, for nl_langinfo, MB_CUR_MAX and mbrlen.
  const locale_t before =
      other ? uselocale(other) : static_cast<locale_t>(nullptr);
  if (isUtf8CodePage(nl_langinfo(CODESET))) {
    kind_ = Kind::Utf8;
  } else if (MB_CUR_MAX > 1) {
    kind_ = Kind::MultiByte;
    if (other)
      learn(probeLocale, nullptr);
    else
      learned_ = false;
  } else {
    learnSingle(probeLocale, nullptr);
  }
  if (kind_ != Kind::Utf8)
    c1Controls_ = findC1Controls();
  if (other)
    uselocale(before);
  return true;
}

void CodePageCharacters::learnOwn() const { learn(probeLocale, nullptr); }

size_t CodePageCharacters::measureLong(const unsigned char* p, size_t n) const {
  const locale_t before = other_ ? uselocale(static_cast<locale_t>(other_))
                                 : static_cast<locale_t>(nullptr);
  std::mbstate_t state{};
  const size_t length = std::mbrlen(reinterpret_cast<const char*>(p),
                                    n < MB_LEN_MAX ? n : MB_LEN_MAX, &state);
  if (other_)
    uselocale(before);
  return length >= 3 && length <= n ? length : 1;
}
