// Waiting for a started renderer program until its result is whole, under
// the run's deadline.
#pragma once

#include "src/renderer/runner/child_process.h"

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace zarvo::renderer {

// What a run waits for besides the program's exit before it takes the
// program's result, which is whole only once nothing can write it any more.
struct WholeResult {
  // Copies of the read ends of the program's pipes that reader threads
  // drain, watched for their end of file: every writer has closed them.
  std::span<const int> pipes;
  // Whether no process of the program's group may run any more either: for
  // a result in a file, which a process left running could still write. A
  // process that left the group is not waited for from the moment a look
  // finds it gone from it.
  bool group = false;
};

// Waits until the program has exited and its result is whole, or the
// deadline passes; the child is left unreaped. It is woken by the
// program's end, its pipes' and the end of the group's members that it
// found, where the system gives a process handle; otherwise, and to see a
// member leave the group, it looks again after a pause that grows from a
// millisecond to a few dozen while nothing changes. Whether the group still
// runs is decided by a look (running_in_group), never by a pause's end. At
// the deadline the group is killed (kill_and_reap), and the failure reads
// "renderer exceeded its <timeout>-second timeout" where the program still
// ran, or "renderer exited but a process it started was still writing its
// output at its <timeout>-second timeout". Where the program's end or the
// group cannot be looked at, the failure is "could not wait for renderer:
// " and the system's error. Gives the wait status.
std::expected<int, std::string> wait_renderer_with_timeout(ChildProcess &child,
                                                           const WholeResult &whole,
                                                           std::uint64_t timeout_seconds,
                                                           Deadline deadline);

// The text of a time-out of `timeout_seconds`.
std::string timeout_text(std::uint64_t timeout_seconds);

} // namespace zarvo::renderer
