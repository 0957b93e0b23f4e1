#include "inputs/result_tally.h"

#include "files/message.h"
#include "inputs/input_reader.h"
#include "inputs/junit_reader.h"
#include "model/result_store.h"
#include "platform/code_page.h"

std::string ResultTally::wholeText(std::string_view text) {
  std::string out = JUnitReader::squeezed(text);
  if (out.size() > kMaxText) {
    out.resize(wholeCharactersWithin(out, kMaxText));
    out += kCutMark;
  }
  return out;
}

ResultTally::ResultTally(ResultStore& store, const std::string& file,
                         Outcome (*outcome)(int rank))
    : store_(store), file_(file), outcome_(outcome), heading_(wholeText(file)) {
  store_.addResult(file, true);
  store_.keepOutcomes();
}

void ResultTally::setHeading(std::string_view text) {
  heading_ = wholeText(text);
}

void ResultTally::add(std::string_view name, std::string_view text, int rank,
                      size_t line) {
  name = InputReader::trim(name.data(), name.data() + name.size());
  if (name.empty())
    return;
  if (!store_.hasItem(name)) {
    reportNotFound(file_, line, name);
    return;
  }
  const auto at = index_.emplace(std::string(name), tests_.size());
  if (at.second) {
    tests_.push_back(Test{std::string(name), wholeText(text), rank, 1, 1});
    return;
  }
  Test& test = tests_[at.first->second];
  ++test.count;
  if (rank < test.rank) {
    test.text = wholeText(text);
    test.rank = rank;
    test.worst = 1;
  } else if (rank == test.rank) {
    ++test.worst;
  }
}

void ResultTally::finish() {
  if (store_.itemCount() > 1)
    store_.setResult(store_.itemBrief(1).item(), heading_);
  std::string text;
  for (const Test& test : tests_) {
    text = test.text;
    if (test.count > 1)
      text += " (" + std::to_string(test.worst) + " of " +
              std::to_string(test.count) + ")";
    store_.setResult(test.item, text, outcome_(test.rank));
  }
  store_.finishResult();
}
