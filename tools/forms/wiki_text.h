// The wiki's text rules: how PukiWiki 1.5.4, with its default settings,
// reads the texts of the table and the source page, and how they are
// written so that it shows what they are meant to show.
#ifndef GRIDWEAVE_WIKI_TEXT_H_
#define GRIDWEAVE_WIKI_TEXT_H_

#include <string_view>

#include "platform/text_buffer.h"
#include "platform/unicode_text.h"

/// Where a text stands in the wiki table or on the source page, the
/// table's places first; each place has rules of its own.
enum class WikiPlace {
  /// The whole text of a table cell.
  Cell,
  /// The start of a table cell's text, with more text after it (a name
  /// before its " &br(); " and brief).
  CellStart,
  /// The text of a header cell, after its "~".
  HeaderCell,
  /// Text inside a table cell after the start (a link's target, the brief
  /// after " &br(); ").
  CellInside,
  /// The text of a link in a table cell, "[[text>page#aN]]".
  Link,
  /// Page text that follows a blank (the name in a section heading).
  PageAfterBlank,
  /// Page text inside a line (the name in a listing's head).
  PageInside,
  /// A line of a listing, after the blank that makes it preformatted text,
  /// where the wiki shows a character reference as the text it is.
  Listing,
};

// Every function here reads its text as characters of the narrow code page
// (codePageCharacters): a character of several bytes is copied whole, so
// that its second byte, which in 932, GBK or Big5 may be "|", "\\" or a
// capital, is never taken for markup.  A byte that begins no whole
// character is written as U+FFFD: under UTF-8 (and the C locale) the
// character, since the wiki shows nothing of a text that is not UTF-8; in
// a code page of several bytes its reference "&#65533;" ("?" in a
// listing), since once the text is converted to UTF-8, as the wiki needs
// it, the byte would take the byte after it ("|", which closes the cell)
// into a character.  A NUL, which the wiki's HTML loses, is written as the
// four characters "\x00", and in a listing a CR that does not end the line,
// which the wiki drops, as "\r".

/// Appends \a text, the suite maintainer's wiki text, at \a place: its
/// markup is kept, but nothing in it may change the table's shape, so in a
/// table cell every "|" is written as a character reference, and so is the
/// first byte of a text that the wiki would read as a cell directive (in a
/// header cell a leading "~" or "#").  Page text (a listing's line, a
/// remark) is appended as it is.
void appendWikiMarkup(TextBuffer& out, std::string_view text, WikiPlace place);

/// Appends \a text, a result or a name, at \a place so that the wiki shows
/// exactly its characters: on top of appendWikiMarkup's rules, every byte
/// that would start or close wiki markup is written as a decimal character
/// reference, in one pass over the text.
void appendWikiLiteral(TextBuffer& out, std::string_view text, WikiPlace place);

/// appendWikiLiteral for \a read, a text in UTF-8 as a Unicode file held
/// it: the runs that the code page holds as appendWikiLiteral writes them,
/// the first at \a place and the others at \a inside, each character that
/// it lacks as a decimal character reference, which the wiki shows as the
/// character.
void appendWikiLiteralRead(TextBuffer& out, std::string_view read,
                           WikiPlace place, WikiPlace inside,
                           UnicodeText& unicode);

/// True when appendWikiLiteral looks more closely at the byte \a c in the
/// narrow code page; every other byte it copies as it stands.
bool isWikiLiteralLookByte(unsigned char c);

/// appendWikiLiteral with every byte asked of its rules, not only those
/// that isWikiLiteralLookByte takes: the same bytes, for the test that
/// holds the quick look to the rules.
void appendWikiLiteralByRules(TextBuffer& out, std::string_view text,
                              WikiPlace place);

/// Appends the head line of a listing, "[" \a name "]", with the name shown
/// as it is.
void appendWikiListingHead(TextBuffer& out, std::string_view name);

/// Appends the page line of a brief, the maintainer's wiki text: wrapped in
/// "&color(#000){ " and " };" when the line would read as line markup, with
/// every "}" inside written as a reference so that the wrap holds; else as
/// it is, but for a last "~", which would end the line with a break.
void appendWikiBriefLine(TextBuffer& out, std::string_view brief);

/// True when PukiWiki would read \a text, at the start of a table cell, as
/// a cell directive rather than as text: a leading "~" (a header cell), a
/// style prefix such as "LEFT:" or "COLOR(red):", or, when \a whole (the
/// text is all of the cell), ">" alone (a join).
bool isWikiCellDirective(std::string_view text, bool whole = true);

/// True when the wiki would read a page line that begins with \a text as
/// markup of its own (a heading, a list, a quote, a table, a block plugin,
/// a comment, an alignment) rather than as a paragraph of that text.
bool isWikiLineMarkup(std::string_view text);

#endif  // GRIDWEAVE_WIKI_TEXT_H_
