// The `serve` command: build the site, serve the output folder over HTTP on
// the local machine, rebuild after each batch of source changes and make
// open pages reload.
#pragma once

#include "src/build/build_flags.h"
#include "src/diagnostics/diagnostic.h"
#include "src/server/build_function.h"
#include "src/server/listener.h"

#include <cstdint>
#include <expected>
#include <filesystem>

namespace zarvo::server {

// The settings of `serve` from the command line.
struct ServeSettings {
  HostAddress host;          // the address to bind
  std::uint16_t port = 1111; // the first port tried; at least 1024
  bool clean_output = false; // first build only
  bool drafts = false;
  bool allow_external_renderers = false;
  bool refresh_renderers = false;
};

// Runs the command: canonicalises `root`, watches it, runs the first full
// build, binds the first free port, prints "Serving http://<address><base
// path>" and serves until the process ends: by a signal, which the command
// line has set up to end it once what it made for the moment is gone
// (src/cleanup/stop_signals.h). Returns only the first start-up failure (or
// success, should the server ever end without error).
std::expected<void, diagnostics::ErrorReport> serve_site(const std::filesystem::path &root,
                                                         const ServeSettings &settings);

// serve_site with the build that runs the first build and every rebuild.
std::expected<void, diagnostics::ErrorReport> serve_site_with(const std::filesystem::path &root,
                                                              const ServeSettings &settings,
                                                              BuildFunction build);

} // namespace zarvo::server
