/*
 * Copies the stored form of a cell text that comes again from a hashed slot, and runs
 * appendWikiLiteral on a miss or while hits are rare.
 */
#include "forms/wiki_literal_forms.h"

#include <algorithm>
#include <cstring>

#include "forms/wiki_text.h"
#include "platform/machine.h"

void WikiLiteralForms::appendCell(TextBuffer& out, std::string_view text) {
  const size_t size = text.size();
  // A byte grows to 8 at most, as "&#65533;", so the form of a 32768-byte text still fits in
  // kMaxBytes.
  if (size == 0 || size > kMaxBytes / 8 || skip_ > 0) {
    if (skip_ > 0)
      --skip_;
    appendWikiLiteral(out, text, WikiPlace::Cell);
    return;
  }
  // Where the texts seldom come again, the forms cost more than they spare:
  // they are left alone for a while.
  if (++looks_ == kTrial) {
    if (4 * hits_ < looks_)
      skip_ = kSkip;
    looks_ = hits_ = 0;
  }
  if (slots_.empty())
    slots_.assign(kSlots, Form{nullptr, 0, 0, 0});
  Form& form = slots_[endsHash(text.data(), size) & (kSlots - 1)];
  if (form.text && form.size == size &&
      std::memcmp(form.text, text.data(), size) == 0) {
    out.append(forms_.view().substr(form.at, form.length));
    ++hits_;
    return;
  }
  const size_t from = out.size();
  appendWikiLiteral(out, text, WikiPlace::Cell);
  const size_t length = out.size() - from;
  if (forms_.size() + length > kMaxBytes) {
    // Slots hold offsets into forms_, so they must be emptied with it.
    std::fill(slots_.begin(), slots_.end(), Form{nullptr, 0, 0, 0});
    forms_.clear();
  }
  // A different text in this slot is displaced, its bytes staying in forms_ until the next
  // clearing.
  form =
      Form{text.data(), static_cast<uint32_t>(size),
           static_cast<uint32_t>(forms_.size()), static_cast<uint32_t>(length)};
  forms_.append(out.view().substr(from, length));
}
