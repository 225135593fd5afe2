// How the process ends when it is told to stop (Ctrl-C, SIGTERM from a
// supervisor, or SIGHUP from the terminal it runs in as that closes) while
// it builds or serves: the way the signal ends a process, but only once the
// ending (last_removals.h) has run: the renderer programs it started are
// killed, what it made for the moment is gone, and so is its build record.
// Without this, a stopped build would leave its renderer programs running
// and its record, staging and session folders for the next build to clear.
//
// A handler, not a thread that waits for the signals: the handler only
// leaves the signal to the steps under way where there are any (as ninja's
// handler leaves its interrupt to its loop), and a thread of its own would
// only do the same.
#pragma once

#include <signal.h>

namespace zarvo::cleanup {

// The signals that stop the process: SIGHUP, SIGINT and SIGTERM. A plain
// array, so that the new process of a program start, which may call no
// function until the program runs, can go through it too.
inline constexpr int stop_signal_numbers[] = {SIGHUP, SIGINT, SIGTERM};

// Makes SIGHUP, SIGINT and SIGTERM run the ending (end_on_stop_signal). A
// signal that the process was started with ignored stays ignored: whoever
// started it chose so (nohup, a script's job in the background). Child
// processes start with the signals as they were.
void end_on_stop_signals();

} // namespace zarvo::cleanup
