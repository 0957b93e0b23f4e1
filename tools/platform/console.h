// The console, which takes characters rather than bytes.
#ifndef GRIDWEAVE_CONSOLE_H_
#define GRIDWEAVE_CONSOLE_H_

#include <cstdint>
#include <string_view>

/// True when \a handle (a descriptor on POSIX, a handle on Windows) is a
/// console that takes characters: on Windows, a console's screen buffer,
/// whose code page is seldom the ANSI code page (850 or 437 beside 1252);
/// never on POSIX, where a terminal takes the locale's bytes.
bool isConsole(intptr_t handle);

/// True when standard error is such a console (asked once).
bool standardErrorIsConsole();

/// Writes \a text, of the narrow code page or, with \a utf8, UTF-8, to the
/// console \a handle as its characters (WriteConsoleW), in one call where
/// the console takes it whole; false when that failed.  Only for a handle
/// that isConsole.
bool writeConsole(intptr_t handle, std::string_view text, bool utf8);

#endif  // GRIDWEAVE_CONSOLE_H_
