#include "inputs/result_tally.h"

#include "files/message.h"
#include "inputs/input_reader.h"
#include "model/result_store.h"

namespace {

/// Gives \a held, emptied, to \a spare where it is the larger.
template <typename Held>
void giveBack(Held& held, Held& spare) {
  held.clear();
  if (held.capacity() > spare.capacity())
    held.swap(spare);
}

/// \a text as the text field of a line: cut at its first comma and trimmed.
std::string_view field(std::string_view text) {
  text = text.substr(0, text.find(','));
  return InputReader::trim(text.data(), text.data() + text.size());
}

}  // namespace

std::vector<uint32_t> ResultTally::spareTestOf_;
std::vector<ResultTally::Test> ResultTally::spareTests_;
std::string ResultTally::spareTexts_;

ResultTally::ResultTally(ResultStore& store, const std::string& file,
                         Outcome (*outcome)(int rank))
    : store_(store), file_(file), outcome_(outcome), heading_(field(file)) {
  store_.addResult(file);
  store_.keepOutcomes();
  tests_.swap(spareTests_);
  texts_.swap(spareTexts_);
}

ResultTally::~ResultTally() {
  giveBack(testOf_, spareTestOf_);
  giveBack(tests_, spareTests_);
  giveBack(texts_, spareTexts_);
}

void ResultTally::setHeading(std::string_view text) {
  heading_ = std::string(field(text));
}

void ResultTally::add(std::string_view name, std::string_view text, int rank,
                      size_t line) {
  name = InputReader::trim(name.data(), name.data() + name.size());
  if (name.empty())
    return;
  const int32_t item = store_.itemPosition(name);
  if (item < 0) {
    reportNotFound(file_, line, name);
    return;
  }
  addAt(static_cast<size_t>(item), text, rank);
}

void ResultTally::addAt(size_t item, std::string_view text, int rank) {
  text = field(text);
  if (testOf_.empty()) {
    testOf_.swap(spareTestOf_);
    testOf_.assign(store_.itemCount(), 0);
  }
  uint32_t& place = testOf_[item];
  if (place == 0) {
    tests_.push_back(Test{static_cast<uint32_t>(item), rank, 1, 1,
                          texts_.size(), text.size()});
    texts_ += text;
    place = static_cast<uint32_t>(tests_.size());
    return;
  }
  Test& test = tests_[place - 1];
  ++test.count;
  if (rank < test.rank) {
    test.textAt = texts_.size();
    test.textSize = text.size();
    texts_ += text;
    test.rank = rank;
    test.worst = 1;
  } else if (rank == test.rank) {
    ++test.worst;
  }
}

void ResultTally::finish() {
  if (store_.itemCount() > 1)
    store_.setResultAt(1, heading_);
  std::string text;
  for (const Test& test : tests_) {
    const std::string_view worst(texts_.data() + test.textAt, test.textSize);
    const Outcome outcome = outcome_(test.rank);
    if (test.count == 1) {
      store_.setResultAt(test.item, worst, outcome);
      continue;
    }
    text.assign(worst.data(), worst.size());
    text += " (" + std::to_string(test.worst) + " of " +
            std::to_string(test.count) + ")";
    store_.setResultAt(test.item, text, outcome);
  }
  store_.finishResult();
}
