#include "platform/utf8_encoder.h"

#include <iconv.h>
#include <cerrno>

#include "platform/code_page.h"

namespace {

const iconv_t kNotOpen = reinterpret_cast<iconv_t>(-1);

}  // namespace

/// The locale's charset: UTF-8 or ASCII, whose texts are taken as UTF-8,
/// or one that iconv converts from, or one that it does not know, whose
/// bytes above ASCII all become U+FFFD.
struct Utf8Encoder::State {
  bool utf8 = false;
  iconv_t cd = kNotOpen;
};

Utf8Encoder::Utf8Encoder() : state_(nullptr) {}

Utf8Encoder::~Utf8Encoder() {
  if (state_ && state_->cd != kNotOpen)
    iconv_close(state_->cd);
  delete state_;
}

std::string_view Utf8Encoder::convert(std::string_view text) {
  if (!state_) {
    state_ = new State;
    // htmlCharsetName says UTF-8 for ASCII as well.
    if (htmlCharsetName() == "UTF-8")
      state_->utf8 = true;
    else
      state_->cd = iconv_open("UTF-8", codePageName().c_str());
  }
  converted_.clear();
  if (state_->utf8) {
    appendWellFormed(text);
    return converted_;
  }
  if (state_->cd == kNotOpen) {
    for (const char c : text) {
      if (static_cast<unsigned char>(c) < 0x80)
        converted_ += c;
      else
        appendReplacement();
    }
    return converted_;
  }
  iconv(state_->cd, nullptr, nullptr, nullptr, nullptr);
  char chunk[4096];
  char* src = const_cast<char*>(text.data());
  size_t left = text.size();
  while (left > 0) {
    char* dst = chunk;
    size_t room = sizeof chunk;
    const size_t rc = iconv(state_->cd, &src, &left, &dst, &room);
    const int err = errno;
    converted_.append(chunk, dst - chunk);
    if (rc != static_cast<size_t>(-1) || err == E2BIG)
      continue;
    // A byte that begins no character of the charset, or a character cut
    // short at the end.
    appendReplacement();
    ++src;
    --left;
    iconv(state_->cd, nullptr, nullptr, nullptr, nullptr);
  }
  char* dst = chunk;
  size_t room = sizeof chunk;
  iconv(state_->cd, nullptr, nullptr, &dst, &room);
  converted_.append(chunk, dst - chunk);
  return converted_;
}
