#include "utf8_converter.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

#include "code_page.h"

namespace {

const iconv_t kNotOpen = reinterpret_cast<iconv_t>(-1);
/// The handle_ of a converter whose locale uses UTF-8 itself.
char utf8Marker;

/// Converts [p, p + n), which is well-formed UTF-8, with \a cd; characters
/// that the charset lacks become \a replacement.
void convertWellFormed(iconv_t cd, const unsigned char* p, size_t n,
                       const std::string& replacement, std::string& out) {
  if (cd == kNotOpen) {
    // No converter for the locale's charset: keep ASCII, replace the rest.
    while (n > 0) {
      size_t len = utf8SequenceLength(p, n);
      if (len == 1)
        out += static_cast<char>(*p);
      else
        out += replacement;
      p += len;
      n -= len;
    }
    return;
  }
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char chunk[4096];
  char* src = const_cast<char*>(reinterpret_cast<const char*>(p));
  size_t left = n;
  while (left > 0) {
    char* dst = chunk;
    size_t room = sizeof chunk;
    size_t rc = iconv(cd, &src, &left, &dst, &room);
    int err = errno;
    out.append(chunk, dst - chunk);
    if (rc != static_cast<size_t>(-1) || err == E2BIG)
      continue;
    size_t len =
        utf8SequenceLength(reinterpret_cast<unsigned char*>(src), left);
    if (len == 0)
      len = 1;
    out += replacement;
    src += len;
    left -= len;
  }
  char* dst = chunk;
  size_t room = sizeof chunk;
  iconv(cd, nullptr, nullptr, &dst, &room);
  out.append(chunk, dst - chunk);
}

}  // namespace

Utf8Converter::Utf8Converter() : handle_(nullptr) {}

Utf8Converter::~Utf8Converter() {
  if (handle_ && handle_ != kNotOpen && handle_ != &utf8Marker)
    iconv_close(static_cast<iconv_t>(handle_));
}

void Utf8Converter::convert(std::string_view in, std::string& out) {
  if (!handle_) {
    const std::string codeset = codePageName();
    if (codeset == "UTF-8") {
      handle_ = &utf8Marker;
      replacement_ = "\xEF\xBF\xBD";
    } else {
      handle_ = iconv_open(codeset.c_str(), "UTF-8");
      replacement_ = "?";
    }
  }
  out.clear();
  // The C library's decoders differ in what they let through (some pass
  // code points above U+10FFFF), so malformed input is found here and only
  // well-formed runs reach the converter.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(in.data());
  const size_t n = in.size();
  size_t i = 0;
  while (i < n) {
    size_t j = i;
    while (j < n) {
      size_t len = utf8SequenceLength(p + j, n - j);
      if (len == 0)
        break;
      j += len;
    }
    if (j > i) {
      if (handle_ == &utf8Marker)
        out.append(reinterpret_cast<const char*>(p + i), j - i);
      else
        convertWellFormed(static_cast<iconv_t>(handle_), p + i, j - i,
                          replacement_, out);
    }
    if (j < n) {
      out += replacement_;
      ++j;
    }
    i = j;
  }
}
