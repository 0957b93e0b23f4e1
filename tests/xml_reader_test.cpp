// The XML reader gives the same nodes and refuses the same documents, at
// the same lines, with expat and with XmlLite.
#include "inputs/xml_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "files/file_util.h"
#include "inputs/line_reader.h"
#include "utf16_text.h"

namespace {

/// The nodes that \a xml gives written out, one a line ("<name a=v",
/// ">name", "'text", and "!N fault" where reading stopped).
std::string nodesOf(XmlReader& xml) {
  XmlNode node;
  std::string out;
  bool text = false;
  while (xml.next(&node)) {
    // The characters of Text nodes in a row run on.
    if (node.kind == XmlNode::Kind::Text) {
      if (text)
        out.pop_back();
      else
        out += "'";
      out += std::string(node.text) + "|";
      text = true;
      continue;
    }
    text = false;
    if (node.kind == XmlNode::Kind::Start) {
      out += std::to_string(node.line) + "<" + std::string(node.name);
      for (const auto& a : node.attributes)
        out += " " + std::string(a.first) + "=" + std::string(a.second);
    } else {
      out += ">" + std::string(node.name);
    }
    out += "|";
  }
  if (xml.fault() != XmlFault::None)
    out += "!" + std::to_string(xml.faultLine()) + " " +
           std::to_string(static_cast<int>(xml.fault()));
  return out;
}

/// The nodes of \a bytes written out, as nodesOf gives them; the same
/// held in memory and read from a file's reader that gets a byte or three
/// a read, so that every token and character is cut between blocks.
std::string nodesOf(const std::string& bytes) {
  XmlReader whole;
  whole.open(bytes);
  const std::string nodes = nodesOf(whole);
  for (size_t limit : {1, 3}) {
    LineReader in;
    in.openBytes(bytes);
    limitInputReads(limit);
    XmlReader xml;
    xml.open(in);
    EXPECT_EQ(nodes, nodesOf(xml)) << limit << " bytes a read";
    limitInputReads(0);
  }
  return nodes;
}

/// True under Wine, whose XmlLite lets some faults of text through.
bool underWine() { return std::getenv("WINEPREFIX") != nullptr; }

bool haveParser() {
  XmlReader xml;
  xml.open("<a/>");
  return xml.fault() != XmlFault::NoParser;
}

const std::string kDeclaration = "<?xml version=\"1.0\"?>\n";

}  // namespace

TEST(XmlReaderTest, Nodes) {
  if (!haveParser())
    GTEST_SKIP() << "this build has no XML parser";
  const struct {
    std::string bytes;
    std::string nodes;
    /// True for UTF-16 past 16 KiB, where Wine's XmlLite loses its place
    /// (from a stream in memory as well).
    bool longUtf16 = false;
  } cases[] = {
      {kDeclaration + "<a x=\"1\" y='&lt;&amp;&#x41;&#66;'/>",
       "2<a x=1 y=<&AB|>a|"},
      // Namespaces: elements by local name, attributes in none only.
      {"<p:a xmlns:p=\"urn:p\" xmlns=\"urn:d\" p:x=\"1\" y=\"2\"><b/></p:a>",
       "1<a y=2|1<b|>b|>a|"},
      // CDATA, character references and entities in text; comments and
      // processing instructions give nothing.
      {"<a><!-- c -->x<![CDATA[<y> & ]]>&#x7A;<?pi z?>\n</a>",
       "1<a|'x<y> & z\n|>a|"},
      // White space in attributes is made blanks, line ends in text LF.
      {"<a m=\"1\n2\t3\">x\r\ny</a>", "1<a m=1 2 3|'x\ny|>a|"},
      {"\xEF\xBB\xBF<a/>", "1<a|>a|"},
      {utf16(kDeclaration + "<a\n b=\"1\"/>", false), "2<a b=1|>a|"},
      {utf16("<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<a/>", true),
       "2<a|>a|"},
      {"<?xml version=\"1.0\" encoding=\"US-ASCII\"?><a/>", "1<a|>a|"},
      // Longer than a block: a value and a text that blocks cut, in
      // big-endian UTF-16 too.
      {"<a x=\"" + std::string(70000, 'v') + "\">\n" +
           std::string(140000, 't') + "</a>",
       "1<a x=" + std::string(70000, 'v') + "|'\n" + std::string(140000, 't') +
           "|>a|"},
      {utf16("<a>" + std::string(70001, 't') + "\n<b/></a>", true),
       "1<a|'" + std::string(70001, 't') + "\n|2<b|>b|>a|", true},
  };
  for (const auto& c : cases) {
    if (c.longUtf16 && underWine())
      continue;
    EXPECT_EQ(c.nodes, nodesOf(c.bytes)) << testing::PrintToString(c.bytes);
  }
}

TEST(XmlReaderTest, RefusedDocuments) {
  if (!haveParser())
    GTEST_SKIP() << "this build has no XML parser";
  const std::string malformed = std::to_string(int(XmlFault::Malformed));
  const std::string doctype = std::to_string(int(XmlFault::Doctype));
  const std::string encoding = std::to_string(int(XmlFault::Encoding));
  const std::string depth = std::to_string(int(XmlFault::Depth));
  std::string deep, deepOk;
  for (size_t i = 0; i < XmlReader::kMaxDepth; ++i)
    deepOk += "<a>";
  for (size_t i = 0; i < XmlReader::kMaxDepth; ++i)
    deepOk += "</a>";
  for (size_t i = 0; i <= XmlReader::kMaxDepth; ++i)
    deep += "<a>\n";
  const struct {
    std::string bytes;
    std::string fault;
    /// True for a fault in text that Wine's XmlLite does not find.
    bool inText = false;
  } cases[] = {
      {"", "!1 " + malformed},
      {kDeclaration, "!2 " + malformed},
      {kDeclaration + "<a>\n<b>\n</a>\n", "!4 " + malformed},
      {kDeclaration + "<a>\n<b>\n", "!4 " + malformed},
      {kDeclaration + "<a/>\n<b/>\n", "!3 " + malformed},
      {kDeclaration + "<a>\n&undefined;</a>", "!3 " + malformed, true},
      {kDeclaration + "<a>\n&#1;</a>", "!3 " + malformed, true},
      {kDeclaration + "<a b=\"&undefined;\"/>", "!2 " + malformed},
      {kDeclaration + "<a x=\"1\" x=\"2\"/>", "!2 " + malformed},
      {kDeclaration + "<a>\n<p:b/></a>", "!3 " + malformed},
      {kDeclaration + "<!DOCTYPE a [\n<!ENTITY e \"x\">\n]>\n<a>&e;</a>",
       "!2 " + doctype},
      {kDeclaration + "<!DOCTYPE a SYSTEM \"/etc/passwd\">\n<a/>",
       "!2 " + doctype},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a/>",
       "!1 " + encoding},
      {"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<a/>",
       "!1 " + encoding},
      {"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<a/>", "!1 " + encoding},
      {utf16("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a/>", false),
       "!1 " + encoding},
      {utf16("<?xml version=\"1.0\" encoding=\"UTF-16LE\"?>\n<a/>", false),
       "!1 " + encoding},
      {deep, "!" + std::to_string(XmlReader::kMaxDepth + 1) + " " + depth},
  };
  for (const auto& c : cases) {
    if (c.inText && underWine())
      continue;
    const std::string nodes = nodesOf(c.bytes);
    EXPECT_EQ(c.fault, nodes.substr(nodes.find('!') == std::string::npos
                                        ? nodes.size()
                                        : nodes.find('!')))
        << testing::PrintToString(c.bytes);
  }
  EXPECT_EQ(std::string::npos, nodesOf(deepOk).find('!'));
}
