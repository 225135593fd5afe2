// How the process ends when it is told to stop (Ctrl-C, or SIGTERM from a
// supervisor) while it builds or serves: the way the signal ends a process,
// but only once the ending (last_removals.h) has run: the renderer
// programs it started are killed, what it made for the moment that nothing
// is acting on is gone, and so is its build record, unless the record
// still names something left. Without this, a stopped build would leave
// its renderer programs running and its record, staging and session
// folders for the next build to clear.
#pragma once

namespace zarvo::files {

// Blocks SIGINT and SIGTERM in the calling thread, and so in every thread it
// starts from now on, and starts the thread that waits for them. A signal
// that the process was started with ignored stays ignored: whoever started
// it chose so. Call it before any other thread is started. Where that
// thread cannot be started, the signals are let through again and end the
// process as they would.
void end_on_stop_signals();

} // namespace zarvo::files
