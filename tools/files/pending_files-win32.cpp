#include "files/pending_files.h"

#include <windows.h>

namespace {

/// True while the run is held (a file written in place): the handler of
/// the console events that end the run waits for it, so that the file is
/// the old one or the new one.
volatile LONG held = 0;

}  // namespace

PendingFiles::Hold::Hold() : old_() {
  old_[0] = static_cast<uint64_t>(InterlockedExchange(&held, 1));
}

PendingFiles::Hold::~Hold() {
  InterlockedExchange(&held, static_cast<LONG>(old_[0]));
}

void PendingFiles::install(Remove remove) {
  remove_ = remove;
  static bool installed = false;
  if (installed)
    return;
  // Ctrl+C, Ctrl+Break and the closing of the console run the handler on a
  // thread of its own; the next handler, the system's, ends the process.
  installed = SetConsoleCtrlHandler(
                  [](DWORD) -> BOOL {
                    while (held)
                      Sleep(10);
                    removeAll();
                    return FALSE;
                  },
                  TRUE) != 0;
}
