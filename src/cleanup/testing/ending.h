// Test support: a seam of the ending (last_removals.h), for a test whose
// thread must let the ending act first.
#pragma once

namespace zarvo::cleanup::testing {

// Waits until the ending has begun. Defined beside the ending, whose state
// it reads.
void wait_for_ending() noexcept;

} // namespace zarvo::cleanup::testing
