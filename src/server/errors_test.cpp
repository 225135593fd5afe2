/*
 * Pins the texts that the server's and the watcher's errors show a user: the message of each kind,
 * which kinds carry a cause, a code or a help line, and how a whole report is laid out. The errors
 * are built from fixed error codes and strings, so no socket is opened and no folder watched.
 * Messages are compared on the error itself, and the layout through render.
 */
#include "src/server/errors.h"

#include "src/diagnostics/report.h"

#include <gtest/gtest.h>

namespace zarvo::server {
namespace {

// The expected strings below hold the bare report text: continuation lines indented by two spaces
// and no newline at the end.
std::string render(const diagnostics::Diagnostic &d) {
  return diagnostics::render_report(d, false);
}

TEST(ServerError, MessagesCausesAndHelp) {
  const std::error_code in_use = std::make_error_code(std::errc::address_in_use);
  const std::error_code missing = std::make_error_code(std::errc::no_such_file_or_directory);
  using K = ServerError::Kind;
  const SocketAddress v4{"127.0.0.1", false, 1111};
  const SocketAddress v6{"::1", true, 4000};
  // The checks after the loop pick the first two entries by index, so Root and NoAvailablePort
  // must keep their places.
  const std::pair<ServerError, std::string> cases[] = {
      {ServerError::root("site/../x", missing), "could not resolve site root site/../x"},
      {ServerError::no_available_port("127.0.0.1", 65535),
       "could not bind a development server on 127.0.0.1 at or above port 65535"},
      {ServerError::at_address(K::Bind, v6, in_use),
       "could not bind development server on [::1]:4000"},
      {ServerError::plain(K::ListenerAddress, in_use),
       "could not determine the development-server listener address"},
      {ServerError::at_address(K::ConfigureListener, v4, in_use),
       "could not configure development-server listener 127.0.0.1:1111"},
      {ServerError::at_address(K::RuntimeListener, v4, in_use),
       "could not hand development-server listener 127.0.0.1:1111 to the async runtime"},
      {ServerError::plain(K::Runtime, in_use), "could not start the development-server runtime"},
      {ServerError::plain(K::Serve, in_use), "development server stopped unexpectedly"},
  };
  for (const auto &[error, message] : cases) {
    EXPECT_EQ(error.message(), message);
    EXPECT_EQ(error.code(), std::nullopt);
    EXPECT_EQ(error.labels(), std::nullopt);
    // One flag checks two opposite rules: the kind without a system error behind it is also the
    // one kind with a help line.
    const bool no_port = error.kind() == K::NoAvailablePort;
    EXPECT_EQ(error.cause() == nullptr, no_port) << message;
    EXPECT_EQ(error.help().has_value(), no_port) << message;
  }
  EXPECT_EQ(render(cases[1].first),
            "could not bind a development server on 127.0.0.1 at or above port 65535\n"
            "  help: stop a process using those ports or choose another --port");
  // The cause is the system's own text followed by the error number, which is 2 for a missing
  // file.
  EXPECT_EQ(cases[0].first.cause()->message(), missing.message() + " (os error 2)");
}

TEST(WatchError, OnlyObserveHasACodeAndHelp) {
  const WatchError watch(WatchError::Kind::Watch, "/srv/site", "could not watch /srv/site: x");
  const WatchError thread(std::make_error_code(std::errc::resource_unavailable_try_again));
  const WatchError observe(WatchError::Kind::Observe, "/srv/site", "events were lost");
  EXPECT_EQ(render(watch), "could not watch site sources below /srv/site\n"
                           "  caused by: could not watch /srv/site: x");
  EXPECT_EQ(thread.message(), "could not start the source-watcher thread");
  // The text of this cause comes from the system, so only its presence is checked.
  EXPECT_NE(thread.cause(), nullptr);
  EXPECT_EQ(thread.code(), std::nullopt);
  // Fixes the order of a full report: message, code, help, then cause.
  EXPECT_EQ(render(observe),
            "could not observe a source change below /srv/site\n"
            "  code: zarvo::server::watch\n"
            "  help: save the file again or run a full build manually to make sure the "
            "generated site is current\n"
            "  caused by: events were lost");
}

} // namespace
} // namespace zarvo::server
