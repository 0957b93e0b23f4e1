// Opening input files the same way on every platform.
#ifndef GRIDWEAVE_FILE_UTIL_H_
#define GRIDWEAVE_FILE_UTIL_H_

#include <cstdio>
#include <string>

/// Opens \a name for reading in binary.  Gives null when the file cannot be
/// opened, when it is a directory, or when the name holds a zero byte (which
/// would silently name another file).
std::FILE* openInputFile(const std::string& name);

/// True when \a name can be handed to the platform as a file name: it holds
/// no zero byte.
inline bool isUsableFileName(const std::string& name) {
  return name.find('\0') == std::string::npos;
}

#endif  // GRIDWEAVE_FILE_UTIL_H_
