#include "src/server/serve/stop_on_signal.h"

#include "src/files/last_removals.h"
#include "src/server/detail/thread_name.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <system_error>
#include <thread>

namespace zarvo::server {
namespace {

sigset_t stop_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

[[noreturn]] void wait_for_stop(sigset_t set) {
  detail::name_current_thread("zarvo-stop");
  int signal = 0;
  while (sigwait(&set, &signal) != 0) {
  }
  files::end_now(true);
  // Ends by the signal itself, as it would have ended the process, so that
  // a shell or a supervisor sees how the server ended.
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

void stop_on_signal() {
  const sigset_t set = stop_signals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  try {
    std::thread(wait_for_stop, set).detach();
  } catch (const std::system_error &) {
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  }
}

} // namespace zarvo::server
