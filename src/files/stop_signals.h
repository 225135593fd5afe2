// How the process ends when it is told to stop (Ctrl-C, or SIGTERM from a
// supervisor) while it builds or serves: the way the signal ends a process,
// but only once the ending (last_removals.h) has run: the renderer
// programs it started are killed, what it made for the moment that nothing
// is acting on is gone, and so is its build record, unless the record
// still names something left. Without this, a stopped build would leave
// its renderer programs running and its record, staging and session
// folders for the next build to clear.
//
// A handler, not a thread that waits for the signals: a build runs on one
// thread, and a second one would make every shared count of the program an
// atomic one from then on.
#pragma once

namespace zarvo::files {

// Makes SIGINT and SIGTERM run the ending (end_on_stop_signal). A signal
// that the process was started with ignored stays ignored: whoever started
// it chose so. Child processes start with the signals as they were.
void end_on_stop_signals();

} // namespace zarvo::files
