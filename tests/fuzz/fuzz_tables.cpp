// The readers feeding the store and the table writer in every form (the
// report for Html), from inputs read as they come and in reads of a few
// bytes each.  The input is
// a flags byte, then the item-brief file and up to three result files
// separated by lines of "===".
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "html_report.h"
#include "input_reader.h"
#include "line_reader.h"
#include "output_file.h"
#include "result_store.h"
#include "table_writer.h"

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

  // The table is made twice: once from inputs read as they come, and once
  // from inputs of which each read gives a few bytes, as a pipe may, so that
  // lines and marks fall across reads.  Both must give the same bytes.
  std::string tables[2];
  for (int shortReads = 0; shortReads < 2; ++shortReads) {
    limitInputReads(shortReads ? 1 + (flags >> 7) * 6 : 0);
    ResultStore store;
    InputReader reader(store);
    LineReader in;
    in.openBytes(parts[0]);
    require(reader.readItemBriefLines(in, "items"));
    for (size_t i = 1; i < parts.size(); ++i) {
      in.openBytes(parts[i]);
      require(reader.readResultLines(in, "result"));
    }
    limitInputReads(0);
    require(store.resultCount() == parts.size() - 1);

    const bool html = (flags & 3) == Html;
    std::string& table = tables[shortReads];
    OutputFile out;
    out.openMemory(&table);
    if (html) {
      HtmlReport report(store);
      report.setTestNameColumn(!(flags & 4));
      report.setBriefColumn(!(flags & 8));
      require(report.writeTo(out));
    } else {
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
      require(writer.writeTo(out));
    }
    // A line per row; the report holds them as <tr> lines of its results
    // table, the summary's rows before it.
    size_t rows = 0;
    size_t at = html ? table.find("<table class=\"results") : 0;
    require(at != std::string::npos);
    const size_t end = html ? table.find("</table>", at) : table.size();
    require(end != std::string::npos);
    for (; at < end; ++at) {
      if (table[at] != '\n')
        continue;
      if (!html || table.compare(at + 1, 3, "<tr") == 0)
        ++rows;
    }
    require(rows == store.itemCount() - 1);
    if (html)
      require(table.compare(table.size() - 8, 8, "</html>\n") == 0);
  }
  require(tables[0] == tables[1]);
  return 0;
}
