#include "forms/table_writer.h"

TableWriter::TableWriter(ResultStore* store)
    : store_(store), guard_(nullptr), out_(&file_),
      lineEnd_(OutputFile::lineEnd()) {}

bool TableWriter::write() {
  if (!openOutputOrStandardOutput(file_, options_.outputName, Dots::Table))
    return false;
  // A form that writes while it lists: nothing may reach a reader before
  // the listed files are known to be no output.
  if (options_.mode->listsWhileWriting && !options_.pageName.empty() &&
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
  // A long text goes straight to the destination, not through the row.
  row_.setDrain(&OutputFile::drainTo, out_);
  // -md and -json write UTF-8, the others the code page.
  out.setUtf8Text(options_.mode->writesUtf8);
  return options_.mode->write(*this, out);
}

RowKind TableWriter::rowKind(size_t i) const {
  return store_->itemBrief(i).rowKind();
}
