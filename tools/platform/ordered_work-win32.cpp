/*
 * Counts the processors in the process's affinity mask, or gives 0 when the system does not tell
 * it.
 */
#include "platform/ordered_work.h"

#include <windows.h>

size_t OrderedWork::processorsOfProcess() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
    return 0;
  size_t n = 0;
  // Each step clears the lowest set bit: 1100 becomes 1000, then 0, which counts 2.
  for (; process != 0; process &= process - 1)
    ++n;
  return n;
}
