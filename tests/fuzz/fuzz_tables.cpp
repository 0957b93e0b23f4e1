// The readers feeding the store and the table writer in every form.  The
// input is a flags byte, then the item-brief file and up to three result
// files separated by lines of "===".
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "input_reader.h"
#include "line_reader.h"
#include "output_file.h"
#include "result_store.h"
#include "table_writer.h"

namespace {

void require(bool condition) {
  if (!condition)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  const unsigned flags = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<std::string_view> parts;
  const std::string_view separator = "\n===\n";
  while (parts.size() < 3) {
    size_t at = rest.find(separator);
    if (at == std::string_view::npos)
      break;
    parts.push_back(rest.substr(0, at));
    rest.remove_prefix(at + separator.size());
  }
  parts.push_back(rest);

  ResultStore store;
  InputReader reader(store);
  LineReader in;
  in.openBytes(parts[0]);
  require(reader.readItemBriefLines(in, "items"));
  for (size_t i = 1; i < parts.size(); ++i) {
    in.openBytes(parts[i]);
    require(reader.readResultLines(in, "result"));
  }
  require(store.resultCount() == parts.size() - 1);

  TableWriter writer(&store);
  writer.setMode(static_cast<OutputMode>(flags & 3));
  writer.setTestNameColumn(!(flags & 4));
  writer.setBriefColumn(!(flags & 8));
  if (flags & 16)
    writer.setPageName("Page");
  if (flags & 32)
    writer.setSameAsLeft("");
  else if (flags & 64)
    writer.setSameAsLeft("=");
  std::string table;
  OutputFile out;
  out.openMemory(&table);
  require(writer.writeTo(out));
  size_t rows = 0;
  for (char c : table)
    rows += c == '\n';
  require(rows == ((flags & 3) == Html ? 0 : store.itemCount() - 1));
  return 0;
}
