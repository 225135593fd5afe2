#include "src/cleanup/stop_signals.h"

#include "src/cleanup/last_removals.h"

namespace zarvo::cleanup {
namespace {

extern "C" void on_stop_signal(int signal) {
  end_on_stop_signal(signal);
}

} // namespace

void end_on_stop_signals() {
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  // The other stop signals wait while one is handled; a system call that
  // the handler interrupted goes on when it returns.
  sigemptyset(&action.sa_mask);
  for (const int signal : stop_signal_numbers) {
    sigaddset(&action.sa_mask, signal);
  }
  action.sa_flags = SA_RESTART;
  for (const int signal : stop_signal_numbers) {
    struct sigaction before {};
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_DFL) {
      sigaction(signal, &action, nullptr);
    }
  }
}

} // namespace zarvo::cleanup
