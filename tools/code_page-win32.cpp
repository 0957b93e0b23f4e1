/*
 * Reads the process's ANSI code page from GetACP on every call and gives it either as a decimal
 * number or as a charset label.
 */
#include "code_page.h"

#include <windows.h>

std::string codePageName() { return std::to_string(GetACP()); }

std::string htmlCharsetName() {
  const UINT cp = GetACP();
  switch (cp) {
    case 65001:
      return "UTF-8";
    case 20127:
      return "US-ASCII";
    case 932:
      return "shift_jis";
    case 936:
      return "gbk";
    case 949:
      return "euc-kr";
    case 950:
      return "big5";
    case 20866:
      return "koi8-r";
    case 21866:
      return "koi8-u";
    case 20932:
    case 51932:
      return "euc-jp";
    case 54936:
      return "gb18030";
    case 28591:
      return "iso-8859-1";
    default:
      break;
  }
  // The last digits carry the part number: 28592 gives iso-8859-2 and 28606 gives iso-8859-16;
  // 28591 has returned above.
  if (cp >= 28592 && cp <= 28606)
    return "iso-8859-" + std::to_string(cp - 28590);
  // 874 and 1250 to 1258, the usual ANSI code pages, are windows-NNN.
  return "windows-" + std::to_string(cp);
}
