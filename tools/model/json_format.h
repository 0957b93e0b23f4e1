// What the -json document is made of, for its writer and its reader.
#ifndef GRIDWEAVE_JSON_FORMAT_H_
#define GRIDWEAVE_JSON_FORMAT_H_

#include <cstddef>
#include <string>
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
  /// The keys beside the texts that hold the bytes of a text that is not
  /// well formed in its code page (appendBytes), null for one that is.
  static constexpr std::string_view kFileBytesKey = "file_bytes";
  static constexpr std::string_view kHeadingBytesKey = "heading_bytes";
  static constexpr std::string_view kNameBytesKey = "name_bytes";
  static constexpr std::string_view kResultsBytesKey = "results_bytes";

  /// The kind of a row, by its RowShape: the head, a heading, a section,
  /// a test; the reader keeps only the test rows.
  static constexpr std::string_view kRowKinds[] = {"head", "heading", "section",
                                                   "test"};
  static constexpr std::string_view kTestKind = kRowKinds[3];

  /// The form in which the -json document holds the bytes of a text that is
  /// not well formed: a string of ASCII in which each byte from 0x20 to 0x7E
  /// but "\\" stands for itself, and every other byte is "\\x" and two
  /// hexadecimal digits in capitals ("caf\\xE9" for the Latin-1 "cafe" with
  /// an acute accent, "\\x5C" for a backslash).  appendBytes appends
  /// \a bytes to \a out in the form.
  static void appendBytes(std::string& out, std::string_view bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    for (const char c : bytes) {
      const unsigned char b = static_cast<unsigned char>(c);
      if (b >= 0x20 && b < 0x7F && b != '\\') {
        out += c;
      } else {
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 15];
      }
    }
  }

  /// Appends the bytes that \a form stands for to \a out; false when it is
  /// not of the form.
  static bool readBytes(std::string_view form, std::string& out) {
    for (size_t at = 0; at < form.size(); ++at) {
      const unsigned char c = static_cast<unsigned char>(form[at]);
      if (c < 0x20 || c >= 0x7F)
        return false;
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (form.size() - at < 4 || form[at + 1] != 'x')
        return false;
      const int high = hexDigit(form[at + 2]);
      const int low = hexDigit(form[at + 3]);
      if (high < 0 || low < 0)
        return false;
      out += static_cast<char>(high << 4 | low);
      at += 3;
    }
    return true;
  }

  /// The value of the hexadecimal digit \a c of the form, -1 for none.
  static int hexDigit(char c) {
    if (c >= '0' && c <= '9')
      return c - '0';
    if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
    return -1;
  }
};

#endif  // GRIDWEAVE_JSON_FORMAT_H_
