// The response file reader: any bytes are taken in or refused with a
// located message, never more.
#include <cstdint>
#include <string>
#include <string_view>

#include "gridweave.h"
#include "line_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  App app;
  LineReader in;
  in.openBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  app.readResponseLines(in, "resp");
  return 0;
}
