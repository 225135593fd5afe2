// The one thing a process still does when memory has run out, before it
// ends: a full build removes its staging folder, which may be as large as
// the whole site. It runs after "Error: out of memory" is written, on the
// thread whose allocation failed, and must allocate nothing.
#pragma once

namespace zarvo::allocator {

using LastStep = void (*)() noexcept;

// Sets the step, replacing the one set before; nullptr sets none.
void set_last_step(LastStep step) noexcept;

// Runs the step once, if one is set.
void run_last_step() noexcept;

} // namespace zarvo::allocator
