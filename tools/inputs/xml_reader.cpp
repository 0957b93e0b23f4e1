/*
 * Keeps what the XML reader needs besides the parser itself: the source of the document's bytes,
 * the element depth, the encoding check and the fault found. Each open resets that state and calls
 * start, which sets up a parser whose stream pulls bytes through nextBlock. While nodes are read,
 * enter and declared check depth and encoding and report through refuse. Once a fault is recorded,
 * next gives no more nodes.
 */
#include "inputs/xml_reader.h"

#include <algorithm>

#include "inputs/line_reader.h"
#include "platform/utf16_converter.h"

namespace {

/// The pieces in which a document held in memory goes to the parser.
const size_t kMemoryBlock = size_t(64) << 10;

}  // namespace

// An absent attribute and one with an empty value both give an empty view.
std::string_view XmlNode::attribute(std::string_view name) const {
  for (const auto& a : attributes)
    if (a.first == name)
      return a.second;
  return std::string_view();
}

XmlReader::XmlReader()
    : state_(nullptr), source_(nullptr), bytesGiven_(0), utf16_(false),
      depth_(0), fault_(XmlFault::None), faultLine_(0),
      reason_(XmlReason::Syntax) {}

// Keeps only a view of the bytes, so they must outlive the reading.
void XmlReader::open(std::string_view bytes) {
  source_ = nullptr;
  bytes_ = bytes;
  bytesGiven_ = 0;
  utf16_ = beginsWithUtf16Mark(bytes);
  depth_ = 0;
  fault_ = XmlFault::None;
  faultLine_ = 0;
  // Must come last: start can already refuse, and resetting fault_ after it would lose that.
  start();
}

void XmlReader::open(LineReader& in) {
  source_ = &in;
  bytes_ = std::string_view();
  bytesGiven_ = 0;
  // Told by the first block.
  utf16_ = false;
  depth_ = 0;
  fault_ = XmlFault::None;
  faultLine_ = 0;
  start();
}

bool XmlReader::nextBlock(std::string_view* block) {
  if (!source_) {
    // A document of 150000 bytes goes out as 65536, 65536 and 18928; an empty one ends at once.
    if (bytesGiven_ == bytes_.size())
      return false;
    *block = bytes_.substr(bytesGiven_, kMemoryBlock);
    bytesGiven_ += block->size();
    return true;
  }
  if (!source_->nextRaw(block)) {
    // Recorded before the parser sees the input end, so its complaint about a cut document cannot
    // take the place of Unread.
    if (source_->failed())
      refuse(XmlFault::Unread, 0);
    return false;
  }
  if (bytesGiven_ == 0)
    utf16_ = beginsWithUtf16Mark(*block);
  bytesGiven_ += block->size();
  return true;
}

bool XmlReader::beginsWithUtf16Mark(std::string_view bytes, bool* bigEndian) {
  Utf16Converter::ByteOrder order = Utf16Converter::ByteOrder::LittleEndian;
  const bool marked = Utf16Converter::hasByteOrderMark(bytes, &order);
  if (bigEndian)
    *bigEndian = order == Utf16Converter::ByteOrder::BigEndian;
  return marked;
}

namespace {

/// True when \a name is \a known in any letter case.
bool isName(std::string_view name, std::string_view known) {
  if (name.size() != known.size())
    return false;
  for (size_t i = 0; i < known.size(); ++i) {
    const char k = known[i];
    // Folds only capitals of known, which must therefore be given in upper case: 'u' matches 'U'
    // (85 + 32 = 117).
    if (name[i] != k && !(k >= 'A' && k <= 'Z' && name[i] == k + ('a' - 'A')))
      return false;
  }
  return true;
}

}  // namespace

bool XmlReader::isReadEncoding(std::string_view name, bool utf16) {
  if (utf16)
    return isName(name, "UTF-16");
  // ASCII text is also valid UTF-8, so both names are read alike.
  return isName(name, "UTF-8") || isName(name, "US-ASCII");
}

bool XmlReader::enter(size_t line) {
  if (++depth_ > kMaxDepth)
    return refuse(XmlFault::Depth, line);
  return true;
}

bool XmlReader::declared(std::string_view encoding, size_t line) {
  if (encoding.empty() || isReadEncoding(encoding, utf16_))
    return true;
  return refuse(XmlFault::Encoding, line);
}

bool XmlReader::refuse(XmlFault fault, size_t line, XmlReason reason) {
  // The first fault stays; the constant false lets callers return the refusal directly.
  if (fault_ == XmlFault::None) {
    fault_ = fault;
    faultLine_ = line;
    reason_ = reason;
  }
  return false;
}

std::string_view XmlReader::reasonText(XmlReason reason) {
  switch (reason) {
    case XmlReason::Syntax:
      break;
    case XmlReason::InvalidToken:
      return "invalid token";
    case XmlReason::UnclosedToken:
      return "unclosed token";
    case XmlReason::MismatchedTag:
      return "mismatched tag";
    case XmlReason::NoElement:
      return "no element found";
    case XmlReason::JunkAfterRoot:
      return "junk after document element";
    case XmlReason::DuplicateAttribute:
      return "duplicate attribute";
    case XmlReason::UndefinedEntity:
      return "undefined entity";
    case XmlReason::BadCharacterReference:
      return "invalid character reference";
    case XmlReason::UnboundPrefix:
      return "unbound prefix";
    case XmlReason::MisplacedDeclaration:
      return "misplaced XML declaration";
    case XmlReason::UnclosedCdata:
      return "unclosed CDATA section";
  }
  return "syntax error";
}
