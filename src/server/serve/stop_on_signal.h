// How the development server ends when it is told to stop (Ctrl-C, or
// SIGTERM from a supervisor): the way the signal ends a process, but only
// once what the process made for the moment is gone: its renderer
// workspace session folder, a staging folder of a rebuild under way, and
// its build record, unless the record still names something that may be
// left (src/files/last_removals.h). Without this, every stopped server
// would leave its record and session behind for the next build to clear.
#pragma once

namespace zarvo::server {

// Blocks SIGINT and SIGTERM in the calling thread, and so in every thread it
// starts from now on, and starts the thread that waits for them. Call it
// before any other thread is started. Where that thread cannot be started,
// the signals are let through again and end the process as they would.
void stop_on_signal();

} // namespace zarvo::server
