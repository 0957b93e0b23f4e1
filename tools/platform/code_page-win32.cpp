#include "platform/code_page.h"

#include <windows.h>

#include <cstdlib>

namespace {

/// True for the ANSI code pages (874, 1250 to 1258, and those of East
/// Asia), in which the system converts each byte that the code page leaves
/// undefined to the C1 control of its value (1252's 0x81 to U+0081), and
/// which have no C1 controls of their own.
bool hasUndefinedAsC1(UINT cp) {
  return cp == 874 || (cp >= 1250 && cp <= 1258) || cp == 932 || cp == 936 ||
         cp == 949 || cp == 950;
}

/// The character that the single byte \a b is in the code page \a cp, or
/// -1 when it is none: neither converted nor, where hasUndefinedAsC1,
/// converted to a C1 control.
long characterOf(UINT cp, unsigned char b) {
  const char byte = static_cast<char>(b);
  wchar_t wide = 0;
  if (MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, &byte, 1, &wide, 1) != 1)
    return -1;
  if (hasUndefinedAsC1(cp) && wide >= 0x80 && wide < 0xA0)
    return -1;
  return wide;
}

/// The system's answer for a few bytes of the code page that \a context
/// points to: a lead byte of its table begins a character, and two bytes
/// are one when they convert to a character.
int probeCodePage(const unsigned char* bytes, size_t k, const void* context) {
  const UINT cp = *static_cast<const UINT*>(context);
  if (k == 1) {
    if (IsDBCSLeadByteEx(cp, bytes[0]))
      return -2;
    return characterOf(cp, bytes[0]) >= 0 ? 1 : -1;
  }
  wchar_t wide[2];
  return k == 2 && MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS,
                                       reinterpret_cast<const char*>(bytes), 2,
                                       wide, 2) == 1
             ? 2
             : -1;
}

/// The C1 controls of the code page \a cp, as CodePageCharacters keeps
/// them: the bytes 0x80 to 0x9F that are U+0080 to U+009F on their own
/// (those of the ISO-8859 code pages); a lead byte is none, and so is a byte
/// that the code page leaves undefined.
uint32_t findC1Controls(UINT cp) {
  uint32_t found = 0;
  for (int b = 0x80; b < 0xA0; ++b) {
    if (IsDBCSLeadByteEx(cp, static_cast<BYTE>(b)))
      continue;
    const long c = characterOf(cp, static_cast<unsigned char>(b));
    if (c >= 0x80 && c < 0xA0)
      found |= uint32_t(1) << (b - 0x80);
  }
  return found;
}

}  // namespace

std::string codePageName() { return std::to_string(GetACP()); }

bool isUtf8CodePage(const std::string& name) {
  return name == std::to_string(CP_UTF8);
}

bool textsAreUtf8() { return GetACP() == CP_UTF8; }

CodePageCharacters::~CodePageCharacters() {}

bool CodePageCharacters::load(const std::string& name) {
  // A name that is no number names no code page here.
  char* end = nullptr;
  const UINT cp = name.empty()
                      ? GetACP()
                      : static_cast<UINT>(std::strtoul(name.c_str(), &end, 10));
  if (!name.empty() && (*end != '\0' || cp == 0))
    return false;
  if (cp == CP_UTF8) {
    kind_ = Kind::Utf8;
    return true;
  }
  CPINFO info;
  if (!GetCPInfo(cp, &info))
    return false;
  // The ANSI code pages of East Asia have characters of one or two bytes.
  if (info.MaxCharSize == 2) {
    kind_ = Kind::MultiByte;
    if (name.empty())
      learned_ = false;
    else
      learn(probeCodePage, &cp);
  } else {
    learnSingle(probeCodePage, &cp);
  }
  c1Controls_ = findC1Controls(cp);
  return true;
}

void CodePageCharacters::learnOwn() const {
  const UINT cp = GetACP();
  learn(probeCodePage, &cp);
}

size_t CodePageCharacters::measureLong(const unsigned char*, size_t) const {
  // The ANSI code pages have no characters of more than two bytes.
  return 1;
}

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
  if (cp >= 28592 && cp <= 28606)
    return "iso-8859-" + std::to_string(cp - 28590);
  // 874 and 1250 to 1258, the usual ANSI code pages, are windows-NNN.
  return "windows-" + std::to_string(cp);
}
