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
    : ResultTally(store, file, outcome, false) {
  store_.addResult(file, true);
  store_.keepOutcomes();
}

ResultTally::ResultTally(ResultStore& store, const std::string& file,
                         Outcome (*outcome)(int rank), bool collect)
    : store_(store), file_(file), outcome_(outcome),
      heading_(outcome ? wholeText(file) : file), collect_(collect),
      sections_(1), section_(0) {}

void ResultTally::setSection(std::string_view name) {
  if (!collect_)
    return;
  for (section_ = 0; section_ < sections_.size(); ++section_)
    if (sections_[section_] == name)
      return;
  sections_.emplace_back(name);
}

void ResultTally::setHeading(std::string_view text) {
  if (!headingFixed_)
    heading_ = wholeText(text);
}

void ResultTally::fixHeading(std::string_view text) {
  heading_ = std::string(text);
  headingFixed_ = true;
}

void ResultTally::add(std::string_view name, std::string_view text, int rank,
                      size_t line) {
  name = InputReader::trim(name.data(), name.data() + name.size());
  if (name.empty())
    return;
  // A test that the item list lacks is reported, and kept for the counts.
  const bool listed = collect_ || store_.hasItem(name);
  if (!listed)
    reportNotFound(file_, line, name);
  const auto at = index_.emplace(std::string(name), tests_.size());
  std::string kept = outcome_ ? wholeText(text) : std::string(text);
  if (at.second) {
    tests_.push_back(
        Test{std::string(name), std::move(kept), rank, 1, 1, section_, listed});
    return;
  }
  Test& test = tests_[at.first->second];
  if (!outcome_) {
    // Of two lines of a name the last one wins, as in any own file.
    test.text = std::move(kept);
    return;
  }
  ++test.count;
  if (rank < test.rank) {
    test.text = std::move(kept);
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
  if (store_.itemCount() > 1)
    store_.setHeading(heading_, headingFixed_);
  std::string text;
  for (const Test& test : tests_) {
    text = test.text;
    if (test.count > 1)
      text += " (" + std::to_string(test.worst) + " of " +
              std::to_string(test.count) + ")";
    if (!test.listed)
      store_.addUnlisted(test.item, text);
    else if (outcome_)
      store_.setResult(test.item, text, outcome_(test.rank));
    else
      store_.setResult(test.item, text);
  }
  store_.finishResult();
}
