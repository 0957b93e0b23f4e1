/*
 * Chooses at most one converter from an input's first bytes, then passes each piece of its text to
 * that one.
 */
#include "inputs/text_decoder.h"

#include "platform/code_page.h"
#include "platform/utf16_converter.h"
#include "platform/utf8_converter.h"

TextDecoder::TextDecoder() : unicode_(false) {}

// Defined here because deleting the converters needs their complete types, which the header only
// declares.
TextDecoder::~TextDecoder() = default;

void TextDecoder::reset() {
  utf16_.reset();
  utf8_.reset();
  unicode_ = false;
}

size_t TextDecoder::start(std::string_view first, bool unicodeAsUtf8,
                          bool unmarkedUtf8) {
  // A utf16_ left from an earlier input would otherwise take precedence in convert.
  reset();
  Utf16Converter::ByteOrder order;
  if (Utf16Converter::hasByteOrderMark(first, &order)) {
    utf16_ = std::make_unique<Utf16Converter>(
        order, unicodeAsUtf8 ? Utf16Converter::Target::Utf8
                             : Utf16Converter::Target::Narrow);
    unicode_ = true;
    return 2;
  }
  const size_t mark = utf8MarkLength(first);
  if (mark == 0 && !unmarkedUtf8)
    return 0;
  unicode_ = true;
  // UTF-8 text read as UTF-8: only the mark goes.
  if (!textsAreUtf8() && !unicodeAsUtf8)
    utf8_ = std::make_unique<Utf8Converter>(Utf8Converter::Lacking::Mark);
  // 3 past a mark, 0 for unmarked input taken for UTF-8, whose first byte is already text.
  return mark;
}

size_t TextDecoder::convert(std::string_view piece, bool last,
                            std::string& out) {
  return utf16_ ? utf16_->convert(piece, last, out)
                : utf8_->convert(piece, last, out);
}
