// The -md form: a GitHub-flavoured Markdown document.
#ifndef GRIDWEAVE_MARKDOWN_FORM_H_
#define GRIDWEAVE_MARKDOWN_FORM_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/directory_names.h"
#include "files/output_file.h"
#include "files/output_guard.h"
#include "forms/table_options.h"
#include "model/row_model.h"
#include "platform/text_buffer.h"
#include "platform/utf8_converter.h"
#include "platform/utf8_encoder.h"

/// Writes the table as one GitHub-flavoured Markdown document in UTF-8, for
/// a job summary, a pull-request comment or a wiki page: a heading (the
/// heading row's brief), the counts, a table of the rows whose results
/// differ (each with its section, the odd cells in bold, the cells of a
/// tied row in italics), then every row in a <details> block, and with -s
/// a <details> block per source with its header and source listed, which
/// the test's name links to.  With a baseline, the counts say what
/// changed since it, and a table of the rows that changed, are new or are
/// gone comes first, each changed cell with the baseline's text struck.
///
/// Every text is shown as it was read: what Markdown would read as markup
/// is escaped, autolinks are broken, and control bytes are marked as the
/// report marks them.  A document that would pass the limit (--max-bytes)
/// leaves out, first, rows of the table of every row from its end, then
/// listings, then differing rows from the end, and says how many; the
/// heading and the counts always stay.  The document is held until it is
/// complete, then written a line per write.
class MarkdownForm {
 public:
  /// A document of \a store as \a options say; the files that it lists are
  /// checked by \a guard, where there is one.
  MarkdownForm(const ResultStore& store, const TableOptions& options,
               OutputGuard* guard);
  MarkdownForm(const MarkdownForm&) = delete;
  MarkdownForm& operator=(const MarkdownForm&) = delete;

  /// Writes the document to \a out; false when a write failed.  Nothing is
  /// written once a listed file turned out to be an output, which the guard
  /// tells.  Memory running out is the caller's to catch.
  bool writeTo(OutputFile& out);

 private:
  /// A part of the document that may be cut: its items (rows, listing
  /// blocks) one after the other, where each ends, and how many there are
  /// in all; once its bytes pass the limit no more is held, as none of the
  /// rest could be kept.
  struct Part {
    /// What stands before and after its items, where any is kept.
    TextBuffer open;
    TextBuffer close;
    TextBuffer bytes;
    std::vector<size_t> ends;
    size_t count = 0;
    /// The items kept, and true when the part lost some.
    size_t kept = 0;
    bool cut = false;

    /// True when an item too long to be kept ended the part.
    bool ended = false;

    /// True when no more items are held.
    bool full(uint64_t limit) const { return ended || bytes.size() > limit; }
    /// The bytes of the part with its first \a n items.
    uint64_t size(size_t n) const {
      return n == 0 ? 0 : open.size() + ends[n - 1] + close.size();
    }
  };

  /// Adds the rows of the two tables to differing_ and all_.
  void addRows();
  /// True when a row that differs has a section, which gives the table of
  /// those rows a column of sections.
  bool hasDifferingGroup();
  /// Adds what stands before and after the rows of each table.
  void openTables(bool withGroups);
  /// Adds \a row to each table that shows it, as far as each is held; a
  /// row that differs only in its texts, where outcomes are kept, to
  /// \a textsOnly.
  void keepRow(const TableRow& row, bool withGroups, Part& textsOnly);
  /// Appends the items of \a from to \a to, as far as it is held.
  void appendItems(const Part& from, Part& to);
  /// Adds the rows gone since the baseline to changed_.
  void addGoneRows();
  /// Adds the header of a table (the heading row and the delimiter row),
  /// with the column of sections when \a withGroups, or of the changes since
  /// the baseline when \a withChanges, to \a out.
  void addTableHead(bool withGroups, bool withChanges, TextBuffer& out);
  /// Adds the line of \a row (addRow) to \a part, while the part is not
  /// full at \a limit.
  void addRowTo(Part& part, const TableRow& row, bool withGroups,
                uint64_t limit);
  /// Adds the line of \a row to \a out, with the label of its section
  /// first when \a withGroups.
  void addRow(const TableRow& row, bool withGroups, TextBuffer& out);
  /// Adds the label cell of the test row \a row: its name, linked to its
  /// listing where it has one, and its brief.
  void addLabel(const TableRow& row, TextBuffer& out);
  /// Adds to head_ what changed since the baseline, counted.
  void addBaselineCounts();
  /// Adds to the head the table of each column's totals of outcomes and
  /// its pass rate, where a column keeps outcomes.
  void addTotals();
  /// Adds to the head the cells whose outcomes regressed and were fixed
  /// since the baseline, where it gives outcomes.
  void addOutcomeChanges();
  /// Adds to the head the known list's counts and lists, with --known
  /// (markdown_known.cpp).
  void addKnown();
  /// Adds the known list's name, day and counts to the head.
  void addKnownCounts(const KnownFailures& known);
  /// Adds the list of \a known's cells \a list under \a title, each with
  /// its entry's note, to the head; nothing for none.
  void addKnownCells(const KnownFailures& known, const char* title,
                     const std::vector<KnownFailures::Cell>& list);
  /// Adds the list of \a known's entries \a list under \a title, each by
  /// its line, to the head; nothing for none.
  void addKnownEntries(const KnownFailures& known, const char* title,
                       const std::vector<size_t>& list);
  /// Adds the note of \a entry, where it has one, to the head.
  void addKnownNote(const KnownEntry& entry);
  /// Adds to the head what the history tells, with --history
  /// (markdown_history.cpp).
  void addHistory();
  /// Adds the history's name, its last run and its counts to the head.
  void addHistoryCounts(const RunHistory& history);
  /// Adds the list of \a cells, one of the history's summaries, under
  /// \a title to the head, at most RunHistory::kListed of them: each with
  /// the run since which it is as now where \a since, else its flips;
  /// nothing for none.
  void addHistoryCells(const RunHistory& history, const char* title,
                       const std::vector<RunHistory::Cell>& cells, bool since);
  /// Adds the figures of \a cell that its list shows (as \a since says).
  void addHistoryFigures(const RunHistory& history,
                         const RunHistory::Cell& cell, bool since);
  /// Ends a list of the head that names at most \a listed of its \a count
  /// entries: how many more, a full stop, the line's end
  /// (markdown_known.cpp).
  void endList(size_t count, size_t listed);
  /// Adds the mark of cell \a j of item \a i where the known list knows
  /// it, with its entry's note.
  void addKnownMark(size_t i, size_t j, TextBuffer& out);
  /// Adds the name of the run's column \a j, or where that is kNone the
  /// baseline's column \a b: its heading, else its file.
  void addColumnName(size_t j, size_t b, TextBuffer& out);
  /// Adds the mark of the outcome of cell \a j of item \a i, where it is
  /// known and the cell has a result: the outcome's word as code.
  void addOutcome(size_t i, size_t j, TextBuffer& out);
  /// Adds the line of \a row, a test row that changed since the baseline
  /// or is new, to \a out; and of the baseline's row \a r, which is gone.
  void addChangedRow(const TableRow& row, TextBuffer& out);
  void addGoneRow(size_t r, TextBuffer& out);
  /// Adds a result, \a text, or the mark of a missing one.
  void addResult(std::string_view text, bool present, TextBuffer& out);
  /// Adds the baseline's text \a utf8 of a cell, struck, after "was:";
  /// missing where \a present is false.
  void addWas(std::string_view utf8, bool present, TextBuffer& out);
  /// Adds a listing block per source to listings_.
  void addListings();
  /// Lists the file \a name in the block of a source; \a missing says what
  /// the block shows when it cannot be opened (nothing when false).
  void listFile(const std::string& name, const std::string& file, bool missing,
                TextBuffer& out);
  /// Decides what each part keeps within the limit, and the note that
  /// says what was left out.
  void fit(uint64_t headSize);
  /// The note on what the parts left out; empty when none did.
  std::string note() const;
  /// Writes \a bytes a line per write; false when a write failed.
  bool writeLines(std::string_view bytes);
  /// Writes the items of \a part that it keeps (kept) within its frame.
  bool writePart(const Part& part);
  /// True once a listed file turned out to be an output.
  bool refused() const { return guard_ && guard_->refused(); }
  /// Adds to the head each column's name and, beside it, its file as it
  /// was named.
  void addColumns();
  /// Adds to the head the tests that the result files name and the item
  /// list lacks: how many, and the first kUnlistedShown names.
  void addUnlisted();
  static constexpr size_t kUnlistedShown = 20;

  /// Adds \a text to \a out as Markdown inline text that shows exactly its
  /// characters (see markdown_form.cpp).
  void inlineText(std::string_view text, TextBuffer& out);
  /// inlineText for a text in UTF-8 already.
  void inlineUtf8(std::string_view utf8, TextBuffer& out);
  /// inlineText for a file name, which is UTF-8 where names are.
  void inlineName(std::string_view name, TextBuffer& out);
  /// inlineText for \a text, the cell of item \a n in result \a j: every
  /// character as read where the code page could not hold it.
  void inlineCell(size_t n, size_t j, std::string_view text, TextBuffer& out);
  /// inlineText for the name of column \a j (RowModel::columnName), its
  /// heading as inlineCell writes it.
  void inlineColumnName(size_t j, TextBuffer& out);
  /// Adds \a text to \a out as raw HTML text: & < > " as references;
  /// what cannot be seen marked, but for tabs and invisible characters in
  /// a \a listing.
  void htmlText(std::string_view text, bool listing, TextBuffer& out);
  /// htmlText for a text in UTF-8 already (an item's as read).
  void htmlUtf8(std::string_view utf8, TextBuffer& out);
  /// Adds \a utf8, in which nothing is to be marked, to \a out with the
  /// escapes of inline text.
  static void escapeInline(std::string_view utf8, TextBuffer& out);
  /// Adds \a utf8 to \a out with & < > " as references.
  static void escapeHtml(std::string_view utf8, TextBuffer& out);
  /// Adds the line end to \a out.
  void endLine(TextBuffer& out) { out.append(lineEnd_); }

  const ResultStore& store_;
  const TableOptions& options_;
  OutputGuard* guard_;
  RowModel rows_;
  OutputFile* out_;
  /// The heading, the counts and the note.
  TextBuffer head_;
  /// The parts, in the order in which they are kept: the rows that changed
  /// since the baseline, the rows whose results differ, the listings, every
  /// row.
  Part changed_;
  Part differing_;
  Part listings_;
  Part all_;
  /// Converts the texts to UTF-8, and the lines of utf listings to the
  /// narrow code page first, as the other forms list them.
  Utf8Encoder encoder_;
  Utf8Converter converter_;
  /// The directories of the listed files, each read once.
  DirectoryNames directories_;
  std::string_view lineEnd_;
};

#endif  // GRIDWEAVE_MARKDOWN_FORM_H_
