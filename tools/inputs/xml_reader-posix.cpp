#include "inputs/xml_reader.h"

#include <expat.h>

#include <algorithm>
#include <deque>
#include <new>

namespace {

/// What separates a namespace from a local name in the names that expat
/// gives; no name or namespace holds it.
const XML_Char kNamespaceSeparator = '\n';

/// The pieces in which the document is handed to expat, whose lengths are
/// ints.
const size_t kPiece = size_t(1) << 30;

/// The local name of an expanded name, as expat gives it.
const char* localName(const XML_Char* name) {
  const char* local = name;
  for (const char* p = name; *p; ++p)
    if (*p == kNamespaceSeparator)
      local = p + 1;
  return local;
}

}  // namespace

/// expat, suspended after each element's start and end, and the nodes that
/// its handlers made meanwhile.
struct XmlReader::State {
  XmlReader* reader = nullptr;
  XML_Parser parser = nullptr;
  std::string_view bytes;
  /// How much of bytes expat has been given, and whether the last piece.
  size_t given = 0;
  bool allGiven = false;
  /// True while expat is suspended in a piece.
  bool suspended = false;
  bool done = false;
  /// True when memory ran out in a handler: no exception may pass through
  /// expat, so it is thrown again once expat has returned.
  bool outOfMemory = false;
  std::deque<XmlNode> nodes;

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

  /// Lets next hand out the nodes made so far.
  void suspend() {
    XML_ParsingStatus status;
    XML_GetParsingStatus(parser, &status);
    if (status.parsing == XML_PARSING)
      XML_StopParser(parser, XML_TRUE);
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
    XmlNode node;
    node.kind = XmlNode::Kind::Start;
    node.name = localName(name);
    node.line = line();
    for (const XML_Char** a = atts; *a; a += 2) {
      // A name in a namespace holds the separator.
      bool plain = true;
      for (const char* p = a[0]; *p; ++p)
        plain = plain && *p != kNamespaceSeparator;
      if (plain)
        node.attributes.emplace_back(a[0], a[1]);
    }
    if (!reader->enter(node.line))
      return abort();
    nodes.push_back(std::move(node));
    suspend();
  }

  void ended(const XML_Char* name) {
    XmlNode node;
    node.kind = XmlNode::Kind::End;
    node.name = localName(name);
    node.line = line();
    reader->leave();
    nodes.push_back(std::move(node));
    suspend();
  }

  void text(const XML_Char* text, int length) {
    if (nodes.empty() || nodes.back().kind != XmlNode::Kind::Text) {
      XmlNode node;
      node.line = line();
      nodes.push_back(std::move(node));
    }
    nodes.back().text.append(text, static_cast<size_t>(length));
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

  /// Goes on parsing until a handler has made a node or suspended, the
  /// document ends or is refused; false when it is over.
  bool parse() {
    for (;;) {
      XML_Status status;
      if (suspended) {
        status = XML_ResumeParser(parser);
      } else if (!allGiven) {
        const size_t n = std::min(kPiece, bytes.size() - given);
        allGiven = given + n == bytes.size();
        status = XML_Parse(parser, bytes.data() + given, static_cast<int>(n),
                           allGiven ? XML_TRUE : XML_FALSE);
        given += n;
      } else {
        done = true;
        return false;
      }
      suspended = status == XML_STATUS_SUSPENDED;
      if (outOfMemory)
        throw std::bad_alloc();
      if (status == XML_STATUS_ERROR) {
        const XML_Error error = XML_GetErrorCode(parser);
        if (error == XML_ERROR_NO_MEMORY)
          throw std::bad_alloc();
        const bool encoding = error == XML_ERROR_UNKNOWN_ENCODING ||
                              error == XML_ERROR_INCORRECT_ENCODING;
        reader->refuse(encoding ? XmlFault::Encoding : XmlFault::Malformed,
                       line());
        done = true;
        return false;
      }
      if (!nodes.empty())
        return true;
      if (status == XML_STATUS_OK && allGiven) {
        done = true;
        return false;
      }
    }
  }
};

XmlReader::~XmlReader() { delete state_; }

void XmlReader::start(std::string_view bytes) {
  delete state_;
  state_ = nullptr;
  state_ = new State;
  state_->reader = this;
  state_->bytes = bytes;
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
  if (!state_ || fault_ != XmlFault::None)
    return false;
  if (state_->nodes.empty() && (state_->done || !state_->parse()))
    return false;
  if (fault_ != XmlFault::None)
    return false;
  *node = std::move(state_->nodes.front());
  state_->nodes.pop_front();
  return true;
}
