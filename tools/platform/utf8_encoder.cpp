/*
 * Appends well-formed runs to converted_ whole, breaking a run only where utf8SequenceLength gives
 * 0.
 */
#include "platform/utf8_encoder.h"

#include "platform/utf8_converter.h"

void Utf8Encoder::appendWellFormed(std::string_view text) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t done = 0;
  size_t at = 0;
  while (at < n) {
    const size_t len = utf8SequenceLength(p + at, n - at);
    if (len > 0) {
      at += len;
      continue;
    }
    converted_.append(text.data() + done, at - done);
    appendReplacement();
    // Skips one byte only: for "a\xFFb", done and at become 2, so "b" starts the next run.
    done = ++at;
  }
  converted_.append(text.data() + done, n - done);
}
