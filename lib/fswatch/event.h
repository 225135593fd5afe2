// What the file watcher reports: an event with its kind and the paths it
// concerns, or an error of the watcher itself. Both travel through the same
// channel, so a receiver sees them in the order they happened.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

namespace fswatch {

// The kind of a change. inotify reports no "any"; the kind exists so that
// receivers written against other platforms' watchers read the same values.
enum class EventKind {
  Any,    // something happened; the platform did not say what
  Access, // read without change (not reported by this watcher)
  Create, // created, or moved in from elsewhere
  Modify, // contents or attributes changed
  Remove, // deleted, or moved away
  Other,  // anything else the platform reports
};

struct Event {
  EventKind kind = EventKind::Other;
  std::vector<std::filesystem::path> paths; // absolute, below a watched folder

  friend bool operator==(const Event &, const Event &) = default;
};

// A failure of the watcher: setting up a watch, or losing events.
struct Error {
  std::string message;  // complete, one line: what failed and why
  std::error_code code; // the system's error, when one caused it
  std::vector<std::filesystem::path> paths;

  friend bool operator==(const Error &, const Error &) = default;
};

using Notification = std::variant<Event, Error>;

} // namespace fswatch
