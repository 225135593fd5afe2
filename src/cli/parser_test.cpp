/*
 * Runs argument lists through the real command definition. Accepted lines are checked as the Cli
 * that read_cli makes of them, refused ones by exit status, output stream and exact text. The
 * messages are spelled out in full, so a change of wording in the definition, the value parsers or
 * the help renderer has to be repeated here.
 */
#include "src/cli/cli.h"
#include "src/cli/help.h"

#include <gtest/gtest.h>

namespace zarvo::cli {
namespace {

// The definition is built on the first call and shared by later ones. The arguments need to live
// only until parse_arguments returns, because the result owns its strings.
std::expected<ParsedCommand, ParserExit> parse(std::vector<std::string> args) {
  static const CommandSpec spec = build_command_line();
  return parse_arguments(spec, args);
}

Cli cli_of(std::vector<std::string> args) {
  auto parsed = parse(std::move(args));
  // ASSERT_TRUE cannot be used in a function that returns a value, so a failure is recorded with
  // the parser's text and an empty Cli lets the test continue without reading a missing result.
  EXPECT_TRUE(parsed) << (parsed ? "" : parsed.error().text);
  return parsed ? read_cli(*parsed) : Cli{};
}

TEST(Parser, TopLevelOptions) {
  const Cli none = cli_of({});
  EXPECT_FALSE(none.quick || none.clean_output || none.allow_external_renderers ||
               none.refresh_renderers || none.root || none.serve);

  const Cli all = cli_of({"--quick", "--clean-output", "--allow-external-renderers",
                          "--refresh-renderers", "--root", "some/site"});
  EXPECT_TRUE(all.quick && all.clean_output && all.allow_external_renderers &&
              all.refresh_renderers);
  EXPECT_EQ(all.root, std::filesystem::path("some/site"));
  EXPECT_EQ(cli_of({"--root=a=b"}).root, std::filesystem::path("a=b"));
}

TEST(Parser, ServeOptionsAndDefaults) {
  // No serve option is given, so host and port come from the default texts, run through the same
  // parsers as typed values. Root has no default and stays empty.
  const Cli defaults = cli_of({"serve"});
  ASSERT_TRUE(defaults.serve);
  EXPECT_EQ(defaults.serve->host.to_string(), "127.0.0.1");
  EXPECT_EQ(defaults.serve->port, 1111);
  EXPECT_FALSE(defaults.serve->root);

  // Options that exist on both levels may appear once on each, since every level keeps its own
  // values. The outer root and renderer permission stay in the outer Cli and do not leak into the
  // serve arguments.
  const Cli given = cli_of({"--root", "ignored", "--allow-external-renderers", "serve", "--root",
                            "used", "--clean-output", "--drafts", "--refresh-renderers", "--host",
                            "::1", "--port=+8080"});
  EXPECT_EQ(given.root, std::filesystem::path("ignored"));
  EXPECT_TRUE(given.allow_external_renderers);
  ASSERT_TRUE(given.serve);
  EXPECT_EQ(given.serve->root, std::filesystem::path("used"));
  EXPECT_TRUE(given.serve->clean_output && given.serve->drafts && given.serve->refresh_renderers);
  EXPECT_FALSE(given.serve->allow_external_renderers);
  EXPECT_EQ(given.serve->host.to_string(), "::1");
  EXPECT_EQ(given.serve->port, 8080);
}

TEST(Parser, MalformedCommandLines) {
  // The two tails show which level refused the line: "serve --quick" fails inside serve and points
  // to its help, while "--port 1111" without serve fails at the top.
  const std::string top_tail =
      "\n\nUsage: zarvo [OPTIONS] [COMMAND]\n\nFor more information, try 'zarvo --help'.\n";
  const std::string serve_tail =
      "\n\nUsage: zarvo serve [OPTIONS]\n\nFor more information, try 'zarvo serve --help'.\n";
  // An empty argument after "--root" counts as a supplied value and is refused by the path parser,
  // unlike a missing one. The byte FF is no valid UTF-8, so the message shows the replacement
  // character in its place.
  const struct {
    std::vector<std::string> args;
    std::string text;
  } cases[] = {
      {{"--drafts"}, "error: unexpected argument '--drafts' found" + top_tail},
      {{"serve", "--quick"}, "error: unexpected argument '--quick' found" + serve_tail},
      {{"--port", "1111"}, "error: unexpected argument '--port' found" + top_tail},
      {{"build"}, "error: unexpected argument 'build' found" + top_tail},
      {{"-h"}, "error: unexpected argument '-h' found" + top_tail},
      {{"serve", "--version"}, "error: unexpected argument '--version' found" + serve_tail},
      {{"--quick", "--quick"},
       "error: the argument '--quick' cannot be used multiple times" + top_tail},
      {{"--quick=yes"},
       "error: unexpected value 'yes' for '--quick' found; no more were expected" + top_tail},
      {{"--root"},
       "error: a value is required for '--root <ROOT>' but none was supplied" + top_tail},
      {{"--root", "--quick"},
       "error: a value is required for '--root <ROOT>' but none was supplied" + top_tail},
      {{"--root", ""},
       "error: invalid value '' for '--root <ROOT>': the path must not be empty" + top_tail},
      {{"serve", "--port", "1023"},
       "error: invalid value '1023' for '--port <PORT>': port must be between 1024 and 65535" +
           serve_tail},
      {{"serve", "--port", "\xFF"},
       "error: invalid value '\uFFFD' for '--port <PORT>': invalid UTF-8 was detected in one or "
       "more arguments" +
           serve_tail},
      {{"serve", "--host", "localhost"},
       "error: invalid value 'localhost' for '--host <HOST>': invalid IP address syntax" +
           serve_tail},
      {{"serve", "serve"}, "error: unexpected argument 'serve' found" + serve_tail},
  };
  for (const auto &c : cases) {
    const auto parsed = parse(c.args);
    // The expected text is printed to identify the case, and the assertion ends the test before
    // error() is read from a successful result.
    ASSERT_FALSE(parsed) << c.text;
    EXPECT_EQ(parsed.error().status, 2);
    EXPECT_FALSE(parsed.error().to_stdout);
    EXPECT_EQ(parsed.error().text, c.text);
  }
}

TEST(Parser, HelpAndVersion) {
  // A valid option before "--version" does not stop the version answer, which leaves with status 0
  // on standard output.
  const auto version = parse({"--quick", "--version"});
  ASSERT_FALSE(version);
  EXPECT_EQ(version.error().status, 0);
  EXPECT_TRUE(version.error().to_stdout);
  EXPECT_EQ(version.error().text, "zarvo 0.10.1\n");

  const auto serve_help = parse({"serve", "--help"});
  ASSERT_FALSE(serve_help);
  EXPECT_EQ(serve_help.error().status, 0);
  // Help texts line up two spaces after the longest label: an indent of 2, the 26 characters of
  // "--allow-external-renderers" and a gap of 2 put them at offset 30. A longer option name would
  // shift every row.
  EXPECT_EQ(serve_help.error().text,
            "Build, serve, and live-reload a site for local development\n"
            "\n"
            "Usage: zarvo serve [OPTIONS]\n"
            "\n"
            "Options:\n"
            "  --root <ROOT>               Site root; defaults to the nearest ancestor with "
            "zarvo.toml, content/, and templates/\n"
            "  --clean-output              Replace a non-empty output directory that Zarvo does "
            "not yet manage\n"
            "  --drafts                    Include draft pages in this local preview\n"
            "  --allow-external-renderers  Permit selected renderer profiles to start configured "
            "external programs\n"
            "  --refresh-renderers         Ignore renderer-cache hits and refresh selected "
            "renderer results\n"
            "  --host <HOST>               IP address to bind; defaults to the local machine "
            "only [default: 127.0.0.1]\n"
            "  --port <PORT>               First unprivileged port to try; Zarvo chooses the next "
            "free port if needed [default: 1111]\n"
            "  --help                      Print help\n");
}

} // namespace
} // namespace zarvo::cli
