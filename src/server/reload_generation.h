// The value of the reload channel: which published output the server
// serves, and its generation number.
#pragma once

#include "src/server/watch_channel.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace zarvo::server {

struct ReloadGeneration {
  std::string base_path;            // the site's base path; starts with "/"
  std::filesystem::path output_dir; // the output folder of that build
  std::uint64_t generation = 0;     // changes with every successful rebuild

  friend bool operator==(const ReloadGeneration &, const ReloadGeneration &) = default;
};

using ReloadSender = WatchSender<ReloadGeneration>;
using ReloadReceiver = WatchReceiver<ReloadGeneration>;

// What every request handler shares; never changed after creation.
struct ServerState {
  ReloadReceiver reload;
};

using SharedServerState = std::shared_ptr<const ServerState>;

} // namespace zarvo::server
