// The event thread's loop, which turns the kernel's records into notifications.
#pragma once

#include "lib/fswatch/channel.h"
#include "lib/fswatch/detail/watcher_state.h"
#include "lib/fswatch/event.h"

namespace fswatch::detail {

// Reads and forwards notifications until the wake descriptor is signalled.
void run_event_loop(WatcherState &state, const Sender<Notification> &sender);

} // namespace fswatch::detail
