#include "inputs/xml_reader.h"

std::string_view XmlNode::attribute(std::string_view name) const {
  for (const auto& a : attributes)
    if (a.first == name)
      return a.second;
  return std::string_view();
}

XmlReader::XmlReader()
    : state_(nullptr), utf16_(false), depth_(0), fault_(XmlFault::None),
      faultLine_(0) {}

void XmlReader::open(std::string_view bytes) {
  utf16_ = bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF";
  depth_ = 0;
  fault_ = XmlFault::None;
  faultLine_ = 0;
  start(bytes);
}

namespace {

/// True when \a name is \a known in any letter case.
bool isName(std::string_view name, std::string_view known) {
  if (name.size() != known.size())
    return false;
  for (size_t i = 0; i < known.size(); ++i) {
    const char k = known[i];
    if (name[i] != k && !(k >= 'A' && k <= 'Z' && name[i] == k + ('a' - 'A')))
      return false;
  }
  return true;
}

}  // namespace

bool XmlReader::isReadEncoding(std::string_view name, bool utf16) {
  if (utf16)
    return isName(name, "UTF-16");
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

bool XmlReader::refuse(XmlFault fault, size_t line) {
  if (fault_ == XmlFault::None) {
    fault_ = fault;
    faultLine_ = line;
  }
  return false;
}
