// Whether a process identifier stands for a running process: the question
// behind removing what a killed process left behind where nothing else
// tells, the workspace session of its renderers and the temporaries of an
// earlier version's builds. A build's own leftovers are told by the locks
// it holds (detail/ownership.h).
#pragma once

#include <sys/types.h>

namespace zarvo::output {

// True while a process with this identifier exists, also one that belongs
// to another user (which cannot be signalled). An identifier that was
// reused by a later process counts as running: what it seems to own is
// kept, never removed by mistake.
bool process_exists(pid_t pid);

} // namespace zarvo::output
