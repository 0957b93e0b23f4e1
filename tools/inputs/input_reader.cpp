#include "inputs/input_reader.h"

#include <algorithm>
#include <memory>
#include <new>
#include <type_traits>
#include <unordered_set>

#include "files/message.h"
#include "inputs/line_reader.h"
#include "inputs/outcome_rules.h"
#include "inputs/result_format.h"
#include "inputs/result_tally.h"
#include "inputs/result_workers.h"
#include "model/keyed_hash.h"
#include "model/name_index.h"
#include "model/result_store.h"
#include "platform/check.h"
#include "platform/unicode_text.h"

namespace {

/// Opens \a name into \a in; reports a file that cannot be opened.
bool openInput(LineReader& in, const std::string& name) {
  if (in.open(name))
    return true;
  reportCannotOpen(name, Dots::Input);
  return false;
}

/// A read error after the open loses the rest of the file, so it fails the
/// run like a file that cannot be opened.
bool reportReadError(const LineReader& in, const std::string& name) {
  if (!in.failed())
    return true;
  reportCannotRead(name, Dots::Input);
  return false;
}

/// Runs \a read, the reading of the file \a name; memory that runs out
/// while it reads is reported as the file's failure.
template <typename Read>
bool guarded(const std::string& name, Read read) {
  try {
    return read();
  } catch (const std::bad_alloc&) {
  }
  reportOutOfMemoryReading(name);
  return false;
}

/// A group of lines of a Unicode file, in UTF-8: each name and text goes to
/// the code page, and a text that it cannot hold whole is kept as read as
/// well.
class UnicodeLines {
 public:
  /// Makes \a lines name and hold their texts in the code page.
  void toNarrow(ResultLine* lines, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      unicode_.toNarrow(lines[i].item, &narrow_[2 * i]);
      read_[i] = lines[i].text;
      lost_[i] = !unicode_.toNarrow(lines[i].text, &narrow_[2 * i + 1]);
      lines[i].item = narrow_[2 * i];
      lines[i].text = narrow_[2 * i + 1];
    }
  }
  /// Keeps, for the lines set, the texts that the code page lost.
  void keepLost(ResultStore& store, const ResultLine* lines,
                size_t count) const {
    for (size_t i = 0; i < count; ++i)
      if (lines[i].found && lost_[i])
        store.setExactText(lines[i].item, lines[i].text, read_[i]);
  }

 private:
  UnicodeText unicode_;
  std::string narrow_[2 * InputReader::kGroup];
  std::string_view read_[InputReader::kGroup];
  bool lost_[InputReader::kGroup] = {};
};

}  // namespace

InputReader::InputReader(ResultStore& store) : store_(store) {}

InputReader::~InputReader() = default;

LineReader* InputReader::open(LineReader& own, const std::string& name) {
  if (first_ && name == firstName_) {
    // Only the first read of the name takes it: a name given again is
    // opened again.
    firstName_.clear();
    return first_.get();
  }
  return openInput(own, name) ? &own : nullptr;
}

bool InputReader::openFirst(const std::string& name, bool* results) {
  return guarded(name, [&] {
    first_.reset(new LineReader);
    // Unicode text comes in UTF-8, so that a text keeps what the code page
    // lacks, whichever the first input turns out to be.
    first_->unicodeAsUtf8(UnicodeText::keepsExactTexts());
    firstName_ = name;
    std::string head;
    if (!openInput(*first_, name))
      return false;
    if (!first_->peek(ResultFormat::kHeadSize, &head))
      return reportReadError(*first_, name);
    *results = ResultFormat::of(head) != nullptr;
    return true;
  });
}

void InputReader::split(std::string_view line,
                        std::vector<std::string_view>& clms, size_t maxFields) {
  clms.clear();
  const char* start = line.data();
  const char* end = line.data() + line.size();
  while (clms.size() < maxFields) {
    const char* comma = static_cast<const char*>(
        start < end ? std::memchr(start, ',', end - start) : nullptr);
    if (!comma)
      break;
    clms.push_back(trim(start, comma));
    start = comma + 1;
  }
  if (start < end && clms.size() < maxFields)
    clms.push_back(trim(start, end));
}

bool InputReader::readItemBriefs(const std::string& name) {
  return guarded(name, [&] {
    LineReader own;
    own.unicodeAsUtf8(UnicodeText::keepsExactTexts());
    LineReader* in = open(own, name);
    const bool read = in && readItemBriefLines(*in, name);
    // The first input's buffer goes on to the result files.
    first_.reset();
    return read;
  });
}

bool InputReader::readItemBriefLines(LineReader& in, const std::string& name) {
  std::unique_ptr<UnicodeText> unicode;
  if (in.isUnicodeInUtf8() && UnicodeText::keepsExactTexts())
    unicode = std::make_unique<UnicodeText>();
  std::string narrow[3];
  std::string_view read[3];
  std::vector<std::string_view> clms;
  std::string_view line;
  size_t lineNo = 0;
  while (in.next(&line)) {
    ++lineNo;
    if (line.empty())
      continue;
    split(line, clms, 3);
    if (clms.size() < 2 || clms[0].empty())
      continue;
    if (clms.size() < 3)
      clms.push_back(std::string_view());
    // Unicode text, in UTF-8: its fields go to the code page, and are kept
    // as read where it could not hold one whole.
    bool lost = false;
    for (size_t k = 0; unicode && k < 3; ++k) {
      lost = !unicode->toNarrow(clms[k], &narrow[k]) || lost;
      read[k] = clms[k];
      clms[k] = narrow[k];
    }
    if (!store_.addItemBrief(clms[0], clms[1], clms[2]))
      reportRepeatedItem(name, lineNo, clms[0],
                         ItemBrief::isSectionName(clms[0]));
    if (lost)
      store_.setExactItem(read[0], read[1], read[2]);
  }
  store_.fixItemBriefs();
  return reportReadError(in, name);
}

bool InputReader::readResult(const std::string& name,
                             const std::string* heading) {
  return guarded(name, [&] {
    LineReader own;
    // Unicode text comes in UTF-8, so that a text keeps what the code page
    // lacks.
    own.unicodeAsUtf8(UnicodeText::keepsExactTexts());
    LineReader* in = open(own, name);
    return in && readResultInput(*in, name, heading);
  });
}

bool InputReader::readResults(const std::vector<std::string>& names,
                              const std::vector<const std::string*>& headings,
                              size_t threads) {
  const auto headingOf = [&](size_t k) {
    return k < headings.size() ? headings[k] : nullptr;
  };
  std::unique_ptr<ResultWorkers> workers;
  if (threads > 1 && names.size() > 1) {
    try {
      workers = std::make_unique<ResultWorkers>(store_, rules_, names, headings,
                                                threads);
    } catch (const std::bad_alloc&) {
      // No memory for the workers: the files are read here.
    }
  }
  for (size_t k = 0; k < names.size(); ++k) {
    ResultWorkers::File* file = workers ? workers->take(k) : nullptr;
    if (!file) {
      // One thread, or no regular file: read now, in its turn.
      if (!readResult(names[k], headingOf(k)))
        return false;
      flushMessages();
      continue;
    }
    writeHeldMessages(file->messages);
    if (!file->read)
      return false;
    const bool added = guarded(names[k], [&] {
      store_.adopt(*file->column);
      return true;
    });
    if (!added)
      return false;
    workers->release(k);
    flushMessages();
  }
  return true;
}

bool InputReader::collect(LineReader& in, const std::string& name,
                          std::unique_ptr<ResultTally>* tally) {
  std::string head;
  if (!in.peek(ResultFormat::kHeadSize, &head))
    return reportReadError(in, name);
  const ResultFormat* format = ResultFormat::of(head);
  tally->reset(
      new ResultTally(store_, name, format ? format->outcome : nullptr, true));
  return format ? ResultFormat::readInto(*format, in, **tally)
                : readResultLinesInto(in, **tally);
}

bool InputReader::readResultsAlone(
    const std::vector<std::string>& names,
    const std::vector<const std::string*>& headings) {
  std::vector<std::unique_ptr<ResultTally>> tallies(names.size());
  if (!collectAll(names, headings, tallies))
    return false;
  first_.reset();
  addFoundItems(tallies);
  store_.fixItemBriefs();
  for (const auto& tally : tallies) {
    tally->finish();
    if (!tally->fromRunner() && rules_)
      giveOutcomes(*rules_);
  }
  return true;
}

bool InputReader::collectAll(
    const std::vector<std::string>& names,
    const std::vector<const std::string*>& headings,
    std::vector<std::unique_ptr<ResultTally>>& tallies) {
  for (size_t k = 0; k < names.size(); ++k) {
    const bool read = guarded(names[k], [&] {
      LineReader own;
      LineReader* in = open(own, names[k]);
      return in && collect(*in, names[k], &tallies[k]);
    });
    if (!read)
      return false;
    if (k < headings.size() && headings[k])
      tallies[k]->fixHeading(*headings[k]);
  }
  return true;
}

void InputReader::addFoundItems(
    const std::vector<std::unique_ptr<ResultTally>>& tallies) {
  // The tests of no suite come first, then each suite in the order first
  // named, with its tests in the order first named, whichever file named
  // them.
  std::vector<std::string_view> suites(1);
  std::vector<std::vector<size_t>> members(1);
  struct Named {
    std::string_view name;
    bool fromRunner;
  };
  std::vector<Named> tests;
  std::unordered_set<std::string_view, KeyedHash> seen;
  // A suite's name to its place in suites: the views are of the tallies'
  // names, which stay put while they live.
  NameIndex suiteIndex;
  for (const auto& tally : tallies) {
    for (size_t i = 0; i < tally->testCount(); ++i) {
      if (!seen.insert(tally->testName(i)).second)
        continue;
      const std::string_view suite = tally->testSection(i);
      size_t at = 0;
      if (!suite.empty()) {
        const uint64_t hash = suiteIndex.hashOf(suite);
        const int32_t found = suiteIndex.find(suite, hash);
        if (found >= 0) {
          at = static_cast<size_t>(found);
        } else {
          GW_ASSERT(suites.size() < INT32_MAX);
          at = suites.size();
          suites.push_back(suite);
          members.emplace_back();
          suiteIndex.insert(suite, static_cast<int32_t>(at), hash);
        }
      }
      members[at].push_back(tests.size());
      tests.push_back(Named{tally->testName(i), tally->fromRunner()});
    }
  }
  store_.addHeadingItem(kHeadingItem);
  for (size_t at = 0; at < suites.size(); ++at) {
    if (at > 0)
      store_.addFoundItem("[" + std::string(suites[at]) + "]", true, true);
    for (size_t t : members[at])
      store_.addFoundItem(tests[t].name, false, tests[t].fromRunner);
  }
}

bool InputReader::readResultInput(LineReader& in, const std::string& name,
                                  const std::string* heading) {
  // The file's first bytes tell its format.
  std::string head;
  if (!in.peek(ResultFormat::kHeadSize, &head))
    return reportReadError(in, name);
  if (const ResultFormat* format = ResultFormat::of(head))
    return ResultFormat::readResult(*format, in, name, store_, heading);
  if (!readResultLines(in, name, heading))
    return false;
  if (rules_)
    giveOutcomes(*rules_);
  return true;
}

void InputReader::giveOutcomes(const OutcomeRules& rules) {
  const size_t column = store_.resultCount() - 1;
  store_.keepOutcomes();
  for (size_t n = 1; n < store_.itemCount(); ++n)
    if (store_.hasResult(n, column))
      store_.setOutcome(n, rules.outcomeOf(store_.result(n, column)));
  // The tests that the item list lacks, where this file names them.
  const std::vector<UnlistedTest>& unlisted = store_.unlisted();
  for (size_t k = 0; k < unlisted.size(); ++k)
    if (const std::string* text = unlisted[k].textIn(column))
      store_.setUnlistedOutcome(k, rules.outcomeOf(*text));
}

bool InputReader::readResultLinesInto(LineReader& in, ResultTally& tally) {
  tally.takeLinesOf(in);
  std::string_view block;
  size_t lineNo = 0;
  std::string_view item, text;
  while (in.nextBlock(&block)) {
    const char* p = block.data();
    const char* end = p + block.size();
    FieldScan scan(p, end);
    while (p < end) {
      ++lineNo;
      if (cutResultLine(scan, p, &item, &text))
        tally.add(item, text, 0, lineNo);
    }
  }
  return reportReadError(in, tally.file());
}

bool InputReader::readResultLines(LineReader& in, const std::string& name,
                                  const std::string* heading) {
  store_.addResult(name);
  if (in.isUnicodeInUtf8() && UnicodeText::keepsExactTexts())
    setResultLines<true>(in, name);
  else
    setResultLines<false>(in, name);
  if (heading && store_.itemCount() > 1)
    store_.setHeading(*heading, true);
  store_.finishResult();
  return reportReadError(in, name);
}

bool InputReader::takeLongLine(LineReader& in, std::string_view block,
                               size_t lineNo, const std::string& name) {
  const char* p = block.data();
  const char* end = p + block.size();
  FieldScan scan(p, end);
  ResultLine line;
  if (!cutResultLine(scan, p, &line.item, &line.text) || p != end ||
      line.text.size() < Result1::kTakenText)
    return false;
  TextBuffer memory;
  in.giveBlock(&memory);
  if (!store_.takeResult(line.item, line.text, std::move(memory))) {
    // The memory stays until the text is copied.
    reportNotFound(name, lineNo, line.item);
    store_.addUnlisted(line.item, line.text);
  }
  return true;
}

template <bool kUnicode>
void InputReader::setResultLines(LineReader& in, const std::string& name) {
  // The lines of a block are handed over in groups, each line with its
  // number for a message.
  ResultLine lines[kGroup];
  size_t lineNos[kGroup];
  // Only Unicode text has its lines converted: the other kind's loop is the
  // one it always was.
  std::conditional_t<kUnicode, UnicodeLines, bool> unicode{};
  std::string_view block;
  size_t lineNo = 0;
  while (in.nextBlock(&block)) {
    if (!kUnicode && block.size() > Result1::kTakenText &&
        takeLongLine(in, block, lineNo + 1, name)) {
      ++lineNo;
      continue;
    }
    const char* p = block.data();
    const char* end = p + block.size();
    FieldScan scan(p, end);
    while (p < end) {
      size_t count = 0;
      while (count < kGroup && p < end) {
        ++lineNo;
        if (cutResultLine(scan, p, &lines[count].item, &lines[count].text))
          lineNos[count++] = lineNo;
      }
      if constexpr (kUnicode)
        unicode.toNarrow(lines, count);
      store_.setResults(lines, count);
      if constexpr (kUnicode)
        unicode.keepLost(store_, lines, count);
      for (size_t i = 0; i < count; ++i)
        if (!lines[i].found) {
          reportNotFound(name, lineNos[i], lines[i].item);
          store_.addUnlisted(lines[i].item, lines[i].text);
        }
    }
  }
}
