#include "inputs/result_tally.h"

#include <algorithm>

#include "files/message.h"
#include "inputs/input_reader.h"
#include "inputs/junit_reader.h"
#include "inputs/line_reader.h"
#include "model/result_store.h"
#include "platform/check.h"
#include "platform/code_page.h"

namespace {

/// Gives \a held, emptied, to \a spare where it is the larger.
template <typename Held>
void giveBack(Held& held, Held& spare) {
  held.clear();
  if (held.capacity() > spare.capacity())
    held.swap(spare);
}

/// True when \a text is as ResultTally::wholeText gives it.  Most texts
/// ("passed", "not ok") have no white space to squeeze: none at their ends,
/// and single blanks between words.
bool isWhole(std::string_view text) {
  if (text.size() > ResultTally::kMaxText)
    return false;
  if (text.empty())
    return true;
  if (InputReader::isSpace(text.front()) || InputReader::isSpace(text.back()))
    return false;
  // Most bytes are above the blank, which one comparison passes over; a
  // blank is followed by a byte, the last one being none.
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) > ' ')
      continue;
    if (c == ' ' ? InputReader::isSpace(text[i + 1]) : InputReader::isSpace(c))
      return false;
  }
  return true;
}

/// Appends \a text to \a out as ResultTally::wholeText gives it.
void appendWholeText(std::string_view text, std::string& out) {
  const size_t at = out.size();
  if (isWhole(text)) {
    out += text;
    return;
  }
  out += JUnitReader::squeezed(text);
  if (out.size() - at > ResultTally::kMaxText) {
    out.resize(at + wholeCharactersWithin(std::string_view(out).substr(at),
                                          ResultTally::kMaxText));
    out += ResultTally::kCutMark;
  }
}

}  // namespace

std::vector<uint32_t> ResultTally::spareTestOf_;
std::vector<ResultTally::Test> ResultTally::spareTests_;
std::string ResultTally::spareTexts_;
thread_local bool ResultTally::keepsSpare_ = true;

std::string ResultTally::wholeText(std::string_view text) {
  std::string out;
  appendWholeText(text, out);
  return out;
}

ResultTally::ResultTally(ResultStore& store, const std::string& file,
                         Outcome (*outcome)(int rank))
    : ResultTally(store, file, outcome, false) {
  store_.addResult(file, true);
  store_.keepOutcomes();
}

ResultTally::ResultTally(ResultStore& store, const std::string& file,
                         Outcome (*outcome)(int rank), bool collect)
    : store_(store), file_(file), outcome_(outcome),
      heading_(outcome ? wholeText(file) : file), collect_(collect),
      sections_(1), section_(0) {
  if (!keepsSpare_)
    return;
  tests_.swap(spareTests_);
  texts_.swap(spareTexts_);
}

ResultTally::~ResultTally() {
  if (!keepsSpare_)
    return;
  giveBack(testOf_, spareTestOf_);
  giveBack(tests_, spareTests_);
  giveBack(texts_, spareTexts_);
}

void ResultTally::setSection(std::string_view name) {
  if (!collect_)
    return;
  if (name.empty()) {
    section_ = 0;
    return;
  }
  if (!sectionIndex_)
    sectionIndex_ = std::make_unique<NameIndex>();
  const uint64_t hash = sectionIndex_->hashOf(name);
  const int32_t found = sectionIndex_->find(name, hash);
  if (found >= 0) {
    section_ = static_cast<size_t>(found);
    return;
  }
  GW_ASSERT(sections_.size() < INT32_MAX);
  section_ = sections_.size();
  sections_.emplace_back(name);
  sectionIndex_->insert(sections_.back(), static_cast<int32_t>(section_), hash);
}

namespace {

/// ResultTally::wholeText for a text in UTF-8, cut after a whole character.
std::string wholeUtf8Text(std::string_view text) {
  std::string out = ResultTally::wholeText(text);
  const std::string_view cut = ResultTally::kCutMark;
  if (out.size() > ResultTally::kMaxText) {
    // wholeText cut after a character of the code page; so many bytes, or
    // fewer, end a UTF-8 character too.
    size_t n = out.size() - cut.size();
    while (n > 0 && (static_cast<unsigned char>(out[n]) & 0xC0) == 0x80)
      --n;
    out.resize(n);
    out += cut;
  }
  return out;
}

}  // namespace

void ResultTally::takeLinesOf(const LineReader& in) {
  const bool utf8 = in.isUnicodeInUtf8() && UnicodeText::keepsExactTexts();
  takeUtf8(utf8, utf8);
}

std::string_view ResultTally::narrowUtf8Text(std::string_view text) {
  lost_.clear();
  if (!unicode_.toNarrow(text, &text_))
    lost_ = wholeUtf8Text(text);
  return text_;
}

void ResultTally::keepLost(size_t place) {
  if (!lost_.empty())
    read_[place] = lost_;
  else if (!read_.empty())
    read_.erase(place);
}

void ResultTally::setHeading(std::string_view text) {
  if (headingFixed_)
    return;
  heading_ = wholeText(narrowText(text));
  headingRead_ = lost_;
}

void ResultTally::fixHeading(std::string_view text) {
  heading_ = std::string(text);
  headingFixed_ = true;
}

void ResultTally::appendText(std::string_view text, std::string& out) const {
  if (outcome_)
    appendWholeText(text, out);
  else
    out += text;
}

void ResultTally::addTest(std::string_view name, std::string_view text,
                          int rank, size_t line, bool whole) {
  if (utf8Names_) {
    unicode_.toNarrow(name, &name_);
    name = name_;
  }
  name = InputReader::trim(name.data(), name.data() + name.size());
  addFound(name, text, rank, line, whole,
           name.empty() || collect_ ? -1 : store_.itemPosition(name));
}

void ResultTally::addGroup(const Result* results, size_t count) {
  if (utf8Names_ || collect_) {
    // Names made in name_ one at a time, or looked up among the tests.
    for (size_t i = 0; i < count; ++i)
      addTest(results[i].name, results[i].text, results[i].rank,
              results[i].line, results[i].whole);
    return;
  }
  constexpr size_t kGroup = 32;
  std::string_view names[kGroup];
  int32_t items[kGroup];
  for (size_t from = 0; from < count; from += kGroup) {
    const size_t n = std::min(kGroup, count - from);
    const Result* group = results + from;
    for (size_t i = 0; i < n; ++i)
      names[i] = InputReader::trim(group[i].name.data(),
                                   group[i].name.data() + group[i].name.size());
    store_.findItems(names, n, items);
    for (size_t i = 0; i < n; ++i)
      addFound(names[i], group[i].text, group[i].rank, group[i].line,
               group[i].whole, items[i]);
  }
}

void ResultTally::addFound(std::string_view name, std::string_view text,
                           int rank, size_t line, bool whole, int32_t item) {
  text = narrowText(text);
  if (name.empty())
    return;
  if (!collect_) {
    if (item >= 0) {
      addNarrowAt(static_cast<size_t>(item), text, rank, whole);
      return;
    }
    // A test that the item list lacks is reported, and kept for the counts
    // where a form or the gate asks for them.
    reportNotFound(file_, line, name);
    if (!store_.keepsUnlisted())
      return;
  }
  bool added = false;
  const size_t place = placeOfName(name, collect_, &added);
  if (added) {
    Test& test = tests_[place];
    test.textAt = texts_.size();
    appendText(text, texts_);
    test.textSize = texts_.size() - test.textAt;
    test.rank = rank;
    keepLost(place);
    return;
  }
  count(place, text, rank);
}

size_t ResultTally::placeOfName(std::string_view name, bool listed,
                                bool* added) {
  if (!nameIndex_)
    nameIndex_ = std::make_unique<NameIndex>();
  const uint64_t hash = nameIndex_->hashOf(name);
  const int32_t found = nameIndex_->find(name, hash);
  if (found >= 0) {
    *added = false;
    return static_cast<size_t>(found);
  }
  // The index keeps long names as pointers: into names_, whose strings
  // never move.
  names_.emplace_back(name);
  const std::string_view kept = names_.back();
  nameIndex_->insert(kept, static_cast<int32_t>(tests_.size()), hash);
  tests_.push_back(
      Test{kept, 0, 0, 1, 1, 0, 0, static_cast<uint32_t>(section_), listed});
  *added = true;
  return tests_.size() - 1;
}

void ResultTally::addAt(size_t item, std::string_view text, int rank) {
  addNarrowAt(item, narrowText(text), rank, false);
}

void ResultTally::addNarrowAt(size_t item, std::string_view text, int rank,
                              bool whole) {
  GW_ASSERT(!collect_ && item > 0 && rank >= 0 && uint32_t(rank) < kOnce);
  if (testOf_.empty()) {
    if (keepsSpare_)
      testOf_.swap(spareTestOf_);
    testOf_.assign(store_.itemCount(), 0);
  }
  uint32_t& place = testOf_[item];
  if (place == 0 && item != 1) {
    // A test's first result goes straight into its cell: most tests have
    // only the one.  The heading's item is gathered, since finish sets the
    // heading before the tests' cells.
    const std::string_view cell =
        outcome_ && !whole && !isWhole(text) ? squeezedCell(text) : text;
    if (outcome_)
      store_.setResultAt(item, cell, outcome_(rank));
    else
      store_.setResultAt(item, cell);
    place = kOnce | static_cast<uint32_t>(rank);
    if (!lost_.empty())
      readAt_[item] = lost_;
    return;
  }
  if (place == 0) {
    place = gather(item, text, rank) + 1;
    return;
  }
  if (place & kOnce) {
    // A second result: the test is gathered from its first, in its cell.
    const int first = static_cast<int>(place & ~kOnce);
    const std::string_view cell = store_.result(item, store_.resultCount() - 1);
    const size_t at = texts_.size();
    texts_.append(cell.data(), cell.size());
    tests_.push_back(Test{store_.itemBrief(item).item(),
                          static_cast<uint32_t>(item), first, 1, 1, at,
                          cell.size(), static_cast<uint32_t>(section_), true});
    place = static_cast<uint32_t>(tests_.size());
    if (!readAt_.empty()) {
      const auto read = readAt_.find(item);
      if (read != readAt_.end()) {
        read_[place - 1] = std::move(read->second);
        readAt_.erase(read);
      }
    }
  }
  count(place - 1, text, rank);
}

size_t ResultTally::gather(size_t item, std::string_view text, int rank) {
  const size_t at = texts_.size();
  appendText(text, texts_);
  tests_.push_back(
      Test{store_.itemBrief(item).item(), static_cast<uint32_t>(item), rank, 1,
           1, at, texts_.size() - at, static_cast<uint32_t>(section_), true});
  keepLost(tests_.size() - 1);
  return tests_.size() - 1;
}

std::string_view ResultTally::squeezedCell(std::string_view text) {
  cell_.clear();
  appendWholeText(text, cell_);
  return cell_;
}

void ResultTally::count(size_t place, std::string_view text, int rank) {
  Test& test = tests_[place];
  const auto replace = [&] {
    test.textAt = texts_.size();
    appendText(text, texts_);
    test.textSize = texts_.size() - test.textAt;
    keepLost(place);
  };
  if (!outcome_) {
    // Of two lines of a name the last one wins, as in any own file.
    replace();
    return;
  }
  ++test.count;
  if (rank < test.rank) {
    replace();
    test.rank = rank;
    test.worst = 1;
  } else if (rank == test.rank) {
    ++test.worst;
  }
}

void ResultTally::finish() {
  if (collect_) {
    store_.addResult(file_, fromRunner());
    if (fromRunner())
      store_.keepOutcomes();
  }
  if (store_.itemCount() > 1) {
    store_.setHeading(heading_, headingFixed_);
    if (!headingRead_.empty() && !headingFixed_)
      store_.setExactText(store_.itemBrief(1).item(), heading_, headingRead_);
  }
  std::string text;
  for (size_t k = 0; k < tests_.size(); ++k) {
    const Test& test = tests_[k];
    std::string_view kept(texts_.data() + test.textAt, test.textSize);
    std::string tail;
    if (test.count > 1) {
      text.assign(kept.data(), kept.size());
      tail = " (" + std::to_string(test.worst) + " of " +
             std::to_string(test.count) + ")";
      text += tail;
      kept = text;
    }
    if (!test.listed)
      store_.addUnlisted(test.item, kept,
                         outcome_ ? outcome_(test.rank) : Outcome::Unknown);
    else if (test.position != 0 && outcome_)
      store_.setResultAt(test.position, kept, outcome_(test.rank));
    else if (test.position != 0)
      store_.setResultAt(test.position, kept);
    else if (outcome_)
      store_.setResult(test.item, kept, outcome_(test.rank));
    else
      store_.setResult(test.item, kept);
    const auto read = read_.empty() ? read_.end() : read_.find(k);
    if (read != read_.end() && test.listed)
      store_.setExactText(test.item, kept, read->second + tail);
  }
  // The texts as read of the tests of one result, whose cells hold their
  // narrow texts already.
  const size_t column = store_.resultCount() - 1;
  for (const auto& read : readAt_)
    store_.setExactText(store_.itemBrief(read.first).item(),
                        store_.result(read.first, column), read.second);
  store_.finishResult();
}
