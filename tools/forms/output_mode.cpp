#include "forms/output_mode.h"

#include "forms/csv_form.h"
#include "forms/html_report.h"
#include "forms/json_form.h"
#include "forms/markdown_form.h"
#include "forms/puki_csv_form.h"
#include "forms/puki_table_form.h"
#include "forms/table_writer.h"

// A new form is a line here: its option, its help line, whether -? shows
// it, whether it shows the baseline, whether it lists while it writes,
// whether it writes UTF-8, and its writer, which hands a form of rows to
// TableWriter::writeRows or has a document written by its own writeTo.
const OutputMode kOutputModes[] = {
    {"csv", "  -csv         Output .csv", true, false, false, false,
     [](TableWriter& writer, OutputFile&) {
       CsvForm form;
       return writer.writeRows(form);
     }},
    {"pukicsv", "  -pukicsv     Output .csv for p(y)ukiwiki", true, false,
     false, false,
     [](TableWriter& writer, OutputFile&) {
       PukiCsvForm form;
       return writer.writeRows(form);
     }},
    {"pukitbl", "  -pukitbl     Output table for p(y)ukiwiki", true, false,
     false, false,
     [](TableWriter& writer, OutputFile&) {
       PukiTableForm form(writer.options(), writer.store());
       return writer.writeRows(form);
     }},
    {"html", "  -html        Output HTML report", false, true, true, false,
     [](TableWriter& writer, OutputFile& out) {
       return HtmlReport(writer.store(), writer.options(), writer.guard())
           .writeTo(out);
     }},
    {"md", "  -md          Output GitHub-flavoured Markdown", false, true,
     false, true,
     [](TableWriter& writer, OutputFile& out) {
       return MarkdownForm(writer.store(), writer.options(), writer.guard())
           .writeTo(out);
     }},
    {"json", "  -json        Output the table as JSON", false, true, false,
     true,
     [](TableWriter& writer, OutputFile& out) {
       return JsonForm(writer.store(), writer.options()).writeTo(out);
     }},
};

const size_t kOutputModeCount = sizeof kOutputModes / sizeof kOutputModes[0];

const OutputMode* findOutputMode(std::string_view option) {
  for (const OutputMode& mode : kOutputModes) {
    if (mode.option == option)
      return &mode;
  }
  return nullptr;
}
