#include "platform/console.h"

// A terminal takes the bytes of the locale's charset: there is no console
// apart.

bool isConsole(intptr_t) { return false; }

bool standardErrorIsConsole() { return false; }

bool writeConsole(intptr_t, std::string_view, bool) { return false; }
