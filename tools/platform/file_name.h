// File names as the program holds them, and their way into narrow texts.
#ifndef GRIDWEAVE_FILE_NAME_H_
#define GRIDWEAVE_FILE_NAME_H_

#include <string>
#include <string_view>

/// True where the program holds file names in UTF-8, whatever the code
/// page: on Windows, whose names are UTF-16 (the command line, response
/// files and every name handed to the system go through the wide API).
/// Elsewhere a name is the bytes that the system takes, as it was typed.
bool namesAreUtf8();

/// A text of the narrow code page (a source named by an item) as a file
/// name: converted to UTF-8 on Windows, as it is elsewhere.
std::string nameFromNarrow(std::string_view text);

/// A file name, or a word of the command line, as a text of the narrow code
/// page, for what is written in the code page (the wiki's page names,
/// messages that are not read on a console): on Windows converted, each
/// character that the code page lacks one "?" (one for a character outside
/// the Basic Multilingual Plane too, and never a near letter); elsewhere as
/// it is.
std::string narrowFromName(std::string_view name);

/// True when narrowFromName gives \a name unchanged in meaning: every
/// character is one of the code page (always, where names are not UTF-8).
bool nameFitsCodePage(std::string_view name);

// Windows only: the names as the wide API takes them.

/// \a name, UTF-8, in UTF-16; a byte of no character becomes U+FFFD.
std::wstring wideOf(std::string_view name);

/// A UTF-16 name in UTF-8; a lone surrogate becomes U+FFFD.
std::string utf8OfWide(std::wstring_view wide);

/// Appends \a wide, UTF-16 text, to \a out in the narrow code page: each
/// character that the code page lacks one "?" (a surrogate pair too), never
/// a near letter.
void appendNarrowOfWide(std::wstring_view wide, std::string& out);

/// The name that the system is to be given for \a name: the name as it is,
/// or, when its full path is too long for the plain API (260 characters
/// and more), that path with "\\?\" ("\\?\UNC\" for a share) in front.
std::wstring systemName(const std::string& name);

#endif  // GRIDWEAVE_FILE_NAME_H_
