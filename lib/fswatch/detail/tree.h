// The watches of a folder tree: one per folder, added as folders appear.
#pragma once

#include "lib/fswatch/channel.h"
#include "lib/fswatch/detail/watcher_state.h"
#include "lib/fswatch/event.h"

#include <expected>
#include <filesystem>

namespace fswatch::detail {

// Adds a watch on `folder` and on every folder below it. With `created`, the
// entries found below `folder` are also sent as Create events: they may have
// appeared before the new folder's watch existed, so nobody else reports them.
std::expected<void, Error> add_tree(WatcherState &state, const std::filesystem::path &folder,
                                    const Sender<Notification> *created);

// Tries again to watch every folder that could not be read, reporting the
// entries of each one that now can as Create events. A folder that still
// cannot be read stays silent: it was reported when it was first met.
void retry_unreadable(WatcherState &state, const Sender<Notification> &sender);

} // namespace fswatch::detail
