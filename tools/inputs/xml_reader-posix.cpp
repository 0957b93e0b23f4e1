#include "inputs/xml_reader.h"

#include <expat.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

/// Why expat found a document not well formed, in gridweave's words.
XmlReason reasonOf(XML_Error error) {
  switch (error) {
    case XML_ERROR_INVALID_TOKEN:
    case XML_ERROR_PARTIAL_CHAR:
      return XmlReason::InvalidToken;
    case XML_ERROR_UNCLOSED_TOKEN:
      return XmlReason::UnclosedToken;
    case XML_ERROR_TAG_MISMATCH:
      return XmlReason::MismatchedTag;
    case XML_ERROR_NO_ELEMENTS:
      return XmlReason::NoElement;
    case XML_ERROR_JUNK_AFTER_DOC_ELEMENT:
      return XmlReason::JunkAfterRoot;
    case XML_ERROR_DUPLICATE_ATTRIBUTE:
      return XmlReason::DuplicateAttribute;
    case XML_ERROR_UNDEFINED_ENTITY:
      return XmlReason::UndefinedEntity;
    case XML_ERROR_BAD_CHAR_REF:
      return XmlReason::BadCharacterReference;
    case XML_ERROR_UNBOUND_PREFIX:
      return XmlReason::UnboundPrefix;
    case XML_ERROR_MISPLACED_XML_PI:
      return XmlReason::MisplacedDeclaration;
    case XML_ERROR_UNCLOSED_CDATA_SECTION:
      return XmlReason::UnclosedCdata;
    default:
      return XmlReason::Syntax;
  }
}

/// What separates a namespace from a local name in the names that expat
/// gives; no name or namespace holds it.
const XML_Char kNamespaceSeparator = '\n';

/// The room to spare behind a tag that outgrows the buffer of texts, and
/// the largest buffer kept from block to block.
const size_t kSpare = size_t(64) << 10;
const size_t kKept = size_t(1) << 20;

/// A run of the buffer of texts: where it begins and how long it is.
struct Span {
  size_t at = 0;
  size_t size = 0;
};

/// A node made by the handlers, its texts kept in the buffer of texts.
struct Made {
  XmlNode::Kind kind;
  size_t line;
  /// The name of a Start or End, the characters of a Text.
  Span text;
  /// A Start's attributes: attributes[firstAttribute] on, attributeCount of
  /// them.
  size_t firstAttribute;
  size_t attributeCount;
};

}  // namespace

/// expat, given the document a block at a time, and the nodes that its
/// handlers made of the block, which next hands out before the next block.
struct XmlReader::State {
  XmlReader* reader = nullptr;
  XML_Parser parser = nullptr;
  /// True once expat has been told that the document ends.
  bool done = false;
  /// True when memory ran out in a handler: no exception may pass through
  /// expat, so it is thrown again once expat has returned.
  bool outOfMemory = false;
  /// The nodes of the block, of which the first given have been handed out.
  std::vector<Made> made;
  size_t given = 0;
  /// The names and values of the attributes of the block's Start nodes.
  std::vector<std::pair<Span, Span>> attributes;
  /// The texts of the block's nodes.
  std::string texts;

  ~State() {
    if (parser)
      XML_ParserFree(parser);
  }

  size_t line() const {
    return static_cast<size_t>(XML_GetCurrentLineNumber(parser));
  }

  /// Ends parsing for a refusal that a handler made.
  void abort() {
    XML_ParsingStatus status;
    XML_GetParsingStatus(parser, &status);
    if (status.parsing != XML_FINISHED)
      XML_StopParser(parser, XML_FALSE);
  }

  /// Keeps \a text, of \a size bytes, in texts.  A text longer than the
  /// room left (a tag longer than a block) gets room to spare for the nodes
  /// after it, so that it is copied only once.
  Span keep(const char* text, size_t size) {
    if (texts.capacity() - texts.size() < size)
      texts.reserve(texts.size() + size + kSpare);
    Span span{texts.size(), size};
    texts.append(text, size);
    return span;
  }

  /// Keeps the local name of the expanded name \a name, as expat gives it.
  Span keepLocal(const XML_Char* name) {
    const char* local = name;
    const char* p = name;
    for (; *p; ++p)
      if (*p == kNamespaceSeparator)
        local = p + 1;
    return keep(local, static_cast<size_t>(p - local));
  }

  /// Runs \a handle, the body of a handler; memory that runs out stops
  /// parsing.
  template <typename Handle>
  static void guarded(void* data, Handle handle) {
    State& s = *static_cast<State*>(data);
    try {
      handle(s);
    } catch (const std::bad_alloc&) {
      s.outOfMemory = true;
      s.abort();
    }
  }

  static void start(void* data, const XML_Char* name, const XML_Char** atts) {
    guarded(data, [&](State& s) { s.started(name, atts); });
  }

  static void end(void* data, const XML_Char* name) {
    guarded(data, [&](State& s) { s.ended(name); });
  }

  static void characters(void* data, const XML_Char* text, int length) {
    guarded(data, [&](State& s) { s.text(text, length); });
  }

  void started(const XML_Char* name, const XML_Char** atts) {
    const size_t at = line();
    if (!reader->enter(at))
      return abort();
    Made node{XmlNode::Kind::Start, at, keepLocal(name), attributes.size(), 0};
    for (const XML_Char** a = atts; *a; a += 2) {
      // A name in a namespace holds the separator.
      const char* end = a[0];
      while (*end && *end != kNamespaceSeparator)
        ++end;
      if (*end)
        continue;
      const Span attribute = keep(a[0], static_cast<size_t>(end - a[0]));
      attributes.emplace_back(attribute, keep(a[1], std::strlen(a[1])));
      ++node.attributeCount;
    }
    made.push_back(node);
  }

  void ended(const XML_Char* name) {
    made.push_back(Made{XmlNode::Kind::End, line(), keepLocal(name), 0, 0});
    reader->leave();
  }

  void text(const XML_Char* text, int length) {
    const size_t size = static_cast<size_t>(length);
    // The pieces that expat gives in a row make one node: its characters
    // are the last that texts holds.
    if (!made.empty() && made.back().kind == XmlNode::Kind::Text) {
      texts.append(text, size);
      made.back().text.size += size;
      return;
    }
    made.push_back(Made{XmlNode::Kind::Text, line(), keep(text, size), 0, 0});
  }

  static void declaration(void* data, const XML_Char*, const XML_Char* encoding,
                          int) {
    State& s = *static_cast<State*>(data);
    if (!s.reader->declared(encoding ? encoding : "", s.line()))
      s.abort();
  }

  static void doctype(void* data, const XML_Char*, const XML_Char*,
                      const XML_Char*, int) {
    State& s = *static_cast<State*>(data);
    s.reader->refuse(XmlFault::Doctype, s.line());
    s.abort();
  }

  /// Gives expat the next block, or tells it that the document has ended;
  /// false once it is over, read to its end or refused.
  bool parse() {
    made.clear();
    given = 0;
    attributes.clear();
    texts.clear();
    // A buffer that a long tag made large goes back to the system.
    if (texts.capacity() > kKept)
      std::string().swap(texts);
    std::string_view block;
    const bool last = !reader->nextBlock(&block);
    if (reader->fault_ != XmlFault::None) {
      done = true;
      return false;
    }
    // A block is at most what one read gives, far below expat's limit of
    // an int.
    const XML_Status status =
        XML_Parse(parser, block.data(), static_cast<int>(block.size()),
                  last ? XML_TRUE : XML_FALSE);
    done = last;
    if (outOfMemory)
      throw std::bad_alloc();
    if (status == XML_STATUS_ERROR) {
      done = true;
      const XML_Error error = XML_GetErrorCode(parser);
      if (error == XML_ERROR_NO_MEMORY)
        throw std::bad_alloc();
      // Where a handler refused the document, expat was aborted.
      if (error != XML_ERROR_ABORTED) {
        const bool encoding = error == XML_ERROR_UNKNOWN_ENCODING ||
                              error == XML_ERROR_INCORRECT_ENCODING;
        reader->refuse(encoding ? XmlFault::Encoding : XmlFault::Malformed,
                       line(), reasonOf(error));
      }
    }
    return true;
  }
};

XmlReader::~XmlReader() { delete state_; }

void XmlReader::start() {
  delete state_;
  state_ = nullptr;
  state_ = new State;
  state_->reader = this;
  // The encoding is the document's: its mark or declaration, else UTF-8.
  state_->parser = XML_ParserCreateNS(nullptr, kNamespaceSeparator);
  if (!state_->parser)
    throw std::bad_alloc();
  XML_SetUserData(state_->parser, state_);
  XML_SetElementHandler(state_->parser, State::start, State::end);
  XML_SetCharacterDataHandler(state_->parser, State::characters);
  XML_SetXmlDeclHandler(state_->parser, State::declaration);
  XML_SetStartDoctypeDeclHandler(state_->parser, State::doctype);
}

bool XmlReader::next(XmlNode* node) {
  if (!state_)
    return false;
  State& s = *state_;
  // The nodes made before a refusal are given; none after it.
  while (s.given == s.made.size())
    if (s.done || fault_ != XmlFault::None || !s.parse())
      return false;
  const Made& made = s.made[s.given++];
  const auto view = [&](Span span) {
    return std::string_view(s.texts.data() + span.at, span.size);
  };
  node->kind = made.kind;
  node->line = made.line;
  node->attributes.clear();
  if (made.kind == XmlNode::Kind::Text) {
    node->name = std::string_view();
    node->text = view(made.text);
    return true;
  }
  node->name = view(made.text);
  node->text = std::string_view();
  for (size_t i = 0; i < made.attributeCount; ++i) {
    const auto& a = s.attributes[made.firstAttribute + i];
    node->attributes.emplace_back(view(a.first), view(a.second));
  }
  return true;
}
