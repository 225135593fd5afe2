/*
 * Runs collect_deploy_files on real temporary folders and checks the errors as a user would read
 * them. Successful runs are compared as lists of output texts made by outputs(), failures as whole
 * rendered reports in which report() hides the temporary root. The last test builds its errors
 * directly and checks how their causes are shown.
 */
#include "src/deploy/deploy_files.h"

#include "src/diagnostics/report.h"
#include "src/files/testing/test_tree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zarvo::deploy {
namespace {

namespace fs = std::filesystem;
using files::testing::TempTree;

// Keeps the order of output_paths(), so a comparison checks the order as well as the names.
std::vector<std::string> outputs(const DeployFiles &files) {
  std::vector<std::string> texts;
  for (const output::OutputPath &path : files.output_paths()) {
    texts.push_back(path.text());
  }
  return texts;
}

// The report with the temporary root shown as <site>.
std::string report(const TempTree &site, const DeployError &error) {
  std::string text = diagnostics::render_report(error, false);
  // Each round searches from the start again. The loop ends because the replacement does not
  // contain the root's path.
  for (std::size_t at; (at = text.find(site.root().native())) != std::string::npos;) {
    text.replace(at, site.root().native().size(), "<site>");
  }
  return text;
}

TEST(DeployFiles, CollectsEveryFileInPathOrder) {
  TempTree site;
  // This pair shows that paths are ordered by component: the folder a comes before a.txt. Plain
  // byte order would turn them round, since '.' (0x2E) sorts before '/' (0x2F).
  site.file("deploy/a.txt", "1");
  site.file("deploy/a/b.txt", "2");
  site.file("deploy/.well-known/security.txt", "3");
  site.file("deploy/.zarvo-output", "4");
  site.file("deploy/__zarvo/x", "5");
  site.file("deploy/logo.png.license", "6");
  // Has no file to contribute, so it must not appear in the expected list.
  site.folder("deploy/empty");
  const auto files = collect_deploy_files(site / "deploy");
  ASSERT_TRUE(files);
  EXPECT_EQ(outputs(*files),
            (std::vector<std::string>{".well-known/security.txt", ".zarvo-output", "__zarvo/x",
                                      "a/b.txt", "a.txt", "logo.png.license"}));
  // Index 3 is a/b.txt in the list above; its source is the path in the deploy folder, not the
  // output path.
  EXPECT_EQ(files->copied_file_source(files->output_paths()[3]), site / "deploy/a/b.txt");
}

TEST(DeployFiles, NoFolderIsAnEmptySet) {
  TempTree site;
  const auto files = collect_deploy_files(site / "deploy");
  ASSERT_TRUE(files);
  EXPECT_TRUE(files->output_paths().empty());
}

TEST(DeployFiles, Refusals) {
  const std::string refusal =
      "output paths must be non-empty relative paths with portable filename components";
  // Reports are compared whole, so a stray cause or help line would fail a case too. The link
  // named self points at its own folder, where a walk that followed links would go round in
  // circles. CON is a device name on Windows, and names with a final dot or a colon are not
  // portable to it either, though Linux accepts them. A backslash is an ordinary filename
  // character on Linux, which is why such a file can be made here.
  struct Case {
    std::function<void(TempTree &)> prepare;
    std::string report;
  } cases[] = {
      {[](TempTree &t) { t.file("deploy", "x"); },
       "deployment path <site>/deploy is not a directory"},
      {[](TempTree &t) { t.link("deploy", t.folder("elsewhere")); },
       "deployment path <site>/deploy is a symbolic link"},
      {[](TempTree &t) { t.link("deploy/a/self", "."); },
       "deployment path <site>/deploy/a/self is a symbolic link"},
      {[](TempTree &t) { t.link("deploy/robots.txt", "/etc/hostname"); },
       "deployment path <site>/deploy/robots.txt is a symbolic link"},
      {[](TempTree &t) { ::mkfifo((t.folder("deploy") / "pipe").c_str(), 0600); },
       "deployment path <site>/deploy/pipe is not a regular file or directory"},
      {[](TempTree &t) { t.file("deploy/x/CON.txt"); },
       "deployment file <site>/deploy/x/CON.txt would be published to invalid output path "
       "x/CON.txt: " +
           refusal},
      {[](TempTree &t) { t.file("deploy/notes."); },
       "deployment file <site>/deploy/notes. would be published to invalid output path notes.: " +
           refusal},
      {[](TempTree &t) { t.file("deploy/a:b"); },
       "deployment file <site>/deploy/a:b would be published to invalid output path a:b: " +
           refusal},
      {[](TempTree &t) { t.file("deploy/a\\b"); },
       "deployment path <site>/deploy/a\\b must use UTF-8 components and must not contain "
       "backslashes"},
      {[](TempTree &t) { t.file("deploy/\xff.txt"); },
       "deployment path <site>/deploy/\uFFFD.txt must use UTF-8 components and must not "
       "contain backslashes"},
  };
  for (const Case &c : cases) {
    TempTree site;
    c.prepare(site);
    const auto files = collect_deploy_files(site / "deploy");
    // Streams the expected report so that a case wrongly accepted can be told from the others.
    ASSERT_FALSE(files) << c.report;
    EXPECT_EQ(report(site, files.error()), c.report);
    EXPECT_EQ(files.error().code(), std::nullopt);
  }
}

// Root reads every folder, so these two are built here rather than met.
TEST(DeployFiles, WalkAndInspectFailuresShowTheirCause) {
  const auto denied = std::make_error_code(std::errc::permission_denied);
  // The outer error names the deploy folder and the walk error the entry that failed, so the
  // report has to show both paths.
  const DeployError walk(
      DeployError::Walk{"deploy", files::WalkError::io("deploy/locked", denied)});
  EXPECT_EQ(
      diagnostics::render_report(walk, false),
      "could not walk deployment directory deploy\n"
      "  caused by: IO error for operation on deploy/locked: Permission denied (os error 13)");
  const DeployError inspect(DeployError::Inspect{"deploy", diagnostics::SystemError(denied)});
  EXPECT_EQ(diagnostics::render_report(inspect, false),
            "could not inspect deployment directory deploy\n"
            "  caused by: Permission denied (os error 13)");
  // In the debug form the system error is a nested value with its number and text, while the
  // report above joins the two in one line.
  EXPECT_EQ(
      debug_form(inspect),
      "Inspect { path: \"deploy\", source: Os { code: 13, message: \"Permission denied\" } }");
}

} // namespace
} // namespace zarvo::deploy
