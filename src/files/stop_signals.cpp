#include "src/files/stop_signals.h"

#include "src/diagnostics/thread_name.h"
#include "src/files/last_removals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstddef>

namespace zarvo::files {
namespace {

// The stop signals that still have their default action.
sigset_t stop_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGINT, SIGTERM}) {
    struct sigaction action {};
    if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_DFL) {
      sigaddset(&set, signal);
    }
  }
  return set;
}

constexpr std::size_t stop_stack_size = std::size_t{1} << 19;

void *wait_for_stop(void *signals) {
  const sigset_t set = *static_cast<const sigset_t *>(signals);
  diagnostics::name_current_thread("zarvo-stop");
  int signal = 0;
  while (sigwait(&set, &signal) != 0) {
  }
  if (!end_now(true)) {
    // Memory ran out first: that ending ends the process.
    for (;;) {
      pause();
    }
  }
  // Ends by the signal itself, as it would have ended the process, so that
  // a shell or a supervisor sees how it ended.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigaction(signal, &action, nullptr);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal);
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  raise(signal);
  _exit(128 + signal);
}

} // namespace

void end_on_stop_signals() {
  static sigset_t set = stop_signals();
  if (sigisemptyset(&set)) {
    return;
  }
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  // A stack of its own size: the default one counts against a data limit
  // (ulimit -d) as a whole, and the ending needs little more than a
  // listing buffer for each level of folders it removes.
  pthread_attr_t attributes;
  pthread_t thread;
  const bool started = pthread_attr_init(&attributes) == 0 &&
                       pthread_attr_setstacksize(&attributes, stop_stack_size) == 0 &&
                       pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0 &&
                       pthread_create(&thread, &attributes, wait_for_stop, &set) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) {
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  }
}

} // namespace zarvo::files
