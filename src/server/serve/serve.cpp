/*
 * Brings the development server up in a fixed order: resolve the root, watch it, list its sources,
 * build once, bind a port, then serve. The first build's result becomes the initial value of a
 * channel. Its sender goes to a detached thread that rebuilds on changes, and its receiver goes
 * into the state that request handlers share. A failure at any step returns an error report and
 * the later steps do not run.
 */
#include "src/server/serve/serve.h"

#include "lib/fswatch/watcher.h"
#include "src/build/build_site.h"
#include "src/server/console.h"
#include "src/server/detail/thread_name.h"
#include "src/server/generation.h"
#include "src/server/http/server.h"
#include "src/server/watch/watch_and_rebuild.h"

#include <thread>

namespace zarvo::server {
namespace {

using Result = std::expected<void, diagnostics::ErrorReport>;

// Moves a concrete error to the heap so that server and watch errors fit the one Result type.
// Build errors are already reports and are passed on without it.
template <typename Error> std::unexpected<diagnostics::ErrorReport> report(Error error) {
  return std::unexpected<diagnostics::ErrorReport>(std::make_unique<Error>(std::move(error)));
}

// What the source watcher gets from start-up; the reload sender joins it
// once the channel exists.
struct WatchInputs {
  fswatch::Receiver<fswatch::Notification> events;
  std::filesystem::path root;
  build::RendererState renderer;
  std::optional<build::KitPaths> kit_paths;
  ExistingSources sources;
  std::unique_ptr<fswatch::Watcher> watcher;
  build::BuildFlags flags;
};

// Starts the source watcher, detached: it lives as long as the process.
std::expected<void, WatchError> start_source_watcher(SourceWatcher watcher, BuildFunction build) {
  // The thread constructor throws when the system cannot start a thread; the catch turns that into
  // an ordinary error value.
  try {
    // The lambda is mutable because its captured watcher is moved out again; in a const lambda
    // that move would not be possible.
    std::thread thread([watcher = std::move(watcher), build = std::move(build)]() mutable {
      detail::name_current_thread("zarvo-watcher");
      watch_and_rebuild(std::move(watcher), build, standard_watch_console());
    });
    // Destroying a thread object that is neither joined nor detached would terminate the process.
    thread.detach();
  } catch (const std::system_error &error) {
    return std::unexpected(WatchError(error.code()));
  }
  return {};
}

Result run_development_server(HttpServer &http, WatchInputs inputs, ReloadGeneration first,
                              BuildFunction build) {
  auto [sender, receiver] = make_watch_channel(std::move(first));
  // The handlers share this one const object, and new generations reach them through the channel's
  // receiver inside it.
  auto state = std::make_shared<const ServerState>(ServerState{std::move(receiver)});
  SourceWatcher watcher{.events = channel_notifications(std::move(inputs.events)),
                        .root = std::move(inputs.root),
                        .renderer = std::move(inputs.renderer),
                        .kit_paths = std::move(inputs.kit_paths),
                        .sources = std::move(inputs.sources),
                        .watcher = std::move(inputs.watcher),
                        .reload = std::move(sender),
                        .flags = inputs.flags};
  if (auto started = start_source_watcher(std::move(watcher), std::move(build)); !started) {
    return report(std::move(started.error()));
  }
  // hardware_concurrency may return 0 when the count is unknown, and serving needs at least one
  // thread.
  const unsigned threads = std::max(1U, std::thread::hardware_concurrency());
  if (auto served = http.serve(std::move(state), threads); !served) {
    return report(std::move(served.error()));
  }
  return {};
}

} // namespace

Result serve_site(const std::filesystem::path &root, const ServeSettings &settings) {
  // The build function is a parameter of the call below, which uses it for the first build and
  // hands it to the watcher for the later ones.
  return serve_site_with(root, settings, build::build_site);
}

Result serve_site_with(const std::filesystem::path &root, const ServeSettings &settings,
                       BuildFunction build) {
  std::error_code error;
  // canonical needs an existing path, so a missing root ends here. The watcher, the source list
  // and the builds all get this same resolved path.
  const std::filesystem::path canonical = std::filesystem::canonical(root, error);
  if (error) {
    return report(ServerError::root(root, error));
  }

  // Watching starts before the first build: changes made during it are
  // queued and open the first batch.
  auto [events_sender, events] = fswatch::make_channel<fswatch::Notification>();
  auto watcher = fswatch::Watcher::create(std::move(events_sender));
  if (!watcher) {
    return report(WatchError(WatchError::Kind::Watch, canonical, watcher.error().message));
  }
  if (auto watched = (*watcher)->watch_recursive(canonical); !watched) {
    return report(WatchError(WatchError::Kind::Watch, canonical, watched.error().message));
  }
  // Listed once watching has begun: a file created in between is listed
  // and also in the first batch, which then calls it changed, not added.
  ExistingSources sources = ExistingSources::list(canonical);
  // Cleaning the output applies to this build alone; the rebuild flags further down turn it off
  // and keep the other settings.
  const build::BuildFlags first_flags{.quick = false,
                                      .clean_output = settings.clean_output,
                                      .drafts = settings.drafts,
                                      .allow_external_renderers = settings.allow_external_renderers,
                                      .refresh_renderers = settings.refresh_renderers};
  auto outcome = build(canonical, first_flags, nullptr);
  if (!outcome) {
    return std::unexpected(std::move(outcome.error()));
  }
  // The event stream skips a generation equal to the one a page asks with. A seed from the clock,
  // not a fixed number, makes it unlikely that a page left open across a restart matches by
  // accident.
  const std::uint64_t seed = generation_from_clock(std::chrono::system_clock::now());
  // Binding waits for the build, so a site that fails to build never takes a port.
  auto listener = bind_first_free_port(settings.host, settings.port);
  if (!listener) {
    return report(std::move(listener.error()));
  }
  // The port may differ from the setting, either because the search moved up or because 0 was
  // asked for, so the socket is asked.
  auto address = local_address(listener->fd.get());
  if (!address) {
    return report(std::move(address.error()));
  }
  // The base path starts with "/", so it joins the address directly. The socket is already
  // listening, so a connection made on seeing this line can wait in the backlog.
  print_line(stdout, "Serving http://" + address->to_string() + outcome->base_path);
  // release gives the descriptor away and leaves -1 behind, so the address has to be read before
  // this.
  auto http = HttpServer::create(listener->fd.release(), *address);
  if (!http) {
    return report(std::move(http.error()));
  }
  const build::BuildFlags rebuild_flags{.quick = false,
                                        .clean_output = false,
                                        .drafts = settings.drafts,
                                        .allow_external_renderers =
                                            settings.allow_external_renderers,
                                        .refresh_renderers = settings.refresh_renderers};
  // The event receiver moves along with whatever was queued during the first build, so those
  // changes still reach the watcher thread.
  WatchInputs inputs{.events = std::move(events),
                     .root = canonical,
                     .renderer = outcome->renderer,
                     .kit_paths = outcome->kit_paths,
                     .sources = std::move(sources),
                     .watcher = std::move(*watcher),
                     .flags = rebuild_flags};
  return run_development_server(**http, std::move(inputs),
                                ReloadGeneration{outcome->base_path, outcome->output_dir, seed},
                                std::move(build));
}

} // namespace zarvo::server
