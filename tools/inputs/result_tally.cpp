#include "inputs/result_tally.h"

#include "files/message.h"
#include "inputs/input_reader.h"
#include "model/result_store.h"

namespace {

/// \a text as the text field of a line: cut at its first comma and trimmed.
std::string_view field(std::string_view text) {
  text = text.substr(0, text.find(','));
  return InputReader::trim(text.data(), text.data() + text.size());
}

}  // namespace

ResultTally::ResultTally(ResultStore& store, const std::string& file,
                         Outcome (*outcome)(int rank))
    : store_(store), file_(file), outcome_(outcome), heading_(field(file)) {
  store_.addResult(file);
  store_.keepOutcomes();
}

void ResultTally::setHeading(std::string_view text) {
  heading_ = std::string(field(text));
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
  text = field(text);
  const auto at = index_.emplace(std::string(name), tests_.size());
  if (at.second) {
    tests_.push_back(Test{std::string(name), std::string(text), rank, 1, 1});
    return;
  }
  Test& test = tests_[at.first->second];
  ++test.count;
  if (rank < test.rank) {
    test.text.assign(text.data(), text.size());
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
