#include "inputs/xml_reader.h"

#include <objidl.h>
#include <shlwapi.h>
#include <windows.h>
#include <xmllite.h>

#include <algorithm>
#include <climits>
#include <new>
#include <string>
#include <utility>
#include <vector>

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
/// attribute twice.  Leaves \a r on the element.
bool wellFormed(IXmlReader* r) {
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
  return ok && std::adjacent_find(names.begin(), names.end()) == names.end();
}

}  // namespace

/// XmlLite's reader on a stream of the document's bytes.
struct XmlReader::State {
  /// A big-endian UTF-16 document in little-endian order, the order that
  /// every XmlLite reads.
  std::string swapped;
  /// The document as XmlLite reads it.
  std::string_view bytes;
  IStream* stream = nullptr;
  IXmlReader* reader = nullptr;
  /// True when the element just given was empty: its End comes next, with
  /// its name.
  bool emptyElement = false;
  std::string emptyName;
  /// True once the root element has begun.
  bool begun = false;
  bool done = false;

  ~State() {
    if (reader)
      reader->Release();
    if (stream)
      stream->Release();
  }

  size_t line() const {
    UINT n = 0;
    reader->GetLineNumber(&n);
    return n > 0 ? n : 1;
  }

  /// The nodes that Read gave; a reader that gives more than the document
  /// has bytes is stuck.
  size_t reads = 0;

  /// The document's last line, where expat finds a document that ends too
  /// soon; its text is UTF-8 or little-endian UTF-16.
  size_t lastLine() const {
    const bool utf16 = bytes.substr(0, 2) == "\xFF\xFE";
    size_t lines = 1;
    for (size_t i = 0; i < bytes.size(); i += utf16 ? 2 : 1)
      lines += bytes[i] == '\n' &&
               (!utf16 || (i + 1 < bytes.size() && bytes[i + 1] == 0));
    return lines;
  }
};

XmlReader::~XmlReader() { delete state_; }

void XmlReader::start(std::string_view bytes) {
  delete state_;
  state_ = nullptr;
  const CreateReader create = createReader();
  if (!create || bytes.size() > UINT_MAX) {
    refuse(XmlFault::NoParser, 0);
    return;
  }
  state_ = new State;
  if (bytes.substr(0, 2) == "\xFE\xFF") {
    state_->swapped.assign(bytes.data(), bytes.size() & ~size_t(1));
    for (size_t i = 0; i + 1 < state_->swapped.size(); i += 2)
      std::swap(state_->swapped[i], state_->swapped[i + 1]);
    state_->swapped.append(bytes.substr(state_->swapped.size()));
    bytes = state_->swapped;
  }
  state_->bytes = bytes;
  state_->stream =
      SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()),
                        static_cast<UINT>(bytes.size()));
  if (!state_->stream)
    throw std::bad_alloc();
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
  if (FAILED(state_->reader->SetInput(state_->stream)))
    refuse(XmlFault::Malformed, 1);
}

bool XmlReader::next(XmlNode* node) {
  if (!state_ || fault_ != XmlFault::None || state_->done)
    return false;
  IXmlReader* r = state_->reader;
  node->attributes.clear();
  node->text.clear();
  if (state_->emptyElement) {
    state_->emptyElement = false;
    node->kind = XmlNode::Kind::End;
    node->name = std::move(state_->emptyName);
    leave();
    return true;
  }
  for (;;) {
    XmlNodeType type;
    const HRESULT hr = r->Read(&type);
    // Where the document ends inside an element, Wine's XmlLite gives the
    // white space before the end again and again, or no node.
    if (hr == S_OK &&
        (type == XmlNodeType_None || ++state_->reads > state_->bytes.size())) {
      state_->done = true;
      return refuse(XmlFault::Malformed, state_->lastLine());
    }
    if (hr == S_FALSE) {
      // A document must have a root element, and close it.
      state_->done = true;
      if (!state_->begun || depth_ > 0)
        return refuse(XmlFault::Malformed, state_->lastLine());
      return false;
    }
    if (FAILED(hr))
      return refuse(faultOf(hr), state_->line());
    const WCHAR* text = nullptr;
    UINT length = 0;
    switch (type) {
      case XmlNodeType_XmlDeclaration:
        if (r->MoveToAttributeByName(L"encoding", nullptr) == S_OK &&
            SUCCEEDED(r->GetValue(&text, &length))) {
          std::string encoding;
          appendUtf8(text, length, encoding);
          if (!declared(encoding, state_->line()))
            return false;
        }
        continue;
      case XmlNodeType_DocumentType:
        return refuse(XmlFault::Doctype, state_->line());
      case XmlNodeType_Element: {
        node->kind = XmlNode::Kind::Start;
        node->line = state_->line();
        state_->emptyElement = r->IsEmptyElement() != FALSE;
        node->name.clear();
        if (SUCCEEDED(r->GetLocalName(&text, &length)))
          appendUtf8(text, length, node->name);
        if (!enter(node->line))
          return false;
        if (!wellFormed(r))
          return refuse(XmlFault::Malformed, node->line);
        state_->begun = true;
        if (state_->emptyElement)
          state_->emptyName = node->name;
        for (HRESULT a = r->MoveToFirstAttribute(); a == S_OK;
             a = r->MoveToNextAttribute()) {
          const WCHAR* uri = nullptr;
          UINT uriLength = 0;
          if (FAILED(r->GetNamespaceUri(&uri, &uriLength)) || uriLength > 0)
            continue;
          std::pair<std::string, std::string> attribute;
          if (SUCCEEDED(r->GetLocalName(&text, &length)))
            appendUtf8(text, length, attribute.first);
          if (SUCCEEDED(r->GetValue(&text, &length)))
            appendUtf8(text, length, attribute.second);
          node->attributes.push_back(std::move(attribute));
        }
        r->MoveToElement();
        return true;
      }
      case XmlNodeType_EndElement:
        node->kind = XmlNode::Kind::End;
        node->line = state_->line();
        node->name.clear();
        if (SUCCEEDED(r->GetLocalName(&text, &length)))
          appendUtf8(text, length, node->name);
        leave();
        return true;
      case XmlNodeType_Text:
      case XmlNodeType_CDATA:
      case XmlNodeType_Whitespace:
        // White space around the root element is no character data.
        if (depth_ == 0)
          continue;
        node->kind = XmlNode::Kind::Text;
        node->line = state_->line();
        if (SUCCEEDED(r->GetValue(&text, &length)))
          appendUtf8(text, length, node->text);
        return true;
      default:
        continue;
    }
  }
}
