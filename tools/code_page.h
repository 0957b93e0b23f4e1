// The narrow code page that texts are read and written in.
#ifndef GRIDWEAVE_CODE_PAGE_H_
#define GRIDWEAVE_CODE_PAGE_H_

#include <string>

/// The name of the system's narrow code page, as the platform gives it: the
/// charset of the user's locale on POSIX (such as "UTF-8" or "EUC-JP"), the
/// ANSI code page on Windows (such as "1252").
std::string codePageName();

/// The label under which HTML names that code page (WHATWG's encoding
/// labels): "UTF-8", "windows-1252", "shift_jis"; "UTF-8" for a locale whose
/// charset is ASCII (C, POSIX).
std::string htmlCharsetName();

#endif  // GRIDWEAVE_CODE_PAGE_H_
