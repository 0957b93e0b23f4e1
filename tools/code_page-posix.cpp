#include "code_page.h"

#include <langinfo.h>
#include <clocale>
#include <cstring>

std::string codePageName() {
  // Texts are bytes in the charset of the user's locale; the C library
  // tells it only once LC_CTYPE has been taken from the environment, which
  // it is for the whole process.  Nothing else in the program depends on
  // the locale: every character test is on one byte.
  std::setlocale(LC_CTYPE, "");
  return nl_langinfo(CODESET);
}

std::string htmlCharsetName() {
  const std::string name = codePageName();
  // Under the C and POSIX locales the charset is plain ASCII, which browsers
  // read as windows-1252.  UTF-8 holds ASCII, and texts with bytes above
  // 0x7F there are far more likely UTF-8 than anything else.  Every other
  // name glibc gives (UTF-8, ISO-8859-1, EUC-JP, GB18030, BIG5, KOI8-R...)
  // is a label that browsers know.
  if (name == "ANSI_X3.4-1968" || name == "US-ASCII" || name == "ASCII" ||
      name.empty())
    return "UTF-8";
  return name;
}
