/*
 * Converts UTF-8 to the ANSI code page by way of UTF-16, in pieces whose lengths fit the int
 * counts of the Windows calls. convert cuts the input and convertPiece appends each piece's
 * result, with lacking_ choosing between appendNarrowOfWide and the system's own substitution.
 */
#include "platform/utf8_converter.h"

#include <windows.h>

#include <climits>
#include <vector>

#include "platform/file_name.h"

namespace {

/// Converts one piece short enough for the int counts of the services.
void convertPiece(const char* in, int n, std::vector<wchar_t>& wide,
                  std::string& out, bool mark) {
  int units = MultiByteToWideChar(CP_UTF8, 0, in, n, nullptr, 0);
  if (units <= 0)
    return;
  wide.resize(units);
  MultiByteToWideChar(CP_UTF8, 0, in, n, wide.data(), units);
  if (mark) {
    appendNarrowOfWide(std::wstring_view(wide.data(), units), out);
    return;
  }
  int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), units, nullptr, 0,
                                  nullptr, nullptr);
  if (bytes <= 0)
    return;
  size_t at = out.size();
  out.resize(at + bytes);
  WideCharToMultiByte(CP_ACP, 0, wide.data(), units, &out[at], bytes, nullptr,
                      nullptr);
}

}  // namespace

/// Windows converts with the system's services and keeps no state.
struct Utf8Converter::State {};

Utf8Converter::Utf8Converter(Lacking lacking)
    : state_(nullptr), lacking_(lacking) {}

Utf8Converter::~Utf8Converter() {}

void Utf8Converter::convert(std::string_view in, std::string& out) {
  out.clear();
  std::vector<wchar_t> wide;
  const size_t kPiece = INT_MAX / 4;
  while (!in.empty()) {
    size_t n = in.size();
    if (n > kPiece) {
      // Never cut inside a character.
      n = kPiece;
      // in[n] would begin the next piece, so the cut moves back until that byte is no continuation
      // byte (10xxxxxx).
      while (n > 0 && (static_cast<unsigned char>(in[n]) & 0xC0) == 0x80)
        --n;
      // No boundary was found; the full piece is taken, since n = 0 would remove nothing and loop
      // forever.
      if (n == 0)
        n = kPiece;
    }
    convertPiece(in.data(), static_cast<int>(n), wide, out,
                 lacking_ == Lacking::Mark);
    in.remove_prefix(n);
  }
}
