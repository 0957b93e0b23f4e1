// The wiki forms of a table's result texts, kept for the texts that come
// again.
#ifndef GRIDWEAVE_WIKI_LITERAL_FORMS_H_
#define GRIDWEAVE_WIKI_LITERAL_FORMS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/text_buffer.h"

/// The forms that appendWikiLiteral gave the texts of a table's cells,
/// kept for the texts that come again: a table's results are mostly a few
/// texts, written thousands of times.  A text is known by its bytes; the
/// texts passed must stay where they are, unchanged, while the forms are
/// kept (the store's texts do).
class WikiLiteralForms {
 public:
  /// appendWikiLiteral(\a out, \a text, WikiPlace::Cell), from a form kept
  /// when \a text came before.
  void appendCell(TextBuffer& out, std::string_view text);

 private:
  /// A text, and where its form lies in forms_.
  struct Form {
    const char* text;
    uint32_t size;
    uint32_t at;
    uint32_t length;
  };
  /// The forms kept at once, by a hash of their texts.
  static constexpr size_t kSlots = 1024;
  /// The bytes of the forms kept; all are dropped when they reach this.
  static constexpr size_t kMaxBytes = size_t(1) << 18;

  /// Texts looked for in a trial, and the texts passed without a look
  /// after a trial that found less than a quarter of them.
  static constexpr size_t kTrial = 4096;
  static constexpr size_t kSkip = 65536;

  /// Empty until the first text comes.
  std::vector<Form> slots_;
  TextBuffer forms_;
  /// The texts looked for in this trial, and those found.
  size_t looks_ = 0;
  size_t hits_ = 0;
  /// The texts still to pass without a look.
  size_t skip_ = 0;
};

#endif  // GRIDWEAVE_WIKI_LITERAL_FORMS_H_
