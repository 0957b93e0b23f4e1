// The reader of a baseline: any bytes are refused, or read as the table
// that nlohmann-json's own reading of the whole document (a tree) holds:
// the same columns, and the same test rows with the same texts; what is no
// JSON is always refused.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz_check.h"
#include "inputs/baseline_reader.h"

namespace {

using nlohmann::json;

/// True when \a value is null and \a text is missing, or a string of the
/// bytes of \a text.
bool sameText(const json& value, bool present, std::string_view text) {
  if (!present)
    return value.is_null();
  return value.is_string() && value.get_ref<const std::string&>() == text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Baseline baseline;
  const bool read = BaselineReader(baseline).readBytes(bytes, "baseline");
  const json tree = json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (tree.is_discarded()) {
    require(!read);
    return 0;
  }
  if (!read)
    return 0;
  require(tree.is_object() && (tree.at("gridweave_format") == 1 ||
                               tree.at("gridweave_format") == 2));
  const json& columns = tree.at("columns");
  require(columns.size() == baseline.columnCount());
  for (size_t b = 0; b < columns.size(); ++b) {
    require(sameText(columns[b].at("file"), true, baseline.file(b)));
    const json heading =
        columns[b].contains("heading") ? columns[b]["heading"] : json();
    require(sameText(heading, baseline.hasHeading(b), baseline.heading(b)));
  }
  size_t r = 0;
  for (const json& row : tree.at("rows")) {
    require(row.at("results").size() == columns.size());
    if (row.at("kind") != "test")
      continue;
    require(r < baseline.rowCount());
    require(sameText(row.at("name"), true, baseline.rowName(r)));
    for (size_t b = 0; b < columns.size(); ++b)
      require(sameText(row["results"][b], baseline.hasResult(r, b),
                       baseline.result(r, b)));
    const json outcomes = row.contains("outcomes") ? row["outcomes"] : json();
    for (size_t b = 0; b < columns.size() && outcomes.is_array(); ++b)
      require(outcomes[b] == Outcomes::name(baseline.outcome(r, b)));
    ++r;
  }
  require(r == baseline.rowCount());
  return 0;
}
