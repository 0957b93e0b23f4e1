#include "platform/utf8_converter.h"

#include <iconv.h>
#include <cerrno>
#include <cstring>

#include "platform/code_page.h"

namespace {

const iconv_t kNotOpen = reinterpret_cast<iconv_t>(-1);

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

/// The locale's charset: UTF-8 itself, or one that iconv converts to, or
/// one that it does not know, for which ASCII is kept and the rest replaced.
struct Utf8Converter::State {
  bool utf8 = false;
  iconv_t cd = kNotOpen;
  /// What stands for a character that cannot be converted.
  std::string replacement;
};

Utf8Converter::Utf8Converter(Lacking lacking)
    : state_(nullptr), lacking_(lacking) {}

Utf8Converter::~Utf8Converter() {
  if (state_ && state_->cd != kNotOpen)
    iconv_close(state_->cd);
  delete state_;
}

void Utf8Converter::convert(std::string_view in, std::string& out) {
  if (!state_) {
    state_ = new State;
    const std::string codeset = codePageName();
    // An ASCII charset (the C and POSIX locales) takes UTF-8, as the HTML
    // report declares there.
    if (isUtf8CodePage(codeset)) {
      state_->utf8 = true;
      state_->replacement = "\xEF\xBF\xBD";
    } else {
      state_->cd = iconv_open(codeset.c_str(), "UTF-8");
      state_->replacement = "?";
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
      if (state_->utf8)
        out.append(reinterpret_cast<const char*>(p + i), j - i);
      else
        convertWellFormed(state_->cd, p + i, j - i, state_->replacement, out);
    }
    if (j < n) {
      out += state_->replacement;
      ++j;
    }
    i = j;
  }
}
