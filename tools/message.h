// Diagnostics on standard error.
#ifndef GRIDWEAVE_MESSAGE_H_
#define GRIDWEAVE_MESSAGE_H_

#include <string_view>

/// Writes \a text and a line end to standard error and flushes at once.
void writeMessage(std::string_view text);

#endif  // GRIDWEAVE_MESSAGE_H_
