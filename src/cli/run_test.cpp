/*
 * Calls run_cli with hand-made Cli values, bypassing the parser, and checks the message of each
 * report. Every case ends in a refusal or a failure, so no server keeps running and no site is
 * built.
 */
#include "src/cli/privileged_port.h"
#include "src/cli/run.h"

#include <gtest/gtest.h>

namespace zarvo::cli {
namespace {

// The root is given so that no upward search starts, which would fail first and hide the refusal
// under test.
ServeArgs serve_args(std::uint16_t port) {
  ServeArgs args;
  args.root = "/srv/site";
  args.port = port;
  return args;
}

TEST(Run, ServeRefusesBuildFlagsAndPrivilegedPorts) {
  Cli quick;
  quick.quick = true;
  quick.serve = serve_args(1111);
  EXPECT_EQ(run_cli(quick, "/").error()->message(),
            "--quick and --clean-output apply to builds, not `zarvo serve`");

  Cli low;
  // The parser would refuse port 80 itself, so only a hand-made value reaches this second check.
  low.serve = serve_args(80);
  const auto report = run_cli(low, "/");
  EXPECT_EQ(report.error()->message(), "development-server port 80 is below 1024");
  EXPECT_EQ(report.error()->help(), "choose a port from 1024 through 65535");
  EXPECT_EQ(report.error()->code(), std::nullopt);
  EXPECT_EQ(PrivilegedPort(80).debug_form(), "PrivilegedPort { port: 80 }");

  // A valid command reaches the server, which first resolves the root.
  Cli fine;
  fine.serve = serve_args(1111);
  fine.serve->root = "/nonexistent/site";
  EXPECT_EQ(run_cli(fine, "/").error()->message(), "could not resolve site root /nonexistent/site");
}

TEST(Run, BuildUsesTheGivenRootUnchecked) {
  Cli build;
  build.root = "/nonexistent";
  // The build itself reports the missing configuration: the root reaches it unchanged.
  EXPECT_EQ(run_cli(build, "/").error()->message(),
            "site configuration /nonexistent/zarvo.toml does not exist");
}

} // namespace
} // namespace zarvo::cli
