/*
 * Turns a RunHistory into lines of text and writes them through an OutputFile. write opens the
 * output and has writeTo gather the lines in out_, which flush passes on in blocks; the result
 * takes its place only when commit is called, and abandon drops it instead. The lines come in a
 * fixed order: version, runs, columns, then two lines for each test.
 */
#include "forms/history_writer.h"

#include "files/output_steps.h"
#include "model/run_history.h"

namespace {

/// The bytes gathered before a write.
constexpr size_t kBlock = size_t{256} * 1024;

}  // namespace

bool HistoryWriter::write(const RunHistory& history, const std::string& name) {
  name_ = name;
  if (!openOutput(file_, name_, Dots::Table))
    return false;
  return fillOutput(
      file_, name_, [&] { return writeTo(history); }, [&] { out_.release(); });
}

bool HistoryWriter::commit() { return commitOutput(file_, name_); }

void HistoryWriter::abandon() { abandonOutput(file_); }

bool HistoryWriter::flush(bool all) {
  // The size is looked at only after a whole test, so a write can be somewhat longer than 262144
  // bytes.
  if (!all && out_.size() < kBlock)
    return true;
  const bool written = file_.write(out_.view());
  out_.clear();
  return written;
}

bool HistoryWriter::writeTo(const RunHistory& history) {
  const std::string_view end = OutputFile::lineEnd();
  out_.clear();
  out_.append("gridweave history ");
  out_.append(std::to_string(RunHistory::kVersion));
  out_.append(end);
  for (const RunHistory::Run& run : history.runs()) {
    out_.append("run ");
    out_.append(std::to_string(run.number));
    out_.append(' ');
    // The "-" holds the place of a missing time, so that a label is not taken for it: "run 12 -
    // nightly".
    out_.append(run.time.empty() ? std::string_view("-")
                                 : std::string_view(run.time));
    if (!run.label.empty()) {
      out_.append(' ');
      out_.append(run.label);
    }
    out_.append(end);
  }
  for (const RunHistory::Column& column : history.columns()) {
    out_.append("column ");
    out_.append(column.file);
    out_.append(end);
    out_.append(column.heading.empty() ? std::string_view("heading")
                                       : std::string_view("heading "));
    out_.append(column.heading);
    out_.append(end);
  }
  for (size_t t = 0; t < history.testCount(); ++t) {
    out_.append("test ");
    out_.append(history.testName(t));
    out_.append(end);
    // One group of letters per column, in the order of the column lines: "PPF PP." for two
    // columns.
    for (size_t c = 0; c < history.columns().size(); ++c) {
      if (c > 0)
        out_.append(' ');
      out_.append(history.letters(t, c));
    }
    out_.append(end);
    if (!flush(false))
      return false;
  }
  // Writes the rest, which is the whole file when the history is short.
  return flush(true);
}
