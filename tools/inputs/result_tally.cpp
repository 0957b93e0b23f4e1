#include "inputs/result_tally.h"

#include "files/message.h"
#include "inputs/input_reader.h"
#include "inputs/junit_reader.h"
#include "model/result_store.h"
#include "platform/code_page.h"

namespace {

/// Gives \a held, emptied, to \a spare where it is the larger.
template <typename Held>
void giveBack(Held& held, Held& spare) {
  held.clear();
  if (held.capacity() > spare.capacity())
    held.swap(spare);
}

}  // namespace

std::vector<uint32_t> ResultTally::spareTestOf_;
std::vector<ResultTally::Test> ResultTally::spareTests_;
std::string ResultTally::spareTexts_;

void ResultTally::appendWholeText(std::string_view text, std::string& out) {
  const size_t at = out.size();
  // Most texts ("passed", "ok") have no white space to squeeze.
  bool plain = text.size() <= kMaxText;
  for (size_t i = 0; plain && i < text.size(); ++i)
    plain = !InputReader::isSpace(text[i]);
  if (plain) {
    out += text;
    return;
  }
  out += JUnitReader::squeezed(text);
  if (out.size() - at > kMaxText) {
    out.resize(
        at + wholeCharactersWithin(std::string_view(out).substr(at), kMaxText));
    out += kCutMark;
  }
}

std::string ResultTally::wholeText(std::string_view text) {
  std::string out;
  appendWholeText(text, out);
  return out;
}

ResultTally::ResultTally(ResultStore& store, const std::string& file,
                         Outcome (*outcome)(int rank))
    : store_(store), file_(file), outcome_(outcome), heading_(wholeText(file)) {
  store_.addResult(file, true);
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
  heading_ = wholeText(text);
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
  if (testOf_.empty()) {
    testOf_.swap(spareTestOf_);
    testOf_.assign(store_.itemCount(), 0);
  }
  uint32_t& place = testOf_[item];
  if (place == 0) {
    const size_t at = texts_.size();
    appendWholeText(text, texts_);
    tests_.push_back(
        Test{static_cast<uint32_t>(item), rank, 1, 1, at, texts_.size() - at});
    place = static_cast<uint32_t>(tests_.size());
    return;
  }
  Test& test = tests_[place - 1];
  ++test.count;
  if (rank < test.rank) {
    test.textAt = texts_.size();
    appendWholeText(text, texts_);
    test.textSize = texts_.size() - test.textAt;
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
