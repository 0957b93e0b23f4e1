#include "platform/ordered_work.h"

#include <sched.h>

size_t OrderedWork::processorsOfProcess() {
  // Linux tells the process's processors; another system, none.
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    return static_cast<size_t>(CPU_COUNT(&set));
#endif
  return 0;
}
