#include "src/output/publish.h"

#include "src/diagnostics/report.h"
#include "src/output/detail/publish_ops.h"
#include "src/output/marker.h"
#include "src/site/files/test_tree.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace zarvo::output {
namespace {

namespace fs = std::filesystem;
using errors::OutputError;
using site::testing::TempTree;

OutputPath path_of(const char *text) {
  return *validate_output_path(text);
}

// A copied set over a map, as the deployment files keep theirs.
class MapSet final : public CopiedFileSet {
public:
  void add(const char *output, fs::path source) {
    sources_.insert_or_assign(path_of(output), std::move(source));
    paths_.clear();
    for (const auto &[path, source] : sources_) {
      paths_.push_back(path);
    }
  }
  const std::vector<OutputPath> &copied_file_output_paths() const override { return paths_; }
  const fs::path &copied_file_source(const OutputPath &path) const override {
    return find_copied_file_source(
        sources_, path, [](const fs::path &p) -> const fs::path & { return p; }, "listed");
  }

private:
  std::map<OutputPath, fs::path, PathOrder> sources_;
  std::vector<OutputPath> paths_;
};

std::string read(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The entries of a folder, as "name" or "name/" for folders, sorted.
std::vector<std::string> entries(const fs::path &dir) {
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().native() + (entry.is_directory() ? "/" : ""));
  }
  std::ranges::sort(names);
  return names;
}

class Publish : public ::testing::Test {
protected:
  TempTree site;
  MapSet assets, deploy, licenses;
  OutputPath output_dir = path_of("public");

  Publish() {
    assets.add("assets/app.css", site.file("content/assets/app.css", "body{}"));
    deploy.add("CNAME", site.file("deploy/CNAME", "example.org"));
  }

  fs::path out() const { return site / "public"; }

  std::vector<RenderedDocument> documents(const char *text = "<p>new</p>") const {
    std::vector<RenderedDocument> list;
    list.push_back({path_of("index.html"), text});
    list.push_back({path_of("guide/intro.html"), "<p>intro</p>"});
    return list;
  }

  std::expected<void, OutputError> publish(PublishSwitches switches,
                                           const char *text = "<p>new</p>") {
    return publish_output_directory(site.root(), output_dir, switches, documents(text),
                                    {assets, deploy, licenses});
  }

  std::expected<void, OutputError> publish_with(const detail::PublishOps &ops) {
    return detail::publish_with(ops, site.root(), output_dir, {}, documents(),
                                {assets, deploy, licenses});
  }

  void managed_output(const char *index = "<p>old</p>") {
    site.file("public/.zarvo-output", marker_content);
    site.file("public/index.html", index);
    site.file("public/stale.html", "stale");
  }

  std::string report(const OutputError &error) const {
    std::string text = diagnostics::render_report(error, false);
    const std::string root = site.root().native();
    for (std::size_t at; (at = text.find(root)) != std::string::npos;) {
      text.replace(at, root.size(), "<site>");
    }
    return text;
  }
};

TEST_F(Publish, FirstFullBuildStagesEverythingWithTheMarkerAndLeavesNoSibling) {
  ASSERT_TRUE(publish({}));
  EXPECT_EQ(entries(out()), (std::vector<std::string>{".zarvo-output", "CNAME", "assets/", "guide/",
                                                      "index.html"}));
  EXPECT_EQ(read(out() / ".zarvo-output"), "zarvo-output-v1\n");
  EXPECT_EQ(read(out() / "assets/app.css"), "body{}");
  EXPECT_EQ(read(out() / "guide/intro.html"), "<p>intro</p>");
  EXPECT_EQ(entries(site.root()), (std::vector<std::string>{"content/", "deploy/", "public/"}));
}

TEST_F(Publish, FullBuildReplacesAManagedFolderWholeAndRemovesTheBackup) {
  managed_output();
  ASSERT_TRUE(publish({}));
  EXPECT_EQ(read(out() / "index.html"), "<p>new</p>");
  EXPECT_FALSE(fs::exists(out() / "stale.html"));
  EXPECT_EQ(entries(site.root()), (std::vector<std::string>{"content/", "deploy/", "public/"}));
}

TEST_F(Publish, OwnershipDecidesWhoMayWrite) {
  struct Case {
    const char *name;
    std::function<void(TempTree &)> prepare;
    // Outcome for quick, full, full with --clean-output: "" for success.
    std::array<std::string, 3> outcome;
  };
  const std::string unmanaged =
      "refusing to replace unmanaged output directory <site>/public\n"
      "  help: run a full build with --clean-output to adopt and replace this directory";
  const std::string invalid =
      "output directory <site>/public has an unrecognized ownership marker "
      "<site>/public/.zarvo-output\n"
      "  help: run a full build with --clean-output to explicitly replace this directory";
  const std::string not_utf8 =
      "could not write output <site>/public/.zarvo-output\n"
      "  caused by: Invalid or incomplete multibyte or wide character (os error 84)";
  const std::string not_folder = "output path <site>/public is not a directory";
  const std::string link = "output path <site>/public is a symbolic link";
  const Case cases[] = {
      {"empty folder", [](TempTree &t) { t.folder("public"); }, {"", "", ""}},
      {"foreign files",
       [](TempTree &t) { t.file("public/notes.txt", "mine"); },
       {unmanaged, unmanaged, ""}},
      {"marker without line feed",
       [](TempTree &t) { t.file("public/.zarvo-output", "zarvo-output-v1"); },
       {invalid, invalid, ""}},
      {"later marker",
       [](TempTree &t) { t.file("public/.zarvo-output", "zarvo-output-v2\n"); },
       {invalid, invalid, ""}},
      {"marker folder",
       [](TempTree &t) { t.folder("public/.zarvo-output"); },
       {invalid, invalid, ""}},
      {"marker not UTF-8",
       [](TempTree &t) { t.file("public/.zarvo-output", "\xff\n"); },
       {not_utf8, not_utf8, not_utf8}},
      {"a file", [](TempTree &t) { t.file("public", "x"); }, {not_folder, not_folder, not_folder}},
      {"a link", [](TempTree &t) { t.link("public", t.folder("elsewhere")); }, {link, link, link}},
  };
  for (const Case &c : cases) {
    for (int run = 0; run < 3; ++run) {
      SCOPED_TRACE(std::string(c.name) + ", run " + std::to_string(run));
      TempTree fresh;
      c.prepare(fresh);
      MapSet none;
      std::vector<RenderedDocument> docs;
      docs.push_back({path_of("index.html"), "x"});
      const auto result = publish_output_directory(fresh.root(), output_dir, {run == 0, run == 2},
                                                   std::move(docs), {none, none, none});
      const std::string &expected = c.outcome[run];
      std::string got;
      if (!result) {
        got = diagnostics::render_report(result.error(), false);
        for (std::size_t at; (at = got.find(fresh.root().native())) != std::string::npos;) {
          got.replace(at, fresh.root().native().size(), "<site>");
        }
      }
      EXPECT_EQ(got, expected);
      if (expected.empty()) {
        EXPECT_EQ(read(fresh / "public/.zarvo-output"), "zarvo-output-v1\n");
        EXPECT_EQ(read(fresh / "public/index.html"), "x");
      }
    }
  }
}

TEST_F(Publish, AdoptionRemovesTheForeignFiles) {
  site.file("public/notes.txt", "mine");
  ASSERT_TRUE(publish({.clean_output = true}));
  EXPECT_FALSE(fs::exists(out() / "notes.txt"));
}

TEST_F(Publish, LinksOnTheWayAreRefused) {
  site.folder("real");
  site.link("build", site / "real");
  output_dir = path_of("build/site");
  const auto ancestor = publish({});
  ASSERT_FALSE(ancestor);
  EXPECT_EQ(report(ancestor.error()), "output path ancestor <site>/build is a symbolic link");

  output_dir = path_of("public");
  managed_output();
  site.link("public/assets", site / "real");
  const auto target = publish({.quick = true});
  ASSERT_FALSE(target);
  EXPECT_EQ(report(target.error()), "output target <site>/public/assets is a symbolic link");
  EXPECT_TRUE(fs::is_empty(site / "real")) << "nothing written through the link";
}

TEST_F(Publish, ReservedCopiedPathsAreRefusedBeforeAnythingIsWritten) {
  for (const char *reserved : {".zarvo-output", "__zarvo/x"}) {
    MapSet sneaky;
    sneaky.add(reserved, site.file("deploy/x", "x"));
    const auto result = publish_output_directory(site.root(), output_dir, {}, documents(),
                                                 {assets, sneaky, licenses});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(),
              std::string("output path ") + reserved + " is reserved for Zarvo internal use");
    EXPECT_FALSE(fs::exists(out()));
  }
}

TEST_F(Publish, QuickBuildCopiesOnlyNewerSourcesAndDeletesNothing) {
  managed_output();
  const fs::path copied = out() / "assets/app.css";
  site.file("public/assets/app.css", "old copy");
  const auto source_time = fs::last_write_time(site / "content/assets/app.css");
  fs::last_write_time(copied, source_time);
  ASSERT_TRUE(publish({.quick = true}));
  EXPECT_EQ(read(copied), "old copy") << "as old as its source: left alone";
  EXPECT_EQ(read(out() / "CNAME"), "example.org") << "missing: copied";
  EXPECT_EQ(read(out() / "index.html"), "<p>new</p>");
  EXPECT_TRUE(fs::exists(out() / "stale.html"));

  fs::last_write_time(site / "content/assets/app.css", source_time + std::chrono::seconds(5));
  ASSERT_TRUE(publish({.quick = true}));
  EXPECT_EQ(read(copied), "body{}") << "newer source: copied";
}

TEST_F(Publish, QuickBuildOfAFreshFolderWritesTheMarkerFirst) {
  ASSERT_TRUE(publish({.quick = true}));
  EXPECT_EQ(read(out() / ".zarvo-output"), "zarvo-output-v1\n");
  EXPECT_EQ(read(out() / "CNAME"), "example.org");
}

TEST_F(Publish, FailedCopyLeavesThePreviousOutputAndNoStaging) {
  managed_output();
  assets.add("assets/gone.png", site / "content/assets/gone.png");
  const auto result = publish({});
  ASSERT_FALSE(result);
  EXPECT_TRUE(std::holds_alternative<OutputError::Copy>(result.error().variant()));
  EXPECT_EQ(read(out() / "index.html"), "<p>old</p>");
  EXPECT_EQ(entries(site.root()), (std::vector<std::string>{"content/", "deploy/", "public/"}));
}

TEST_F(Publish, StagingNamesRunOut) {
  // The process's counter has not gone far in this test program.
  const std::string pid = std::to_string(::getpid());
  for (int n = 0; n < 300; ++n) {
    site.folder(".public.zarvo-staging-" + pid + "-" + std::to_string(n));
  }
  const auto result = publish({});
  ASSERT_FALSE(result);
  EXPECT_EQ(report(result.error()), "could not write output <site>\n"
                                    "  caused by: could not create staging directory");
}

// Renames and removals that fail on demand.
class FailingOps final : public detail::PublishOps {
public:
  int fail_rename_from = -1; // the index of the first rename to fail
  int renames_failing = 0;
  bool fail_removal_of_backup = false;
  mutable int renames = 0;

  std::error_code rename(const fs::path &from, const fs::path &to) const override {
    const int index = renames++;
    if (index >= fail_rename_from && index < fail_rename_from + renames_failing) {
      return std::make_error_code(std::errc::device_or_resource_busy);
    }
    return PublishOps::rename(from, to);
  }
  std::error_code remove_tree(const fs::path &dir) const override {
    if (fail_removal_of_backup && dir.filename().native().find("previous") != std::string::npos) {
      return std::make_error_code(std::errc::permission_denied);
    }
    return PublishOps::remove_tree(dir);
  }
};

std::vector<std::string> siblings(const fs::path &root, std::string_view kind) {
  std::vector<std::string> found;
  for (const std::string &name : entries(root)) {
    if (name.find(kind) != std::string::npos) {
      found.push_back(name);
    }
  }
  return found;
}

TEST_F(Publish, SwapFailuresKeepThePreviousOutput) {
  struct Case {
    int fail_from, failing;
    bool fail_backup_removal;
    const char *variant;
    const char *index_at_out; // nullptr: no folder at out
    std::size_t backups;
  } cases[] = {
      {0, 1, false, "Io", "<p>old</p>", 0}, // moving the previous output aside
      {1, 1, false, "Io", "<p>old</p>", 0}, // moving the staging in; restored
      {1, 2, false, "Restore", nullptr, 1}, // ... and the restore fails too
      {-1, 0, true, "PublishedWithBackup", "<p>new</p>", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.variant);
    TempTree fresh;
    MapSet none;
    fresh.file("public/.zarvo-output", marker_content);
    fresh.file("public/index.html", "<p>old</p>");
    FailingOps ops;
    ops.fail_rename_from = c.fail_from;
    ops.renames_failing = c.failing;
    ops.fail_removal_of_backup = c.fail_backup_removal;
    std::vector<RenderedDocument> docs;
    docs.push_back({path_of("index.html"), "<p>new</p>"});
    const auto result = detail::publish_with(ops, fresh.root(), output_dir, {}, std::move(docs),
                                             {none, none, none});
    ASSERT_FALSE(result);
    const std::string debug = errors::debug_form(result.error());
    EXPECT_TRUE(debug.starts_with(c.variant)) << debug;
    if (c.index_at_out) {
      EXPECT_EQ(read(fresh / "public/index.html"), c.index_at_out);
    } else {
      EXPECT_FALSE(fs::exists(fresh / "public"));
    }
    const auto backups = siblings(fresh.root(), ".zarvo-previous-");
    ASSERT_EQ(backups.size(), c.backups);
    if (c.backups && !c.index_at_out) {
      EXPECT_EQ(read(fresh / backups.front() / "index.html"), "<p>old</p>");
    }
    EXPECT_TRUE(siblings(fresh.root(), ".zarvo-staging-").empty());
  }
}

// Stops the process at one moment of the swap, as a crash would.
class CrashingOps final : public detail::PublishOps {
public:
  explicit CrashingOps(detail::PublishStep at) : at_(at) {}
  void reached(detail::PublishStep step) const override {
    if (step == at_) {
      ::_exit(7);
    }
  }

private:
  detail::PublishStep at_;
};

TEST_F(Publish, ACrashBetweenStepsNeverLosesThePreviousOutput) {
  using detail::PublishStep;
  for (const PublishStep step :
       {PublishStep::staged, PublishStep::previous_aside, PublishStep::swapped}) {
    TempTree fresh;
    fresh.file("public/.zarvo-output", marker_content);
    fresh.file("public/index.html", "<p>old</p>");
    MapSet none;
    EXPECT_EXIT(
        {
          std::vector<RenderedDocument> docs;
          docs.push_back({path_of("index.html"), "<p>new</p>"});
          (void)detail::publish_with(CrashingOps(step), fresh.root(), output_dir, {},
                                     std::move(docs), {none, none, none});
        },
        ::testing::ExitedWithCode(7), "");
    // The previous site is at its place or under its backup name; the new
    // one is at its place only once the swap happened.
    const auto backups = siblings(fresh.root(), ".zarvo-previous-");
    const bool at_out = fs::exists(fresh / "public/index.html");
    if (step == PublishStep::swapped) {
      EXPECT_EQ(read(fresh / "public/index.html"), "<p>new</p>");
      ASSERT_EQ(backups.size(), 1u);
    } else if (at_out) {
      EXPECT_EQ(read(fresh / "public/index.html"), "<p>old</p>");
    } else {
      ASSERT_EQ(backups.size(), 1u);
      EXPECT_EQ(read(fresh / backups.front() / "index.html"), "<p>old</p>");
    }
    // The next build publishes over whatever the crash left.
    std::vector<RenderedDocument> docs;
    docs.push_back({path_of("index.html"), "<p>next</p>"});
    ASSERT_TRUE(publish_output_directory(fresh.root(), output_dir, {}, std::move(docs),
                                         {none, none, none}));
    EXPECT_EQ(read(fresh / "public/index.html"), "<p>next</p>");
  }
}

} // namespace
} // namespace zarvo::output
