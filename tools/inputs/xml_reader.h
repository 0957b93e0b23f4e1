// Reading an XML document, in blocks from its file or held in memory, node
// by node, with the platform's parser.
#ifndef GRIDWEAVE_XML_READER_H_
#define GRIDWEAVE_XML_READER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class LineReader;

/// Why an XML document was not read to its end.
enum class XmlFault {
  None,       ///< read to its end
  Malformed,  ///< not well formed (or namespace-well-formed)
  Doctype,    ///< it has a document type declaration, which is refused
  Encoding,   ///< its encoding is none of UTF-8, UTF-16 and US-ASCII, or
              ///< its declaration and its byte-order mark disagree
  Depth,      ///< elements nested deeper than XmlReader::kMaxDepth
  NoParser,   ///< this build has no XML parser
  Unread,     ///< its file could not be read to its end (the reader of the
              ///< file says so, LineReader::failed)
};

/// Why a document is not well formed, in gridweave's own words: a short
/// fixed list that the errors of both platforms' parsers are mapped to
/// (reasonOf in xml_reader-posix.cpp and xml_reader-win32.cpp), so that the
/// messages agree.
enum class XmlReason : uint8_t {
  Syntax,                 ///< "syntax error": any other
  InvalidToken,           ///< "invalid token": a byte or character that no
                          ///< XML text may hold, a name that cannot be one
  UnclosedToken,          ///< "unclosed token"
  MismatchedTag,          ///< "mismatched tag"
  NoElement,              ///< "no element found": it ends too soon
  JunkAfterRoot,          ///< "junk after document element"
  DuplicateAttribute,     ///< "duplicate attribute"
  UndefinedEntity,        ///< "undefined entity"
  BadCharacterReference,  ///< "invalid character reference"
  UnboundPrefix,          ///< "unbound prefix"
  MisplacedDeclaration,   ///< "misplaced XML declaration"
  UnclosedCdata,          ///< "unclosed CDATA section"
};

/// One node of a document, as XmlReader gives it; every text in UTF-8, a
/// view valid until the next node is asked for.
struct XmlNode {
  enum class Kind {
    Start,  ///< an element's start tag (an empty element gives an End too)
    End,    ///< an element's end
    Text,   ///< character data, a CDATA section's included; the characters
            ///< of an element may come in several Text nodes in a row
  };
  Kind kind = Kind::Text;
  /// Start and End: the element's local name, whatever its namespace.
  std::string_view name;
  /// Start: the attributes in no namespace, by local name, with their
  /// values as the parser made them.
  std::vector<std::pair<std::string_view, std::string_view>> attributes;
  /// Text: the characters.
  std::string_view text;
  /// The line the node begins on, from 1.
  size_t line = 0;

  /// The value of the attribute \a name; empty when there is none.
  std::string_view attribute(std::string_view name) const;
};

/// Reads one document, as the file holds it: its encoding is
/// told by its byte-order mark and declaration, as XML has it, and only
/// UTF-8, UTF-16 (with its mark) and US-ASCII are read.  Entities, character
/// references, CDATA sections, comments and namespaces are the parser's (expat
/// on POSIX, XmlLite on Windows); a document type declaration is refused, so no
/// entity is ever declared or fetched, and so is a nesting deeper than
/// kMaxDepth. Comments and processing instructions give no node.
///
/// The document goes to the parser in blocks, from the file's reader or
/// from memory, so that a document of any size is read in the memory of a
/// block (and of its longest tag); the nodes of a block are kept, their
/// texts in one buffer that the next block reuses, until they are given.
class XmlReader {
 public:
  /// The deepest nesting of elements read.
  static constexpr size_t kMaxDepth = 64;

  XmlReader();
  ~XmlReader();
  XmlReader(const XmlReader&) = delete;
  XmlReader& operator=(const XmlReader&) = delete;

  /// Starts reading \a bytes, which must stay until the reader is done.
  void open(std::string_view bytes);
  /// Starts reading the input of \a in, which must be open and not yet
  /// read (LineReader::nextRaw), and stay until the reader is done.
  void open(LineReader& in);
  /// Gives the next node; false at the end of the document, or where it is
  /// refused (fault and faultLine tell why and where).  Throws
  /// std::bad_alloc when memory runs out.
  bool next(XmlNode* node);

  /// Why reading stopped.
  XmlFault fault() const { return fault_; }
  /// The line where reading was refused.
  size_t faultLine() const { return faultLine_; }
  /// Why a Malformed document is not well formed.
  XmlReason reason() const { return reason_; }
  /// The words of \a reason, as the messages give them.
  static std::string_view reasonText(XmlReason reason);

  /// True for the encoding names that a declaration may give (in any
  /// letter case): UTF-16 for a document that begins with its byte-order
  /// mark, else UTF-8 and US-ASCII.
  static bool isReadEncoding(std::string_view name, bool utf16);

 private:
  /// Each platform's parser and what it has still to give; each platform's
  /// file defines it.
  struct State;

  /// Sets the platform's parser going on the document of source_; each
  /// platform's file defines it.
  void start();
  /// Gives in \a block the next bytes of the document as the file holds
  /// them, valid until the next call; false at its end, or where its file
  /// could not be read (which refuses it as Unread).
  bool nextBlock(std::string_view* block);
  /// Counts the start of an element on \a line; false, refused, when it
  /// is nested too deep.
  bool enter(size_t line);
  /// Counts the end of an element.
  void leave() { --depth_; }
  /// Checks the encoding that the declaration on \a line names; false,
  /// refused, for one that is not read.
  bool declared(std::string_view encoding, size_t line);
  /// True when \a bytes, the start of a document, begin with a UTF-16
  /// byte-order mark (Utf16Converter::hasByteOrderMark's rule, by which
  /// TextDecoder tells every input's); where \a bigEndian is given, it
  /// says whether that mark is big-endian.
  static bool beginsWithUtf16Mark(std::string_view bytes,
                                  bool* bigEndian = nullptr);
  /// Stops reading for \a fault on \a line (Malformed: for \a reason),
  /// unless it stopped already; gives false.
  bool refuse(XmlFault fault, size_t line,
              XmlReason reason = XmlReason::Syntax);

  State* state_;
  /// Where the document comes from: a file's reader, else bytes_, of
  /// which bytesGiven_ have gone to the parser.
  LineReader* source_;
  std::string_view bytes_;
  size_t bytesGiven_;
  /// True when the document begins with a UTF-16 byte-order mark.
  bool utf16_;
  size_t depth_;
  XmlFault fault_;
  size_t faultLine_;
  XmlReason reason_;
};

#endif  // GRIDWEAVE_XML_READER_H_
