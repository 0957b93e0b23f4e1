#include "inputs/xml_reader.h"

#include <objidl.h>
#include <windows.h>
#include <xmllite.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "inputs/text_decoder.h"

namespace {

using CreateReader = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

/// CreateXmlReader of the system's xmllite.dll, which has no import library
/// in MinGW-w64: loaded from the system directory alone, once; null where
/// the system has none.
CreateReader createReader() {
  static const CreateReader create = [] {
    HMODULE dll =
        LoadLibraryExW(L"xmllite.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!dll)
      return CreateReader(nullptr);
    return reinterpret_cast<CreateReader>(
        reinterpret_cast<void (*)()>(GetProcAddress(dll, "CreateXmlReader")));
  }();
  return create;
}

/// Appends the UTF-16 text [\a text, \a text + \a n) as UTF-8 to \a out.
void appendUtf8(const WCHAR* text, UINT n, std::string& out) {
  if (n == 0)
    return;
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n),
                                       nullptr, 0, nullptr, nullptr);
  if (size <= 0)
    return;
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>(size));
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), &out[at], size,
                      nullptr, nullptr);
}

/// What a failure of Read means.
XmlFault faultOf(HRESULT hr) {
  switch (static_cast<unsigned long>(hr)) {
    case WC_E_DTDPROHIBITED:
      return XmlFault::Doctype;
    case WC_E_ENCNAME:
    case MX_E_ENCODING:
    case MX_E_ENCODINGSWITCH:
    case MX_E_ENCODINGSIGNATURE:
    case XML_E_INVALIDENCODING:
      return XmlFault::Encoding;
    case static_cast<unsigned long>(E_OUTOFMEMORY):
      throw std::bad_alloc();
    default:
      return XmlFault::Malformed;
  }
}

/// Why XmlLite found a document not well formed, in gridweave's words.
XmlReason reasonOf(HRESULT hr) {
  switch (static_cast<unsigned long>(hr)) {
    case WC_E_ELEMENTMATCH:
      return XmlReason::MismatchedTag;
    case WC_E_UNIQUEATTRIBUTE:
    case WR_E_DUPLICATEATTRIBUTE:
      return XmlReason::DuplicateAttribute;
    case WC_E_UNDECLAREDENTITY:
      return XmlReason::UndefinedEntity;
    case NC_E_UNDECLAREDPREFIX:
      return XmlReason::UnboundPrefix;
    case WC_E_NAMECHARACTER:
    case WC_E_NAME:
    case NC_E_QNAMECHARACTER:
    case WC_E_DIGIT:
    case WC_E_HEXDIGIT:
    case WC_E_QUOTE:
      return XmlReason::InvalidToken;
    // A character that XML lacks in the text itself never reaches XmlLite
    // (see CharacterCheck): one that it finds came from a reference.
    case WC_E_XMLCHARACTER:
    case XML_E_INVALID_DECIMAL:
    case XML_E_INVALID_HEXIDECIMAL:
    case XML_E_INVALID_UNICODE:
      return XmlReason::BadCharacterReference;
    case MX_E_INPUTEND:
      return XmlReason::NoElement;
    case WC_E_XMLDECL:
    case WC_E_LEADINGXML:
    case WC_E_TEXTXMLDECL:
      return XmlReason::MisplacedDeclaration;
    case WC_E_CDSECTEND:
      return XmlReason::UnclosedCdata;
    default:
      return XmlReason::Syntax;
  }
}

/// True when the \a n characters at \a text are all characters that XML
/// allows: no C0 control but tab, line feed and carriage return, no
/// surrogate that is not one of a pair, neither U+FFFE nor U+FFFF.  Not
/// every XmlLite refuses them (Wine's passes them, from a character
/// reference too), where expat does.
bool allowedCharacters(const WCHAR* text, UINT n) {
  for (UINT i = 0; i < n; ++i) {
    const unsigned c = text[i];
    if (c < 0x20 ? c != '\t' && c != '\n' && c != '\r'
                 : c == 0xFFFE || c == 0xFFFF || (c >= 0xDC00 && c <= 0xDFFF))
      return false;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 == n || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
        return false;
      ++i;
    }
  }
  return true;
}

/// Finds, across the pieces of a document, the first byte or unit that XML
/// text may not hold, as expat refuses it: in UTF-8, a byte of no
/// well-formed character (an overlong form, a surrogate, one above
/// U+10FFFF, a sequence cut short); in either, a character that
/// allowedCharacters refuses.
class CharacterCheck {
 public:
  /// The place in \a piece, the next of a document in UTF-8 (or, \a utf16,
  /// little-endian UTF-16), of the first byte that is no allowed character;
  /// npos for none.
  size_t check(std::string_view piece, bool utf16) {
    for (size_t i = 0; i < piece.size(); ++i) {
      const unsigned b = static_cast<unsigned char>(piece[i]);
      if (utf16) {
        if (!haveLow_) {
          low_ = b;
          haveLow_ = true;
          continue;
        }
        haveLow_ = false;
        if (!unit(low_ | b << 8))
          return i;
      } else if (!byte(b)) {
        return i;
      }
    }
    return std::string_view::npos;
  }
  /// True when the document may end here: no character is cut short.
  bool complete() const { return needed_ == 0 && !highSurrogate_; }

 private:
  bool byte(unsigned b) {
    if (needed_ == 0) {
      if (b < 0x80)
        return b >= 0x20 || b == '\t' || b == '\n' || b == '\r';
      if (b >= 0xC2 && b <= 0xDF)
        start(b & 0x1F, 1, 0x80);
      else if (b >= 0xE0 && b <= 0xEF)
        start(b & 0x0F, 2, 0x800);
      else if (b >= 0xF0 && b <= 0xF4)
        start(b & 0x07, 3, 0x10000);
      else
        return false;
      return true;
    }
    if ((b & 0xC0) != 0x80)
      return false;
    codePoint_ = codePoint_ << 6 | (b & 0x3F);
    if (--needed_ > 0)
      return true;
    return codePoint_ >= least_ && codePoint_ <= 0x10FFFF &&
           (codePoint_ < 0xD800 || codePoint_ > 0xDFFF) &&
           codePoint_ != 0xFFFE && codePoint_ != 0xFFFF;
  }
  void start(unsigned bits, unsigned needed, unsigned least) {
    codePoint_ = bits;
    needed_ = needed;
    least_ = least;
  }
  bool unit(unsigned u) {
    if (highSurrogate_) {
      highSurrogate_ = false;
      return u >= 0xDC00 && u <= 0xDFFF;
    }
    if (u >= 0xD800 && u <= 0xDBFF) {
      highSurrogate_ = true;
      return true;
    }
    const WCHAR c = static_cast<WCHAR>(u);
    return allowedCharacters(&c, 1);
  }

  unsigned codePoint_ = 0;
  unsigned needed_ = 0;
  unsigned least_ = 0;
  unsigned low_ = 0;
  bool haveLow_ = false;
  bool highSurrogate_ = false;
};

/// True when the name of the node or attribute that \a r is on has no
/// prefix, or one that is declared: a prefixed name in no namespace is
/// undeclared.
bool prefixDeclared(IXmlReader* r) {
  const WCHAR* text = nullptr;
  UINT length = 0;
  if (FAILED(r->GetQualifiedName(&text, &length)) ||
      std::wstring(text, length).find(L':') == std::wstring::npos)
    return true;
  return SUCCEEDED(r->GetNamespaceUri(&text, &length)) && length > 0;
}

/// The checks of well-formedness that not every XmlLite makes (Wine's does
/// not), on the element that \a r is on: every prefix declared, no
/// attribute twice, else \a reason says which.  Leaves \a r on the
/// element.
bool wellFormed(IXmlReader* r, XmlReason* reason) {
  *reason = XmlReason::UnboundPrefix;
  bool ok = prefixDeclared(r);
  std::vector<std::wstring> names;
  for (HRESULT a = r->MoveToFirstAttribute(); ok && a == S_OK;
       a = r->MoveToNextAttribute()) {
    const WCHAR* text = nullptr;
    UINT length = 0;
    ok = prefixDeclared(r) && SUCCEEDED(r->GetQualifiedName(&text, &length));
    if (!ok)
      break;
    names.emplace_back(text, length);
  }
  r->MoveToElement();
  // Sorted, a name that comes twice stands beside itself: no element's
  // attributes cost more than a sort of their names.
  std::sort(names.begin(), names.end());
  if (!ok)
    return false;
  *reason = XmlReason::DuplicateAttribute;
  return std::adjacent_find(names.begin(), names.end()) == names.end();
}

/// The stream that XmlLite reads the document from: an ISequentialStream
/// laid out as COM lays one out (its first member the table of its
/// operations), over the blocks of XmlReader::nextBlock.  The State owns it
/// and outlives XmlLite's hold of it, so its count of holds frees nothing.
struct BlockStream {
  struct Operations {
    HRESULT(STDMETHODCALLTYPE* queryInterface)(BlockStream*, REFIID, void**);
    ULONG(STDMETHODCALLTYPE* addRef)(BlockStream*);
    ULONG(STDMETHODCALLTYPE* release)(BlockStream*);
    HRESULT(STDMETHODCALLTYPE* read)(BlockStream*, void*, ULONG, ULONG*);
    HRESULT(STDMETHODCALLTYPE* write)(BlockStream*, const void*, ULONG, ULONG*);
  };
  const Operations* operations;
  /// The XmlReader::State that owns it.
  void* state;
  ULONG holds;
};

}  // namespace

/// XmlLite's reader on a stream of the document's blocks.
struct XmlReader::State {
  XmlReader* owner = nullptr;
  BlockStream stream = {};
  IXmlReader* reader = nullptr;
  /// The piece of the document that the stream gives, and how much of it
  /// it has given.
  std::string_view piece;
  size_t pieceGiven = 0;
  /// True once the document's blocks have ended.
  bool ended = false;
  /// True for UTF-16, and for big-endian UTF-16, which goes to XmlLite in
  /// little-endian order, the order that every XmlLite reads: swapped, a
  /// byte of a unit cut at a block's end carried to the next.
  bool utf16 = false;
  bool swap = false;
  std::string swapped;
  bool carrying = false;
  char carried = 0;
  /// The bytes of the document made pieces, and the line feeds among them;
  /// a UTF-16 line feed whose first byte ended a piece waits for the next.
  size_t pieced = 0;
  size_t lineFeeds = 0;
  bool lineFeedCut = false;
  /// The bytes that the stream has given XmlLite.
  size_t given = 0;
  /// The check of the document's characters, and where it found one that
  /// XML text may not hold: the document ends for XmlLite before it.
  CharacterCheck characters;
  bool invalid = false;
  size_t invalidLine = 0;
  /// The line of an XML declaration after blank lines, where expat refuses
  /// it and not every XmlLite does; 0 for none.
  size_t misplacedLine = 0;
  /// True when the element just given was empty: its End comes next, with
  /// its name, which name still holds.
  bool emptyElement = false;
  /// The UTF-8 texts of the node being given.
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;
  /// True once the root element has begun.
  bool begun = false;
  bool done = false;
  /// The nodes that Read gave; a reader that gives more than it has been
  /// given bytes is stuck.
  size_t reads = 0;

  ~State() {
    if (reader)
      reader->Release();
  }

  size_t line() const {
    UINT n = 0;
    reader->GetLineNumber(&n);
    return n > 0 ? n : 1;
  }

  /// Makes the next piece of the document; false at its end.
  bool nextPiece() {
    piece = std::string_view();
    pieceGiven = 0;
    std::string_view block;
    if (ended || !owner->nextBlock(&block)) {
      if (!ended && !invalid && !carrying && !characters.complete()) {
        // A character cut short at the document's end.
        invalid = true;
        invalidLine = lineFeeds + 1;
      }
      ended = true;
      if (!carrying)
        return false;
      // An odd last byte goes as it is.
      carrying = false;
      swapped.assign(1, carried);
      block = swapped;
    } else if (pieced == 0) {
      utf16 = beginsWithUtf16Mark(block, &swap);
      if (!utf16)
        findMisplacedDeclaration(block);
    }
    if (swap && !ended) {
      swapped.clear();
      if (carrying)
        swapped += carried;
      swapped += block;
      carrying = swapped.size() % 2 != 0;
      if (carrying) {
        carried = swapped.back();
        swapped.pop_back();
      }
      for (size_t i = 0; i + 1 < swapped.size(); i += 2)
        std::swap(swapped[i], swapped[i + 1]);
      block = swapped;
    }
    const size_t bad = characters.check(block, utf16);
    if (bad != std::string_view::npos || (ended && !characters.complete())) {
      block = block.substr(0, std::min(bad, block.size()));
      countLines(block);
      invalid = true;
      invalidLine = lineFeeds + 1;
      ended = true;
      piece = block;
      return !block.empty();
    }
    countLines(block);
    piece = block;
    return true;
  }

  /// Sets misplacedLine where \a block, the first of a UTF-8 document,
  /// begins with white space and then an XML declaration.
  void findMisplacedDeclaration(std::string_view block) {
    block.remove_prefix(TextDecoder::utf8MarkLength(block));
    size_t at = 0;
    size_t lines = 1;
    while (at < block.size() && (block[at] == ' ' || block[at] == '\t' ||
                                 block[at] == '\r' || block[at] == '\n'))
      lines += block[at++] == '\n';
    const std::string_view rest = block.substr(at);
    if (at > 0 && rest.substr(0, 5) == "<?xml" && rest.size() > 5 &&
        (rest[5] == ' ' || rest[5] == '\t' || rest[5] == '\r' ||
         rest[5] == '\n'))
      misplacedLine = lines;
  }

  /// Counts the line feeds of \a block, the piece after the pieced bytes:
  /// its text is UTF-8 or little-endian UTF-16.
  void countLines(std::string_view block) {
    if (!utf16) {
      for (char c : block)
        lineFeeds += c == '\n';
    } else {
      size_t i = pieced % 2;
      if (lineFeedCut && !block.empty()) {
        lineFeeds += block[0] == 0;
        lineFeedCut = false;
      }
      for (; i < block.size(); i += 2) {
        if (block[i] != '\n')
          continue;
        if (i + 1 < block.size())
          lineFeeds += block[i + 1] == 0;
        else
          lineFeedCut = true;
      }
    }
    pieced += block.size();
  }

  /// The document's last line, where expat finds a document that ends too
  /// soon: the rest of the document is read to count its lines.
  size_t lastLine() {
    while (nextPiece()) {
    }
    return lineFeeds + 1;
  }

  /// Refuses the document as not well formed on \a line for \a reason;
  /// but where the stream found a character that XML text may not hold, or
  /// a misplaced declaration, the document ended there for XmlLite, and
  /// that is what is wrong with it.  Gives false.
  bool malformed(size_t line, XmlReason reason) {
    if (misplacedLine)
      return owner->refuse(XmlFault::Malformed, misplacedLine,
                           XmlReason::MisplacedDeclaration);
    if (invalid)
      return owner->refuse(XmlFault::Malformed, invalidLine,
                           XmlReason::InvalidToken);
    return owner->refuse(XmlFault::Malformed, line, reason);
  }

  /// Has XmlLite read the next node, whose type it gives in \a type; false
  /// at the document's end, or where it is refused.
  bool readNode(XmlNodeType* type) {
    const HRESULT hr = reader->Read(type);
    if (misplacedLine) {
      done = true;
      return malformed(0, XmlReason::MisplacedDeclaration);
    }
    // Where the document ends inside an element, Wine's XmlLite gives the
    // white space before the end again and again, or no node.
    if (hr == S_OK && (*type == XmlNodeType_None || ++reads > given)) {
      done = true;
      return malformed(lastLine(), XmlReason::NoElement);
    }
    if (hr == S_FALSE) {
      // A document must have a root element, and close it.
      done = true;
      if (!begun || owner->depth_ > 0 || invalid)
        return malformed(lastLine(), XmlReason::NoElement);
      return false;
    }
    if (FAILED(hr)) {
      const XmlFault fault = faultOf(hr);
      // What follows the root element is the syntax error that not every
      // XmlLite names.
      XmlReason reason = reasonOf(hr);
      if (reason == XmlReason::Syntax && begun && owner->depth_ == 0)
        reason = XmlReason::JunkAfterRoot;
      if (fault == XmlFault::Malformed)
        return malformed(line(), reason);
      return owner->refuse(fault, line());
    }
    return true;
  }

  /// Checks the encoding that the XML declaration, the node read, names;
  /// false, refused, for one that is not read.
  bool checkDeclaration() {
    const WCHAR* value = nullptr;
    UINT length = 0;
    if (reader->MoveToAttributeByName(L"encoding", nullptr) != S_OK ||
        FAILED(reader->GetValue(&value, &length)))
      return true;
    std::string encoding;
    appendUtf8(value, length, encoding);
    return owner->declared(encoding, line());
  }

  /// Gives in \a node the element that begins at the node read, with its
  /// attributes in no namespace; false, refused, where it is nested too
  /// deep or not well formed.
  bool giveStart(XmlNode* node) {
    node->kind = XmlNode::Kind::Start;
    node->line = line();
    emptyElement = reader->IsEmptyElement() != FALSE;
    setToLocalName(name);
    node->name = name;
    if (!owner->enter(node->line))
      return false;
    XmlReason reason;
    if (!wellFormed(reader, &reason))
      return malformed(node->line, reason);
    begun = true;
    if (!giveAttributes(node))
      return false;
    reader->MoveToElement();
    return true;
  }

  /// Gives in \a node the attributes in no namespace of the element read,
  /// their strings kept for the next element's; false, refused, for a
  /// value that holds a character that XML text may not.
  bool giveAttributes(XmlNode* node) {
    size_t n = 0;
    for (HRESULT a = reader->MoveToFirstAttribute(); a == S_OK;
         a = reader->MoveToNextAttribute()) {
      const WCHAR* uri = nullptr;
      UINT uriLength = 0;
      if (FAILED(reader->GetNamespaceUri(&uri, &uriLength)) || uriLength > 0)
        continue;
      if (n == attributes.size())
        attributes.emplace_back();
      auto& attribute = attributes[n++];
      setToLocalName(attribute.first);
      if (!setToValue(attribute.second))
        return malformed(node->line, XmlReason::BadCharacterReference);
    }
    for (size_t i = 0; i < n; ++i)
      node->attributes.emplace_back(attributes[i].first, attributes[i].second);
    return true;
  }

  /// Gives in \a node the end of the element read.
  void giveEnd(XmlNode* node) {
    node->kind = XmlNode::Kind::End;
    node->line = line();
    setToLocalName(name);
    node->name = name;
    owner->leave();
  }

  /// Gives in \a node the end of the empty element given last, whose name
  /// name still holds.
  void giveEmptyEnd(XmlNode* node) {
    emptyElement = false;
    node->kind = XmlNode::Kind::End;
    node->name = name;
    owner->leave();
  }

  /// Gives in \a node the characters of the node read; false, refused,
  /// where they hold one that XML text may not.
  bool giveText(XmlNode* node) {
    node->kind = XmlNode::Kind::Text;
    node->line = line();
    node->name = std::string_view();
    if (!setToValue(text))
      return malformed(node->line, XmlReason::BadCharacterReference);
    node->text = text;
    return true;
  }

  /// Sets \a out to the local name of the node or attribute read, in
  /// UTF-8.
  void setToLocalName(std::string& out) {
    const WCHAR* local = nullptr;
    UINT length = 0;
    out.clear();
    if (SUCCEEDED(reader->GetLocalName(&local, &length)))
      appendUtf8(local, length, out);
  }

  /// Sets \a out to the value of the node or attribute read, in UTF-8;
  /// false where it holds a character that XML text may not.
  bool setToValue(std::string& out) {
    const WCHAR* value = nullptr;
    UINT length = 0;
    out.clear();
    if (FAILED(reader->GetValue(&value, &length)))
      return true;
    if (!allowedCharacters(value, length))
      return false;
    appendUtf8(value, length, out);
    return true;
  }

  static HRESULT STDMETHODCALLTYPE queryInterface(BlockStream* stream,
                                                  REFIID id, void** object) {
    if (IsEqualIID(id, __uuidof(IUnknown)) ||
        IsEqualIID(id, __uuidof(ISequentialStream))) {
      *object = stream;
      ++stream->holds;
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

  static ULONG STDMETHODCALLTYPE addRef(BlockStream* stream) {
    return ++stream->holds;
  }

  static ULONG STDMETHODCALLTYPE release(BlockStream* stream) {
    return --stream->holds;
  }

  static HRESULT STDMETHODCALLTYPE read(BlockStream* stream, void* to,
                                        ULONG size, ULONG* got) {
    State& s = *static_cast<State*>(stream->state);
    ULONG n = 0;
    try {
      while (n < size) {
        if (s.pieceGiven == s.piece.size() && !s.nextPiece())
          break;
        const size_t take =
            std::min<size_t>(size - n, s.piece.size() - s.pieceGiven);
        std::memcpy(static_cast<char*>(to) + n, s.piece.data() + s.pieceGiven,
                    take);
        s.pieceGiven += take;
        n += static_cast<ULONG>(take);
      }
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    s.given += n;
    if (got)
      *got = n;
    return n == size ? S_OK : S_FALSE;
  }

  static HRESULT STDMETHODCALLTYPE write(BlockStream*, const void*, ULONG,
                                         ULONG*) {
    return STG_E_ACCESSDENIED;
  }

  /// The stream's operations, in COM's order.
  static const BlockStream::Operations kOperations;
};

const BlockStream::Operations XmlReader::State::kOperations = {
    &XmlReader::State::queryInterface, &XmlReader::State::addRef,
    &XmlReader::State::release, &XmlReader::State::read,
    &XmlReader::State::write};

XmlReader::~XmlReader() { delete state_; }

void XmlReader::start() {
  delete state_;
  state_ = nullptr;
  const CreateReader create = createReader();
  if (!create) {
    refuse(XmlFault::NoParser, 0);
    return;
  }
  state_ = new State;
  state_->owner = this;
  state_->stream = BlockStream{&State::kOperations, state_, 0};
  void* reader = nullptr;
  if (FAILED(create(__uuidof(IXmlReader), &reader, nullptr)) || !reader) {
    refuse(XmlFault::NoParser, 0);
    return;
  }
  state_->reader = static_cast<IXmlReader*>(reader);
  state_->reader->SetProperty(XmlReaderProperty_DtdProcessing,
                              DtdProcessing_Prohibit);
  // Deeper than our own limit, which is checked first.
  state_->reader->SetProperty(XmlReaderProperty_MaxElementDepth,
                              static_cast<LONG_PTR>(kMaxDepth + 1));
  if (FAILED(state_->reader->SetInput(
          reinterpret_cast<IUnknown*>(&state_->stream))))
    refuse(XmlFault::Malformed, 1);
}

bool XmlReader::next(XmlNode* node) {
  if (!state_ || fault_ != XmlFault::None || state_->done)
    return false;
  State& s = *state_;
  node->attributes.clear();
  node->text = std::string_view();
  if (s.emptyElement) {
    s.giveEmptyEnd(node);
    return true;
  }
  for (;;) {
    XmlNodeType type;
    if (!s.readNode(&type))
      return false;
    switch (type) {
      case XmlNodeType_XmlDeclaration:
        if (!s.checkDeclaration())
          return false;
        continue;
      case XmlNodeType_DocumentType:
        return refuse(XmlFault::Doctype, s.line());
      case XmlNodeType_Element:
        return s.giveStart(node);
      case XmlNodeType_EndElement:
        s.giveEnd(node);
        return true;
      case XmlNodeType_Text:
      case XmlNodeType_CDATA:
      case XmlNodeType_Whitespace:
        // White space around the root element is no character data.
        if (depth_ == 0)
          continue;
        return s.giveText(node);
      default:
        continue;
    }
  }
}
