// Whether a process identifier stands for a running process: the question
// behind removing what a killed process left behind, the staging folders
// and temporaries of a build and the workspace session of its renderers.
#pragma once

#include <sys/types.h>

namespace zarvo::output {

// True while a process with this identifier exists, also one that belongs
// to another user (which cannot be signalled). An identifier that was
// reused by a later process counts as running: what it seems to own is
// kept, never removed by mistake.
bool process_exists(pid_t pid);

} // namespace zarvo::output
