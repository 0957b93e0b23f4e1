// The wiki's text rules, in code pages of every kind: a text written at any
// place reads back as its characters once its character references are read
// (a byte that begins no character as U+FFFD, a NUL as "\x00"), and a
// literal text holds no character sequence that starts or closes wiki
// markup.
#include <cstdint>
#include <string>
#include <string_view>

#include "forms/wiki_text.h"
#include "fuzz_check.h"
#include "platform/code_page.h"
#include "platform/text_buffer.h"

namespace {

/// The code pages tried, those of them that the platform has.
CodePageCharacters* codePages[5];
size_t codePageCount = 0;

/// \a text as the wiki is to show it, in a \a listing's line or elsewhere:
/// each byte that begins no character as U+FFFD (under UTF-8 the
/// character, in a code page of several bytes its reference, "?" in a
/// listing), a NUL as "\x00", and in a listing a CR before the line's end
/// as "\r".
std::string shown(std::string_view text, bool listing) {
  const CodePageCharacters& characters = codePageCharacters();
  const bool single = characters.kind() == CodePageCharacters::Kind::SingleByte;
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[at]);
    const size_t len = single ? 1 : characterLength(text, at);
    if (b == 0)
      out += "\\x00";
    else if (b == '\r' && listing && at + 1 < text.size())
      out += "\\r";
    else if (len == 1 && !single && characters.isNoCharacter(b))
      out += characters.kind() == CodePageCharacters::Kind::Utf8
                 ? "\xEF\xBF\xBD"
             : listing ? "?"
                       : "&#65533;";
    else
      out += text.substr(at, len);
    at += len;
  }
  return out;
}

/// \a written with every "&#N;" read as the byte N, but "&#65533;", which
/// stays; every "&" of it must begin one.
std::string readReferences(std::string_view written) {
  std::string text;
  for (size_t i = 0; i < written.size(); ++i) {
    if (written[i] != '&' || written.substr(i + 1, 1) != "#" ||
        written.substr(i, 8) == "&#65533;") {
      text += written[i];
      continue;
    }
    unsigned value = 0;
    size_t j = i + 2;
    while (j < written.size() && written[j] >= '0' && written[j] <= '9' &&
           j < i + 5)
      value = value * 10 + (written[j++] - '0');
    require(j > i + 2 && j < written.size() && written[j] == ';' &&
            value < 256);
    text += static_cast<char>(value);
    i = j;
  }
  return text;
}

/// True when \a written is \a text with some bytes written as references;
/// a byte as it stands is taken before a reference, which holds no "&" of
/// the text's own.
bool isMarkupOf(std::string_view written, std::string_view text) {
  size_t k = 0;
  for (char c : text) {
    if (written.substr(k, 1) == std::string_view(&c, 1)) {
      ++k;
      continue;
    }
    const std::string ref =
        "&#" + std::to_string(static_cast<unsigned char>(c)) + ";";
    if (written.substr(k, ref.size()) != ref)
      return false;
    k += ref.size();
  }
  return k == written.size();
}

/// True when \a part, ASCII, begins at a character of \a text: the second
/// byte of a character is none.
bool holds(std::string_view text, std::string_view part) {
  for (size_t at = 0; at < text.size(); at += characterLength(text, at))
    if (text.substr(at, part.size()) == part)
      return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  for (const char* name : {"C.UTF-8", "en_US.ISO-8859-1", "zh_CN.GBK",
                           "zh_CN.GB18030", "zh_TW.BIG5"}) {
    CodePageCharacters* characters = new CodePageCharacters;
    if (characters->load(name))
      codePages[codePageCount++] = characters;
    else
      delete characters;
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  const WikiPlace place = static_cast<WikiPlace>(data[0] % 8);
  if (codePageCount > 0)
    setCodePageCharacters(codePages[data[0] / 8 % codePageCount]);
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const bool inTable = place <= WikiPlace::Link;
  if (place == WikiPlace::Listing) {
    // A listing's line is page text, shown as it is.
    TextBuffer line;
    appendWikiMarkup(line, text, place);
    require(line.view() == shown(text, true));
    return 0;
  }
  const std::string expected = shown(text, false);

  TextBuffer out;
  appendWikiLiteral(out, text, place);
  std::string_view written = out.view();
  require(readReferences(written) == expected);
  // A raw "&" would start a plugin or a reference of the text's own.
  for (size_t at = written.find('&'); at != std::string_view::npos;
       at = written.find('&', at + 1))
    require(written.substr(at + 1, 1) == "#");
  for (std::string_view part :
       {"''", "%%", "((", "[[", "]]", "COLOR(", "SIZE(", "://", "mailto:", "[#",
        "[./", "[../", "\r", "\b", " :)", " XD", " (^^)"})
    require(!holds(written, part));
  if (inTable)
    require(!holds(written, "|"));
  if (place == WikiPlace::Link)
    require(!holds(written, ">"));
  if (place == WikiPlace::Cell || place == WikiPlace::CellStart)
    require(written.substr(0, 1) != "#" &&
            !isWikiCellDirective(written, place == WikiPlace::Cell));

  TextBuffer markup;
  appendWikiMarkup(markup, text, place);
  require(isMarkupOf(markup.view(), expected));
  if (inTable)
    require(!holds(markup.view(), "|"));

  TextBuffer brief;
  appendWikiBriefLine(brief, text);
  std::string_view line = brief.view();
  if (isWikiLineMarkup(text))
    require(line.substr(0, 14) == "&color(#000){ " &&
            line.substr(line.size() - 3) == " };" &&
            !holds(line.substr(14, line.size() - 17), "}"));
  else if (!expected.empty() &&
           findLastCharacter(expected, "~") == expected.size() - 1)
    require(line == expected.substr(0, expected.size() - 1) + "&#126;");
  else
    require(line == expected);
  return 0;
}
