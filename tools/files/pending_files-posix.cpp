#include "files/pending_files.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace {

/// The signals whose default action ends the process (all but SIGKILL,
/// which cannot be caught); the real-time signals join them in
/// endingSignals.
const int kEndingSignals[] = {
    SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
    SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
    SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,  SIGSYS};

/// Every signal that ends the process by default, the real-time ones
/// among them.
const sigset_t& endingSignals() {
  static const sigset_t set = [] {
    sigset_t all;
    sigemptyset(&all);
    for (int sig : kEndingSignals)
      sigaddset(&all, sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
      sigaddset(&all, sig);
    return all;
  }();
  return set;
}

static_assert(sizeof(sigset_t) <= 16 * sizeof(uint64_t),
              "the held signal mask fits Hold's storage");

}  // namespace

PendingFiles::Hold::Hold() : old_() {
  sigprocmask(SIG_BLOCK, &endingSignals(), reinterpret_cast<sigset_t*>(old_));
}

PendingFiles::Hold::~Hold() {
  sigprocmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(old_), nullptr);
}

void PendingFiles::install(Remove remove) {
  remove_ = remove;
  static bool installed = false;
  if (installed)
    return;
  installed = true;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = [](int sig, siginfo_t* info, void*) {
    // The file size limit, which the system signals to the writer itself:
    // the write that passed it fails, and the run reports an output error.
    // Sent by another process, SIGXFSZ ends the run as any other.
    if (sig == SIGXFSZ && info && info->si_code == SI_USER &&
        info->si_pid == getpid())
      return;
    removeAll();
    // The signal is blocked while the handler runs; it ends the program
    // with its own status as soon as the handler returns.
    signal(sig, SIG_DFL);
    raise(sig);
  };
  action.sa_flags = SA_SIGINFO;
  action.sa_mask = endingSignals();
  // A signal that the caller ignores stays ignored, and one that has a
  // handler already (a sanitizer's) keeps it.
  for (int sig = 1; sig <= SIGRTMAX; ++sig) {
    struct sigaction old;
    if (sigismember(&endingSignals(), sig) == 1 &&
        sigaction(sig, nullptr, &old) == 0 && !(old.sa_flags & SA_SIGINFO) &&
        old.sa_handler == SIG_DFL)
      sigaction(sig, &action, nullptr);
  }
}
