// The readers feeding the store and the table writer in every form, from
// inputs read as they come and in reads of a few bytes each.  The input is
// a flags byte, then the item-brief file and up to three result files
// separated by lines of "===".  The flags' low two bits choose the form, or
// with the top bit set the low bit chooses -md or -json.  The JSON must
// parse, and read as a baseline show no change against its own table; the
// Markdown must be UTF-8.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "files/output_file.h"
#include "forms/table_writer.h"
#include "fuzz_check.h"
#include "inputs/baseline_reader.h"
#include "inputs/input_reader.h"
#include "inputs/line_reader.h"
#include "model/baseline_comparison.h"
#include "model/result_store.h"
#include "platform/code_page.h"
#include "platform/utf8_converter.h"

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
    limitInputReads(shortReads ? 1 + size % 7 : 0);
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

    // The forms in the order of kOutputModes: csv, pukicsv, pukitbl, html,
    // and with the flag 128 md or json.
    const OutputMode& chosen =
        kOutputModes[flags & 128 ? 4 + (flags & 1) : flags & 3];
    const std::string_view mode = chosen.option;
    std::string& table = tables[shortReads];
    OutputFile out;
    out.openMemory(&table);
    TableWriter writer(&store);
    writer.setMode(chosen);
    writer.setTestNameColumn(!(flags & 4));
    writer.setBriefColumn(!(flags & 8));
    // The report and -md would list the files that the items name.
    if ((flags & 16) && mode != "html" && mode != "md")
      writer.setPageName("Page");
    if (flags & 32)
      writer.setSameAsLeft("");
    else if (flags & 64)
      writer.setSameAsLeft("=");
    require(writer.writeTo(out));
    // A line per row; the report holds them as <tr> lines of its results
    // table, the summary's rows before it; -json a line per row between its
    // "rows" lines; -md a line per row but item 1's in the table of every
    // row, which item 1's heads.
    const bool html = mode == "html";
    size_t rows = 0;
    size_t at = html             ? table.find("<table class=\"results")
                : mode == "json" ? table.find("\n\"rows\": [\n")
                : mode == "md" ? table.find("\n<summary>Every row</summary>\n")
                               : 0;
    const size_t width = store.resultCount();
    // -md has no table of every row where no row follows item 1's.
    const bool noTable = store.itemCount() < 3 || (flags & 4 && width == 0);
    if (mode == "md" && noTable) {
      require(at == std::string::npos);
      at = table.size();
    }
    require(at != std::string::npos);
    const size_t end =
        html           ? table.find("</table>", at)
        : mode == "md" ? std::min(table.find("\n</details>", at), table.size())
                       : table.size();
    require(end != std::string::npos);
    for (; at < end; ++at) {
      if (table[at] != '\n')
        continue;
      if (html             ? table.compare(at + 1, 3, "<tr") == 0
          : mode == "json" ? table.compare(at + 1, 8, "{\"kind\":") == 0
          : mode == "md"   ? table.compare(at + 1, 2, "| ") == 0
                           : true)
        ++rows;
    }
    if (mode == "md")
      require(noTable || rows == store.itemCount());
    else
      require(rows == store.itemCount() - 1);
    if (html) {
      require(table.compare(table.size() - 8, 8, "</html>\n") == 0);
      // Whatever the texts, a report in UTF-8 is UTF-8 that an HTML parser
      // takes: no control but the line feed, no noncharacter, and nothing
      // that shows nothing.
      const unsigned char* p =
          reinterpret_cast<const unsigned char*>(table.data());
      for (size_t k = 0; textsAreUtf8() && k < table.size();) {
        const size_t len = utf8SequenceLength(p + k, table.size() - k);
        require(len > 0);
        uint32_t c = len == 1 ? p[k] : p[k] & (0x7F >> len);
        for (size_t b = 1; b < len; ++b)
          c = c << 6 | (p[k + b] & 0x3F);
        require((c >= 0x20 || c == '\n') && !(c >= 0x7F && c < 0xA0));
        require(!(c >= 0xFDD0 && c <= 0xFDEF) && (c & 0xFFFE) != 0xFFFE);
        require(c != 0xA0 && c != 0xAD && !(c >= 0x2000 && c <= 0x200F) &&
                !(c >= 0x2028 && c <= 0x202F) && c != 0xFEFF);
        k += len;
      }
    }
    if (mode == "json")
      require(nlohmann::json::accept(table));
    // A document of -json is a baseline, and the run's table, compared with
    // its own, has changed nowhere.
    if (mode == "json" && !(flags & 4)) {
      Baseline baseline;
      require(BaselineReader(baseline).readBytes(table, "table"));
      BaselineComparison compared;
      compared.compare(store, baseline);
      require(!compared.anyChange());
      for (size_t j = 0; j < width; ++j)
        require(compared.baselineColumn(j) == j);
    }
    if (mode == "md") {
      const unsigned char* p =
          reinterpret_cast<const unsigned char*>(table.data());
      for (size_t k = 0; k < table.size();) {
        const size_t len = utf8SequenceLength(p + k, table.size() - k);
        require(len > 0);
        k += len;
      }
    }
  }
  require(tables[0] == tables[1]);
  return 0;
}
