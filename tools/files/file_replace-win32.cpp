#include "files/file_replace.h"

#include <windows.h>

#include "platform/file_name.h"

Replaced FileReplace::replace(intptr_t, intptr_t, const std::string& name,
                              TemporaryFile& temporary, MadeFile& madeTarget,
                              Allows renaming) {
  if (!temporary.finish())
    return Replaced::Failed;
  // ReplaceFile keeps the old file's attributes, security, streams and
  // creation time; it needs the new file closed.
  if (renaming(name) &&
      ReplaceFileW(systemName(name).c_str(),
                   systemName(temporary.name()).c_str(), nullptr,
                   REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
    temporary.keep();
    madeTarget.keep();
    return Replaced::Moved;
  }
  // Written in place from the new file, opened again only when it is
  // still the file that was made: never one put in its place, nor a link.
  return temporary.readBack() ? Replaced::Refused : Replaced::Failed;
}
