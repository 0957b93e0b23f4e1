// What the -json document is made of, for its writer and its reader.
#ifndef GRIDWEAVE_JSON_FORMAT_H_
#define GRIDWEAVE_JSON_FORMAT_H_

#include <string_view>

/// The constants of the -json format that JsonForm writes and
/// BaselineReader reads back: its version and the keys and words that the
/// reader looks for.
struct JsonFormat {
  /// The version of the format, which a later one that a reader of this
  /// one cannot read raises.
  static constexpr int kVersion = 2;

  /// The document's keys: the version, the columns, the rows.
  static constexpr std::string_view kFormatKey = "gridweave_format";
  static constexpr std::string_view kColumnsKey = "columns";
  static constexpr std::string_view kRowsKey = "rows";
  /// A column's keys.
  static constexpr std::string_view kFileKey = "file";
  static constexpr std::string_view kHeadingKey = "heading";
  /// A row's keys.
  static constexpr std::string_view kKindKey = "kind";
  static constexpr std::string_view kNameKey = "name";
  static constexpr std::string_view kResultsKey = "results";
  static constexpr std::string_view kOutcomesKey = "outcomes";

  /// The kind of a row, by its RowShape: the head, a heading, a section,
  /// a test; the reader keeps only the test rows.
  static constexpr std::string_view kRowKinds[] = {"head", "heading", "section",
                                                   "test"};
  static constexpr std::string_view kTestKind = kRowKinds[3];
};

#endif  // GRIDWEAVE_JSON_FORMAT_H_
