#include "forms/table_writer.h"

#include "forms/csv_form.h"
#include "forms/html_report.h"
#include "forms/json_form.h"
#include "forms/markdown_form.h"
#include "forms/puki_csv_form.h"
#include "forms/puki_table_form.h"

TableWriter::TableWriter(ResultStore* store)
    : store_(store), guard_(nullptr), out_(&file_),
      lineEnd_(OutputFile::lineEnd()) {}

bool TableWriter::write() {
  if (!openOutputOrStandardOutput(file_, options_.outputName, Dots::Table))
    return false;
  // The report writes while it lists: nothing may reach a reader before
  // the listed files are known to be no output.
  if (options_.mode == Html && !options_.pageName.empty() &&
      file_.canBeWatched() && guard_ &&
      !guard_->checkListings(store_->listedFiles())) {
    abandonOutput(file_);
    return false;
  }
  // Memory may have run out while a row or a document grew: the row is
  // given back for the message, and the forms went with the stack.
  return fillOutput(
      file_, options_.outputName, [&] { return writeTo(file_); },
      [&] { row_.release(); });
}

bool TableWriter::writeTo(OutputFile& out) {
  out_ = &out;
  row_.clear();
  // -md and -json write UTF-8, the others the code page.
  out.setUtf8Text(options_.mode == Markdown || options_.mode == Json);
  // The one place where the form is chosen.
  switch (options_.mode) {
    case Csv: {
      CsvForm form;
      return writeRows(form);
    }
    case PukiCsv: {
      PukiCsvForm form;
      return writeRows(form);
    }
    case PukiTable: {
      PukiTableForm form(options_);
      return writeRows(form);
    }
    case Html:
      return HtmlReport(*store_, options_, guard_).writeTo(out);
    case Markdown:
      return MarkdownForm(*store_, options_, guard_).writeTo(out);
    case Json:
      return JsonForm(*store_, options_).writeTo(out);
  }
  return false;
}

RowKind TableWriter::rowKind(size_t i) const {
  return store_->itemBrief(i).rowKind();
}

template <typename Form>
bool TableWriter::writeRows(Form& form) {
  RowModel rows(*store_, options_, Form::kLinks);
  const size_t width = store_->resultCount();
  TableRow row;
  while (rows.next(row)) {
    form.addRow(row, width, row_);
    form.endRow(row, row_);
    row_.append(lineEnd_);
    const bool written = out_->write(row_.view());
    row_.clear();
    if (!written)
      return false;
  }
  return true;
}
