#include "platform/file_name.h"

// A name is the bytes that the system takes, in the code page of texts.

bool namesAreUtf8() { return false; }

std::string nameFromNarrow(std::string_view text) { return std::string(text); }

std::string narrowFromName(std::string_view name) { return std::string(name); }

bool nameFitsCodePage(std::string_view) { return true; }
