// Writing the merged comparison table, in every form.
#ifndef GRIDWEAVE_TABLE_WRITER_H_
#define GRIDWEAVE_TABLE_WRITER_H_

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "files/output_file.h"
#include "files/output_guard.h"
#include "files/output_steps.h"
#include "forms/output_mode.h"
#include "forms/table_options.h"
#include "model/result_store.h"
#include "model/row_model.h"
#include "platform/ordered_work.h"
#include "platform/text_buffer.h"

/// Writes the table to standard output or to the -o file, in the form that
/// the options chose: it holds the options of every form, opens the
/// destination, and has the form's entry of kOutputModes write it.  A form
/// of rows (the comma-separated forms, the wiki table) is handed the rows
/// of a RowModel here, a row at a time, and only escapes and joins; the
/// report, -md and -json are documents of their own.
class TableWriter {
 public:
  explicit TableWriter(ResultStore* store);
  TableWriter(const TableWriter&) = delete;
  TableWriter& operator=(const TableWriter&) = delete;

  /// The form: an entry of kOutputModes.
  void setMode(const OutputMode& mode) { options_.mode = &mode; }
  void setTestNameColumn(bool on) { options_.testNameColumn = on; }
  void setBriefColumn(bool on) { options_.briefColumn = on; }
  /// An empty name means standard output.
  void setOutputName(const std::string& name) { options_.outputName = name; }
  /// The source page that the item cells of the wiki table link to, and
  /// whose sources the report and -md list.
  void setPageName(const std::string& name) { options_.pageName = name; }
  /// The text that replaces a repeated long cell of a row without a link.
  void setSameAsLeft(const std::string& text) { options_.sameAsLeft = text; }
  /// The most bytes of a -md document.
  void setMaxBytes(uint64_t bytes) { options_.maxBytes = bytes; }
  /// The comparison with the baseline that the report, -md and -json show;
  /// null for none.
  void setBaseline(const BaselineComparison* baseline) {
    options_.baseline = baseline;
  }
  /// The known list, with what the table made of it; null without one.
  void setKnown(const KnownFailures* known) { options_.known = known; }
  /// The history with the run added; null without one.
  void setHistory(const RunHistory* history) { options_.history = history; }
  /// The check of the files that the report and -md list against the
  /// outputs.
  void setGuard(OutputGuard* guard) { guard_ = guard; }
  /// How many threads may format the rows of a form of rows (--threads).
  void setThreads(size_t threads) { threads_ = threads; }

  /// The -o file; empty for standard output.
  const std::string& outputName() const { return options_.outputName; }
  /// The form chosen, and every option.
  const OutputMode& mode() const { return *options_.mode; }
  const TableOptions& options() const { return options_; }
  /// The items and results, and the check of the listed files, that the
  /// documents are written from.
  const ResultStore& store() const { return *store_; }
  OutputGuard* guard() const { return guard_; }

  /// Opens the destination and writes the table, which commit then puts in
  /// place; false after a failure has been reported.  A listed file that is
  /// an output ends the listings, and the guard tells so.
  bool write();
  /// Puts the table written in place; false after a failure has been
  /// reported.
  bool commit() { return commitOutput(file_, options_.outputName); }
  /// Drops the table written: a file that it would replace stays as it was.
  void abandon() { abandonOutput(file_); }
  /// Writes the table to \a out; false when a write failed.  Reports
  /// nothing; memory running out is the caller's to catch.
  bool writeTo(OutputFile& out);

  /// The kind of the row of item \a i.
  RowKind rowKind(size_t i) const;

  /// Writes every row in \a form, a form of rows (csv_form.h), a row per
  /// write to the destination of writeTo; false when a write failed.  With
  /// threads, a table of many rows and no long text has its rows formatted
  /// on workers instead (writeRowsApart), the same bytes.
  template <typename Form>
  bool writeRows(Form& form);

  /// The longest text of a table whose rows are formatted on workers: a
  /// chunk's rows are held whole, where a longer text would go straight to
  /// the destination.
  static constexpr size_t kLongestApart = 256;
  /// The cells of a chunk of rows that a worker formats at a time.
  static constexpr size_t kChunkCells = size_t(16) << 10;

 private:
  ResultStore* store_;
  TableOptions options_;
  OutputGuard* guard_;
  /// The destination, opened by write.
  OutputFile file_;
  /// Where the rows go.
  OutputFile* out_;
  /// The row being built, written whole.
  TextBuffer row_;
  /// OutputFile::lineEnd, looked up once.
  std::string_view lineEnd_;
  size_t threads_ = 1;

  /// writeRows on workers (OrderedWork): each formats chunks of \a chunk
  /// rows, a whole number of RowModel blocks, in a form and a RowModel of
  /// its own, and the chunks are written in order, each in one write.
  template <typename Form>
  bool writeRowsApart(size_t chunk);
  /// Adds row after row of \a rows in \a form to \a out, \a count of them
  /// or up to the last.
  template <typename Form>
  void addRows(RowModel& rows, Form& form, size_t count, TextBuffer& out);
  /// A form of the kind Form for a worker.
  template <typename Form>
  std::unique_ptr<Form> makeForm() const {
    if constexpr (std::is_default_constructible_v<Form>)
      return std::make_unique<Form>();
    else
      return std::make_unique<Form>(options_, *store_);
  }
};

template <typename Form>
inline void TableWriter::addRows(RowModel& rows, Form& form, size_t count,
                                 TextBuffer& out) {
  const size_t width = store_->resultCount();
  TableRow row;
  for (size_t n = 0; n < count && rows.next(row); ++n) {
    form.addRow(row, width, out);
    form.endRow(row, out);
    out.append(lineEnd_);
  }
}

template <typename Form>
bool TableWriter::writeRowsApart(size_t chunk) {
  const size_t rows = store_->itemCount() - 1;
  const size_t chunks = (rows + chunk - 1) / chunk;
  std::vector<TextBuffer> texts(chunks);
  // A chunk for which memory ran out, which the caller is told of.
  std::vector<char> failed(chunks);
  // Per worker, and for the caller where a chunk is left to it.
  const size_t places = std::min(threads_, OrderedWork::kMaxThreads) + 1;
  std::vector<std::unique_ptr<RowModel>> models(places);
  std::vector<std::unique_ptr<Form>> forms(places);
  const auto format = [&](size_t k, size_t place) {
    try {
      if (!models[place]) {
        models[place] =
            std::make_unique<RowModel>(*store_, options_, Form::kLinks);
        forms[place] = makeForm<Form>();
      }
      models[place]->skipTo(1 + k * chunk);
      addRows(*models[place], *forms[place], chunk, texts[k]);
    } catch (const std::bad_alloc&) {
      failed[k] = 1;
    }
  };
  OrderedWork work(chunks, threads_, 2 * threads_,
                   std::vector<bool>(chunks, true), format);
  for (size_t k = 0; k < chunks; ++k) {
    if (!work.take(k))
      format(k, places - 1);
    if (failed[k])
      throw std::bad_alloc();
    if (!out_->write(texts[k].view()))
      return false;
    texts[k].release();
  }
  return true;
}

template <typename Form>
inline bool TableWriter::writeRows(Form& form) {
  const size_t columns = std::max<size_t>(store_->resultCount(), 1);
  const size_t chunk =
      std::max(RowModel::kBlock,
               kChunkCells / columns / RowModel::kBlock * RowModel::kBlock);
  if (threads_ > 1 && store_->itemCount() > 2 * chunk &&
      store_->longestText() <= kLongestApart)
    return writeRowsApart<Form>(chunk);
  RowModel rows(*store_, options_, Form::kLinks);
  const size_t width = store_->resultCount();
  TableRow row;
  while (rows.next(row)) {
    form.addRow(row, width, row_);
    form.endRow(row, row_);
    row_.append(lineEnd_);
    const bool written = out_->write(row_.view()) && !row_.drainFailed();
    row_.clear();
    if (!written)
      return false;
  }
  return true;
}

#endif  // GRIDWEAVE_TABLE_WRITER_H_
