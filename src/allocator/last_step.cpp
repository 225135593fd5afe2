/*
 * Keeps one process-wide callback in an atomic pointer; taking it out before the call lets only
 * one thread run it.
 */
#include "src/allocator/last_step.h"

#include <atomic>

namespace zarvo::allocator {
namespace {

std::atomic<LastStep> last_step{nullptr};

} // namespace

void set_last_step(LastStep step) noexcept {
  last_step.store(step);
}

void run_last_step() noexcept {
  if (const LastStep step = last_step.exchange(nullptr)) {
    step();
  }
}

} // namespace zarvo::allocator
