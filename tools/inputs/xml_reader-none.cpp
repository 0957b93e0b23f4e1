// A build without an XML parser (a cross build for which none was found):
// every document is refused.
#include "inputs/xml_reader.h"

struct XmlReader::State {};

XmlReader::~XmlReader() { delete state_; }

void XmlReader::start() { refuse(XmlFault::NoParser, 0); }

bool XmlReader::next(XmlNode*) { return false; }
