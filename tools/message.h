// Diagnostics on standard error.
#ifndef GRIDWEAVE_MESSAGE_H_
#define GRIDWEAVE_MESSAGE_H_

#include <string_view>

/// Writes \a text and a line end to standard error, in one write, so that
/// the lines of runs that share a log never mix.  A control byte of the
/// text (one below 0x20 but tab, and 0x7F) is written as \x and two hex
/// digits, so that no name can act on the user's terminal.
void writeMessage(std::string_view text);

/// Writes \a text to standard error as it is, in one write; for the usage
/// text, whose lines end in \a text itself.
void writeText(std::string_view text);

/// The message of a run that memory ran out for while no file was at hand.
void writeOutOfMemory();

#endif  // GRIDWEAVE_MESSAGE_H_
