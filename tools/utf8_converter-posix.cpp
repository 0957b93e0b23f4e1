#include "utf8_converter.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>

namespace {
const iconv_t kNotOpen = reinterpret_cast<iconv_t>(-1);
}

Utf8Converter::Utf8Converter() : handle_(nullptr) {}

Utf8Converter::~Utf8Converter() {
  if (handle_ && handle_ != kNotOpen)
    iconv_close(static_cast<iconv_t>(handle_));
}

void Utf8Converter::convert(std::string_view in, std::string& out) {
  if (!handle_) {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    handle_ = iconv_open(codeset, "UTF-8");
    bool utf8 = std::strcmp(codeset, "UTF-8") == 0 ||
                std::strcmp(codeset, "utf8") == 0;
    replacement_ = utf8 ? "\xEF\xBF\xBD" : "?";
  }
  out.clear();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(in.data());
  size_t left = in.size();
  if (handle_ == kNotOpen) {
    // No converter for the locale's charset: keep ASCII, replace the rest.
    while (left > 0) {
      size_t len = utf8SequenceLength(p, left);
      if (len == 1)
        out += static_cast<char>(*p);
      else
        out += replacement_;
      p += len ? len : 1;
      left -= len ? len : 1;
    }
    return;
  }
  if (left == 0)
    return;
  iconv_t cd = static_cast<iconv_t>(handle_);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char chunk[4096];
  char* src = const_cast<char*>(reinterpret_cast<const char*>(p));
  for (;;) {
    char* dst = chunk;
    size_t room = sizeof chunk;
    size_t rc = iconv(cd, &src, &left, &dst, &room);
    int err = errno;
    out.append(chunk, dst - chunk);
    if (rc != static_cast<size_t>(-1))
      break;
    if (err == E2BIG)
      continue;
    // A malformed sequence is skipped a byte at a time; a well-formed
    // character that the charset lacks is skipped whole.
    size_t len = utf8SequenceLength(reinterpret_cast<unsigned char*>(src),
                                    left);
    if (len == 0)
      len = 1;
    out += replacement_;
    src += len;
    left -= len;
    if (left == 0)
      break;
  }
  char* dst = chunk;
  size_t room = sizeof chunk;
  iconv(cd, nullptr, nullptr, &dst, &room);
  out.append(chunk, dst - chunk);
}
