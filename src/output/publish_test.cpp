#include "src/output/publish.h"

#include "src/diagnostics/report.h"
#include "src/files/testing/test_tree.h"
#include "src/output/detail/descriptor.h"
#include "src/output/detail/publish_ops.h"
#include "src/output/marker.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

namespace zarvo::output {
namespace {

namespace fs = std::filesystem;
using errors::OutputError;
using files::testing::TempTree;

OutputPath path_of(const char *text) {
  return *validate_output_path(text);
}

struct Switches {
  bool quick = false;
  bool clean_output = false;
};

// The plan of a build that makes these documents and copies these sets.
OutputPlan plan_of(const std::vector<RenderedDocument> &documents, const CopiedSets &sets) {
  OutputPlan::Paths paths;
  for (const RenderedDocument &document : documents) {
    paths.insert(share_output_path(document.path));
  }
  for (const CopiedFileSet *set : {&sets.assets, &sets.deploy, &sets.licenses}) {
    for (const OutputPath &path : set->copied_file_output_paths()) {
      paths.insert(share_output_path(path));
    }
  }
  return OutputPlan(std::move(paths));
}

// Publishes the documents as a build does: a quick build's list in place,
// a full build's one by one into its staging output, as rendering hands
// them over.
std::expected<void, OutputError>
publish_all(const detail::PublishOps &ops, const fs::path &site_root, const OutputPath &output_dir,
            Switches switches, std::vector<RenderedDocument> documents, CopiedSets sets) {
  if (switches.quick) {
    const OutputPlan plan = plan_of(documents, sets);
    return publish_in_place(site_root, output_dir, std::move(documents), sets, plan);
  }
  StagedOutput staged(ops, site_root, output_dir, switches.clean_output, sets);
  for (const RenderedDocument &document : documents) {
    staged.add(document.path, document.bytes);
  }
  return staged.publish();
}

std::expected<void, OutputError> publish_all(const fs::path &site_root,
                                             const OutputPath &output_dir, Switches switches,
                                             std::vector<RenderedDocument> documents,
                                             CopiedSets sets) {
  static const detail::PublishOps system_ops;
  return publish_all(system_ops, site_root, output_dir, switches, std::move(documents), sets);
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

// Holds the folder or file at `path` as the build that made it does while
// it runs.
detail::Descriptor held(const fs::path &path) {
  detail::Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  EXPECT_TRUE(fd.valid() && ::flock(fd.get(), LOCK_SH) == 0) << path;
  return fd;
}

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

  std::expected<void, OutputError> publish(Switches switches, const char *text = "<p>new</p>") {
    return publish_all(site.root(), output_dir, switches, documents(text),
                       {assets, deploy, licenses});
  }

  std::expected<void, OutputError> publish_with(const detail::PublishOps &ops) {
    return publish_all(ops, site.root(), output_dir, {}, documents(), {assets, deploy, licenses});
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
  // The output folder is the last step of the way from the site root.
  const std::string link = "output path ancestor <site>/public is a symbolic link";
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
      const auto result = publish_all(fresh.root(), output_dir, {run == 0, run == 2},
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
    const auto result =
        publish_all(site.root(), output_dir, {}, documents(), {assets, sneaky, licenses});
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

// A read-only source gives a read-only copy; a quick build after an edit
// of the source must still replace it. The copy is renamed into place, so
// the file is a new one (which also shows where permission bits do not
// stop the writer, as for root), with the source's bits and no temporary
// left behind.
TEST_F(Publish, QuickBuildReplacesAReadOnlyCopy) {
  const fs::path source = site / "deploy/CNAME";
  fs::permissions(source, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ASSERT_TRUE(publish({}));
  const fs::path copied = out() / "CNAME";
  struct stat before {};
  ASSERT_EQ(::stat(copied.c_str(), &before), 0);
  ASSERT_EQ(before.st_mode & 07777, 0444u);

  fs::permissions(source, fs::perms::owner_write, fs::perm_options::add);
  site.file("deploy/CNAME", "example.com");
  fs::permissions(source, fs::perms::owner_write, fs::perm_options::remove);
  fs::last_write_time(source, fs::last_write_time(copied) + std::chrono::seconds(5));
  const auto result = publish({.quick = true});
  ASSERT_TRUE(result) << report(result.error());
  struct stat after {};
  ASSERT_EQ(::stat(copied.c_str(), &after), 0);
  EXPECT_EQ(read(copied), "example.com");
  EXPECT_NE(after.st_ino, before.st_ino) << "replaced by a rename, not written into";
  EXPECT_EQ(after.st_mode & 07777, 0444u);
  EXPECT_EQ(entries(out()), (std::vector<std::string>{".zarvo-output", "CNAME", "assets/", "guide/",
                                                      "index.html"}));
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

// Documents go into the staging folder while rendering goes on. What a
// build that stops before publish() (a render failure after some
// documents) leaves is what it found; a failure met while documents came
// is kept, ends the writing, and only publish() reports it: the first one,
// in the order of a publication that had every document at once.
TEST_F(Publish, AStagedOutputReportsItsFirstFailureOnlyWhenPublished) {
  struct Case {
    const char *name;
    std::function<void(TempTree &, MapSet &)> prepare;
    std::vector<const char *> documents;
    const char *reported; // by publish(); nullptr: publishes
  };
  const Case cases[] = {
      {"managed output",
       [](TempTree &t, MapSet &) { t.file("public/.zarvo-output", marker_content); },
       {"index.html", "guide/intro.html"},
       nullptr},
      {"unmanaged output",
       [](TempTree &t, MapSet &) { t.file("public/notes.txt", "mine"); },
       {"index.html"},
       "UnmanagedOutput"},
      {"no document, unmanaged output",
       [](TempTree &t, MapSet &) { t.file("public/notes.txt", "mine"); },
       {},
       "UnmanagedOutput"},
      {"a copy fails before any document is written",
       [](TempTree &t, MapSet &copied) { copied.add("gone.png", t / "gone.png"); },
       {"index.html", "index.html/x.html"},
       "Copy"},
      {"a FIFO swapped in for a copied file fails at once",
       [](TempTree &t, MapSet &copied) {
         ::mkfifo((t / "pipe.png").c_str(), 0600);
         copied.add("pipe.png", t / "pipe.png");
       },
       {"index.html"},
       "Copy"},
      {"a document fails, and a later one would too",
       [](TempTree &, MapSet &) {},
       {"a", "a/b.html", "c.html", "c.html/d.html"},
       "Io"},
  };
  for (const Case &c : cases) {
    for (const bool published : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (published ? ", published" : ", dropped"));
      TempTree fresh;
      MapSet copied, none;
      c.prepare(fresh, copied);
      const std::vector<std::string> before = entries(fresh.root());
      std::optional<std::expected<void, OutputError>> result;
      {
        StagedOutput staged(fresh.root(), output_dir, false, {copied, none, none});
        for (const char *document : c.documents) {
          staged.add(path_of(document), std::string("<p>") + document + "</p>");
        }
        if (published) {
          result = staged.publish();
        }
      }
      if (!published || c.reported) {
        EXPECT_EQ(entries(fresh.root()), before) << "nothing published, no staging folder left";
        EXPECT_FALSE(fs::exists(fresh / "public/index.html"));
      }
      if (!published) {
        continue;
      }
      if (!c.reported) {
        ASSERT_TRUE(*result) << report(result->error());
        EXPECT_EQ(read(fresh / "public/guide/intro.html"), "<p>guide/intro.html</p>");
        continue;
      }
      ASSERT_FALSE(*result);
      const std::string debug = errors::debug_form(result->error());
      EXPECT_TRUE(debug.starts_with(c.reported)) << debug;
      EXPECT_EQ(debug.find("c.html"), std::string::npos) << "the first failure: " << debug;
    }
  }
}

// Documents are written in runs of several megabytes. A build larger than
// one run publishes every document whole; a failure in a later run is
// still the one reported, and still publishes nothing.
TEST_F(Publish, DocumentsBeyondOneRunArePublishedWhole) {
  const std::size_t size = std::size_t{1} << 20;
  for (const bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "a document of the second run fails" : "all written");
    TempTree fresh;
    MapSet none;
    std::optional<std::expected<void, OutputError>> result;
    {
      StagedOutput staged(fresh.root(), output_dir, false, {none, none, none});
      staged.add(path_of("a"), "a file");
      for (int n = 0; n < 20; ++n) {
        staged.add(path_of(("big/" + std::to_string(n) + ".html").c_str()),
                   std::string(size, static_cast<char>('A' + n % 26)));
      }
      if (failing) {
        staged.add(path_of("a/b.html"), "under a file");
      }
      result = staged.publish();
    }
    if (failing) {
      ASSERT_FALSE(*result);
      const std::string debug = errors::debug_form(result->error());
      EXPECT_TRUE(debug.starts_with("Io")) << debug;
      EXPECT_NE(debug.find("/a\""), std::string::npos) << "the folder a/b.html needs: " << debug;
      EXPECT_FALSE(fs::exists(fresh / "public"));
      continue;
    }
    ASSERT_TRUE(*result) << report(result->error());
    for (int n = 0; n < 20; ++n) {
      const std::string text = read(fresh / ("public/big/" + std::to_string(n) + ".html"));
      ASSERT_EQ(text.size(), size) << n;
      EXPECT_EQ(text.front(), static_cast<char>('A' + n % 26)) << n;
    }
  }
}

// Staging names run out only while the builds that made the folders run:
// once those have ended, their folders are leftovers that go.
TEST_F(Publish, StagingNamesRunOutWhileTheirBuildsRun) {
  // The process's counter has not gone far in this test program.
  const std::string pid = std::to_string(::getpid());
  std::vector<detail::Descriptor> holds;
  for (int n = 0; n < 300; ++n) {
    holds.push_back(held(site.folder(".public.zarvo-staging-" + pid + "-" + std::to_string(n))));
  }
  const auto result = publish({});
  ASSERT_FALSE(result);
  EXPECT_EQ(report(result.error()), "could not write output <site>\n"
                                    "  caused by: could not create staging directory");

  holds.clear();
  ASSERT_TRUE(publish({}));
  EXPECT_EQ(entries(site.root()), (std::vector<std::string>{"content/", "deploy/", "public/"}));
}

// Exchanges refused, renames and removals that fail on demand.
class FailingOps final : public detail::PublishOps {
public:
  bool refuse_exchange = true;
  int fail_rename_from = -1; // the index of the first rename to fail
  int renames_failing = 0;
  bool fail_removal_of_previous = false; // of the folder holding "<p>old</p>"
  mutable int renames = 0;

  std::error_code rename(const fs::path &from, const fs::path &to) const override {
    const int index = renames++;
    if (index >= fail_rename_from && index < fail_rename_from + renames_failing) {
      return std::make_error_code(std::errc::device_or_resource_busy);
    }
    return PublishOps::rename(from, to);
  }
  std::error_code exchange(const fs::path &a, const fs::path &b) const override {
    if (refuse_exchange) {
      return std::make_error_code(std::errc::invalid_argument);
    }
    return PublishOps::exchange(a, b);
  }
  std::error_code remove_tree(const fs::path &dir) const override {
    if (fail_removal_of_previous && read(dir / "index.html") == "<p>old</p>") {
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
    bool exchange;
    int fail_from, failing;
    bool fail_previous_removal;
    const char *variant;
    const char *index_at_out; // nullptr: no folder at out
    const char *leftover;     // the kind of folder left beside out, holding the old site
  } cases[] = {
      {false, 0, 1, false, "Io", "<p>old</p>", nullptr}, // moving the previous output aside
      {false, 1, 1, false, "Io", "<p>old</p>", nullptr}, // moving the staging in; restored
      {false, 1, 2, false, "Restore", nullptr, ".zarvo-previous-"}, // ... restore fails too
      {false, -1, 0, true, "PublishedWithBackup", "<p>new</p>", ".zarvo-previous-"},
      {true, -1, 0, true, "PublishedWithBackup", "<p>new</p>", ".zarvo-staging-"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.variant) + (c.exchange ? ", exchange" : ", renames"));
    TempTree fresh;
    MapSet none;
    fresh.file("public/.zarvo-output", marker_content);
    fresh.file("public/index.html", "<p>old</p>");
    FailingOps ops;
    ops.refuse_exchange = !c.exchange;
    ops.fail_rename_from = c.fail_from;
    ops.renames_failing = c.failing;
    ops.fail_removal_of_previous = c.fail_previous_removal;
    std::vector<RenderedDocument> docs;
    docs.push_back({path_of("index.html"), "<p>new</p>"});
    const auto result =
        publish_all(ops, fresh.root(), output_dir, {}, std::move(docs), {none, none, none});
    ASSERT_FALSE(result);
    const std::string debug = errors::debug_form(result.error());
    EXPECT_TRUE(debug.starts_with(c.variant)) << debug;
    if (c.index_at_out) {
      EXPECT_EQ(read(fresh / "public/index.html"), c.index_at_out);
    } else {
      EXPECT_FALSE(fs::exists(fresh / "public"));
    }
    const auto left = siblings(fresh.root(), ".zarvo-");
    ASSERT_EQ(left.size(), c.leftover ? 1u : 0u) << ::testing::PrintToString(left);
    if (c.leftover) {
      EXPECT_NE(left.front().find(c.leftover), std::string::npos) << left.front();
      EXPECT_EQ(read(fresh / left.front() / "index.html"), "<p>old</p>");
      if (c.variant == std::string_view("PublishedWithBackup")) {
        EXPECT_NE(debug.find(left.front().substr(0, left.front().size() - 1)), std::string::npos)
            << "the error names the folder left behind: " << debug;
      }
    }
  }
}

// Records the swap's calls, and whether the output folder existed at every
// step and every call.
class WatchingOps final : public detail::PublishOps {
public:
  explicit WatchingOps(fs::path out) : out_(std::move(out)) {}
  mutable std::vector<std::string> calls;
  mutable bool output_always_there = true;

  std::error_code rename(const fs::path &from, const fs::path &to) const override {
    look("rename");
    return PublishOps::rename(from, to);
  }
  std::error_code exchange(const fs::path &a, const fs::path &b) const override {
    look("exchange");
    const auto error = PublishOps::exchange(a, b);
    calls.back() += error ? " refused" : "";
    return error;
  }
  void reached(detail::PublishStep) const override { look("step"); }

private:
  void look(const char *call) const {
    calls.emplace_back(call);
    output_always_there = output_always_there && fs::exists(out_ / "index.html");
  }
  fs::path out_;
};

TEST_F(Publish, TheExchangeKeepsAnOutputFolderInPlaceThroughout) {
  managed_output();
  WatchingOps ops(out());
  ASSERT_TRUE(publish_with(ops));
  EXPECT_EQ(read(out() / "index.html"), "<p>new</p>");
  EXPECT_EQ(entries(site.root()), (std::vector<std::string>{"content/", "deploy/", "public/"}));
  if (ops.calls.at(1) == "exchange refused") {
    GTEST_SKIP() << "this file system refuses to exchange folders";
  }
  EXPECT_EQ(ops.calls, (std::vector<std::string>{"step", "exchange", "step"}));
  EXPECT_TRUE(ops.output_always_there);
}

// Stops the process at one moment of the swap, as a crash would.
class CrashingOps final : public detail::PublishOps {
public:
  CrashingOps(detail::PublishStep at, bool exchange) : at_(at), exchange_(exchange) {}
  void reached(detail::PublishStep step) const override {
    if (step == at_) {
      ::_exit(7);
    }
  }
  std::error_code exchange(const fs::path &a, const fs::path &b) const override {
    return exchange_ ? PublishOps::exchange(a, b)
                     : std::make_error_code(std::errc::invalid_argument);
  }

private:
  detail::PublishStep at_;
  bool exchange_;
};

TEST_F(Publish, ACrashBetweenStepsNeverLosesThePreviousOutputAndTheNextBuildClearsUp) {
  using detail::PublishStep;
  const std::pair<PublishStep, bool> crashes[] = {
      {PublishStep::staged, true},   {PublishStep::swapped, true},
      {PublishStep::staged, false},  {PublishStep::previous_aside, false},
      {PublishStep::swapped, false},
  };
  for (const auto &[step, exchange] : crashes) {
    SCOPED_TRACE(std::to_string(static_cast<int>(step)) + (exchange ? ", exchange" : ", renames"));
    TempTree fresh;
    fresh.file("public/.zarvo-output", marker_content);
    fresh.file("public/index.html", "<p>old</p>");
    MapSet none;
    EXPECT_EXIT(
        {
          std::vector<RenderedDocument> docs;
          docs.push_back({path_of("index.html"), "<p>new</p>"});
          (void)publish_all(CrashingOps(step, exchange), fresh.root(), output_dir, {},
                            std::move(docs), {none, none, none});
        },
        ::testing::ExitedWithCode(7), "");
    // The previous site is at its place or beside it; the new one is at its
    // place only once the swap happened.
    const auto left = siblings(fresh.root(), ".zarvo-");
    const bool at_out = fs::exists(fresh / "public/index.html");
    if (step == PublishStep::swapped) {
      EXPECT_EQ(read(fresh / "public/index.html"), "<p>new</p>");
    } else if (at_out) {
      EXPECT_EQ(read(fresh / "public/index.html"), "<p>old</p>");
    }
    if (step != PublishStep::staged) {
      EXPECT_TRUE(std::ranges::any_of(left, [&](const std::string &name) {
        return read(fresh / name / "index.html") == "<p>old</p>";
      })) << ::testing::PrintToString(left);
    }
    // The next build publishes over whatever the crash left, and removes
    // it: the crashed process no longer runs.
    std::vector<RenderedDocument> docs;
    docs.push_back({path_of("index.html"), "<p>next</p>"});
    ASSERT_TRUE(publish_all(fresh.root(), output_dir, {}, std::move(docs), {none, none, none}));
    EXPECT_EQ(read(fresh / "public/index.html"), "<p>next</p>");
    EXPECT_EQ(entries(fresh.root()), std::vector<std::string>{"public/"});
  }
}

// The identifier of a process that has ended: a child that exited and was
// reaped. Identifiers are handed out in turn, so it is not reused soon.
pid_t ended_process() {
  const pid_t child = ::fork();
  if (child == 0) {
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// What a killed build left beside the output folder goes once no running
// build holds it, whatever process id its name carries: one that has
// ended, one that another process has now, or 1, which names the first
// process of every PID namespace. A backup goes only when the site is safe
// without it.
TEST_F(Publish, LeftoversOfKilledBuildsGoOnlyWhenTheSiteIsSafe) {
  const std::string dead = std::to_string(ended_process());
  const std::string alive = std::to_string(::getpid());
  const std::vector<std::string> abandoned_staging = {
      ".public.zarvo-staging-" + dead + "-3",
      ".public.zarvo-staging-" + alive + "-5",
      ".public.zarvo-staging-1-0",
  };
  const std::string abandoned_backup = ".public.zarvo-previous-1-4";
  const std::vector<std::string> held_by_builds = {
      ".public.zarvo-staging-" + alive + "-7",
      ".public.zarvo-previous-" + alive + "-8",
      ".public.zarvo-staging-1-1",
  };
  const std::vector<std::string> named_otherwise = {
      ".site.zarvo-staging-" + dead + "-1",
      ".public.zarvo-staging-" + dead,
      ".public.zarvo-staging-x-1",
      ".public.zarvo-staging-" + dead + "-1x",
      ".public.zarvo-previous--" + dead + "-1",
      ".publicity.zarvo-staging-" + dead + "-1",
      "public.zarvo-staging-" + dead + "-1",
  };
  struct Case {
    const char *name;
    std::function<void(TempTree &)> output;
    bool clean_output;
    bool build_fails; // seen before staging: the failed build publishes nothing
    bool backup_kept;
  } cases[] = {
      {"complete output", [](TempTree &t) { t.file("public/.zarvo-output", marker_content); },
       false, true, false},
      {"no output folder", [](TempTree &) {}, false, true, true},
      {"adopted folder without marker", [](TempTree &t) { t.file("public/notes.txt", "x"); }, true,
       true, true},
      {"no output folder, build succeeds", [](TempTree &) {}, false, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempTree fresh;
    c.output(fresh);
    for (const std::string &name : abandoned_staging) {
      fresh.file(name + "/index.html", "<p>half</p>");
    }
    fresh.file(abandoned_backup + "/.zarvo-output", marker_content);
    fresh.file(abandoned_backup + "/index.html", "<p>old</p>");
    std::vector<detail::Descriptor> holds;
    for (const std::string &name : held_by_builds) {
      fresh.file(name + "/index.html", "x");
      holds.push_back(held(fresh / name));
    }
    for (const std::string &name : named_otherwise) {
      fresh.file(name + "/index.html", "x");
    }
    const fs::path target = fresh.folder("elsewhere");
    fresh.file("elsewhere/keep", "x");
    const std::string link = ".public.zarvo-staging-" + dead + "-9";
    fresh.link(link, target);

    MapSet copied;
    if (c.build_fails) {
      copied.add("assets/gone.png", fresh / "missing.png");
    }
    std::vector<RenderedDocument> docs;
    docs.push_back({path_of("index.html"), "<p>new</p>"});
    const auto result = publish_all(fresh.root(), output_dir, {.clean_output = c.clean_output},
                                    std::move(docs), {copied, copied, copied});
    EXPECT_EQ(result.has_value(), !c.build_fails);
    for (const std::string &name : abandoned_staging) {
      EXPECT_FALSE(fs::exists(fresh / name)) << name;
    }
    EXPECT_EQ(fs::exists(fresh / abandoned_backup / "index.html"), c.backup_kept);
    for (const auto *kept : {&held_by_builds, &named_otherwise}) {
      for (const std::string &name : *kept) {
        EXPECT_TRUE(fs::exists(fresh / name / "index.html")) << name;
      }
    }
    EXPECT_TRUE(fs::is_symlink(fresh / link));
    EXPECT_TRUE(fs::exists(fresh / "elsewhere/keep"));
  }
}

// Writes into regular files stop after `bytes` bytes, as on a full disk,
// until the end of the scope.
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // A write past the limit fails with EFBIG instead of ending the process.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit &) = delete;
  FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

// A quick build stopped part way through a document (a full disk, or the
// process killed) must leave the previous document: a cut-off one would
// carry a fresh time, and every later quick build would take it for
// current. What it wrote before stays, and no temporary is left behind.
TEST_F(Publish, QuickBuildLeavesADocumentItCouldNotWriteWholeAsItWas) {
  managed_output();
  const std::string page(10000, 'x');
  {
    const FileSizeLimit limit(4096);
    const auto result = publish({.quick = true}, page.c_str());
    ASSERT_FALSE(result);
    EXPECT_EQ(report(result.error()), "could not write output <site>/public/index.html\n"
                                      "  caused by: File too large (os error 27)");
  }
  EXPECT_EQ(read(out() / "index.html"), "<p>old</p>");
  EXPECT_EQ(entries(out()), (std::vector<std::string>{".zarvo-output", "CNAME", "assets/",
                                                      "index.html", "stale.html"}));

  ASSERT_TRUE(publish({.quick = true}, page.c_str()));
  EXPECT_EQ(read(out() / "index.html"), page);
}

// A quick build killed while it wrote a file leaves its temporary in the
// folder of temporaries. The next build removes those that no running
// build holds, whatever process id their names carry, and keeps a running
// build's and whatever is merely named alike. Earlier versions left theirs
// beside the target, held by nothing but their process id: those of ended
// processes go too, but never a file the site publishes under such a name.
TEST_F(Publish, QuickBuildRemovesTheTemporariesOfEndedBuilds) {
  managed_output();
  const std::string dead = std::to_string(ended_process());
  const std::string alive = std::to_string(::getpid());
  const std::string published = ".zarvo-copy-" + dead + "-7";
  deploy.add(published.c_str(), site.file("deploy/" + published, "published"));
  site.file("public/" + published, "published");
  const std::vector<std::string> removed = {
      "__zarvo/part-" + dead + "-3",      "__zarvo/part-1-0",
      "__zarvo/part-" + alive + "-4",     ".zarvo-copy-" + dead + "-3",
      "guide/.zarvo-copy-" + dead + "-0", "a/b/.zarvo-copy-" + dead + "-12",
  };
  const std::vector<std::string> kept = {
      "__zarvo/part-" + dead,
      "__zarvo/notes-" + dead + "-1",
      "__zarvo/part-" + dead + "-2/index.html",
      ".zarvo-copy-" + alive + "-5",
      ".zarvo-copy-" + dead,
      ".zarvo-copy-x-1",
      "zarvo-copy-" + dead + "-1",
      ".zarvo-copy-" + dead + "-1x",
      ".zarvo-copy-" + dead + "-2/index.html",
  };
  for (const std::string &name : removed) {
    site.file("public/" + name, "<p>half");
  }
  for (const std::string &name : kept) {
    site.file("public/" + name, "x");
  }
  const std::string running = "__zarvo/part-" + alive + "-6";
  detail::Descriptor hold = held(site.file("public/" + running, "<p>half"));
  const fs::path elsewhere = site.file("elsewhere/keep", "x");
  const std::vector<std::string> links = {".zarvo-copy-" + dead + "-9",
                                          "__zarvo/part-" + dead + "-9"};
  for (const std::string &link : links) {
    site.link("public/" + link, elsewhere);
  }

  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "while a build runs" : "after it ended");
    ASSERT_TRUE(publish({.quick = true}));
    for (const std::string &name : removed) {
      EXPECT_FALSE(fs::exists(out() / name)) << name;
    }
    for (const std::string &name : kept) {
      EXPECT_TRUE(fs::exists(out() / name)) << name;
    }
    EXPECT_EQ(fs::exists(out() / running), run == 0);
    EXPECT_EQ(read(out() / published), "published");
    for (const std::string &link : links) {
      EXPECT_TRUE(fs::is_symlink(out() / link)) << link;
    }
    EXPECT_EQ(read(elsewhere), "x");
    EXPECT_EQ(read(out() / "index.html"), "<p>new</p>");
    hold = detail::Descriptor();
  }
}

// A file that a full build published under a name that a temporary of an
// earlier version had is the site's own: a quick build that fails after
// its sweep (here at a source it cannot read) has not taken it away.
TEST_F(Publish, AFailedQuickBuildKeepsAPublishedFileNamedLikeAnOldTemporary) {
  const std::string name = ".zarvo-copy-" + std::to_string(ended_process()) + "-1";
  deploy.add(name.c_str(), site.file("deploy/" + name, "published"));
  ASSERT_TRUE(publish({}));
  assets.add("assets/gone.png", site / "content/assets/gone.png");
  const auto result = publish({.quick = true});
  ASSERT_FALSE(result);
  EXPECT_TRUE(std::holds_alternative<OutputError::CopyMetadata>(result.error().variant()))
      << errors::debug_form(result.error());
  EXPECT_EQ(read(out() / name), "published");
}

// A process that runs as the first process of a PID namespace of its own,
// as a build does as a container's entry point: its process id is 1 there,
// the id of a process that runs for every other build on the machine. It
// runs `make` and then waits, holding what that made, until it is killed.
class FirstProcessOfANamespace {
public:
  enum class Start { running, no_namespace, failed };

  // `make` answers whether it made everything; it may call ready() and
  // wait itself (as at a stop of the swap), or return and wait here.
  Start start(const std::function<bool()> &make) {
    int answers[2];
    int hold[2];
    if (::pipe2(answers, O_CLOEXEC) != 0 || ::pipe2(hold, O_CLOEXEC) != 0) {
      return Start::failed;
    }
    middle_ = ::fork();
    if (middle_ == 0) {
      ::close(answers[0]);
      ::close(hold[1]);
      run_middle(answers[1], hold[0], make);
    }
    ::close(answers[1]);
    ::close(hold[0]);
    hold_ = hold[1];
    char answer = 0;
    const bool read_one = ::read(answers[0], &answer, 1) == 1;
    ::close(answers[0]);
    if (read_one && answer == 'R') {
      return Start::running;
    }
    kill();
    return read_one && answer == 'N' ? Start::no_namespace : Start::failed;
  }

  // Kills it and returns once it has ended, with everything it held let go.
  void kill() {
    if (middle_ > 0) {
      ::close(hold_);
      ::waitpid(middle_, nullptr, 0);
      middle_ = -1;
    }
  }

  ~FirstProcessOfANamespace() { kill(); }

  // Called in the first process once what it holds is made; never returns.
  [[noreturn]] static void ready() {
    tell(ready_fd, 'R');
    for (;;) {
      ::pause(); // the first process of a namespace ignores every signal but SIGKILL from outside
    }
  }

private:
  static void tell(int fd, char answer) {
    while (::write(fd, &answer, 1) < 0 && errno == EINTR) {
    }
  }

  // The middle process makes the namespace, starts its first process, and
  // kills that when the test lets go of the hold pipe.
  [[noreturn]] static void run_middle(int answers, int hold, const std::function<bool()> &make) {
    if (::unshare(CLONE_NEWPID) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0) {
      tell(answers, 'N');
      ::_exit(1);
    }
    const pid_t first = ::fork();
    if (first == 0) {
      ::close(hold);
      ready_fd = answers;
      if (::getpid() == 1 && make()) {
        ready();
      }
      tell(answers, 'F');
      ::_exit(1);
    }
    ::close(answers);
    char ignored;
    while (::read(hold, &ignored, 1) < 0 && errno == EINTR) {
    }
    if (first > 0) {
      ::kill(first, SIGKILL);
      ::waitpid(first, nullptr, 0);
    }
    ::_exit(0);
  }

  static inline int ready_fd = -1;
  pid_t middle_ = -1;
  int hold_ = -1;
};

// Stops a full build once its staging folder is complete, as a kill would.
class StoppingOps final : public detail::PublishOps {
public:
  void reached(detail::PublishStep step) const override {
    if (step == detail::PublishStep::staged) {
      FirstProcessOfANamespace::ready();
    }
  }
};

// A build killed as process 1 of its PID namespace leaves a quick build's
// temporary and a full build's staging folder named for process 1. While
// it runs, another build keeps them; once it is killed, the next quick or
// full build removes them.
TEST_F(Publish, LeftoversOfABuildKilledAsTheFirstProcessOfItsNamespaceGo) {
  for (const bool quick : {true, false}) {
    SCOPED_TRACE(quick ? "then a quick build" : "then a full build");
    TempTree fresh;
    fresh.file("public/.zarvo-output", marker_content);
    fresh.file("public/index.html", "<p>old</p>");
    MapSet none;
    const auto build = [&](Switches switches) {
      std::vector<RenderedDocument> docs;
      docs.push_back({path_of("index.html"), "<p>new</p>"});
      return publish_all(fresh.root(), output_dir, switches, std::move(docs), {none, none, none});
    };
    FirstProcessOfANamespace killed;
    const auto started = killed.start([&] {
      detail::OutputTree tree(fresh / "public", false);
      auto temporaries = tree.temporaries();
      if (!temporaries) {
        return false;
      }
      auto part = (*temporaries)->create(0600);
      if (!part || ::write(part->fd.get(), "<p>ha", 5) != 5) {
        return false;
      }
      StoppingOps stopping;
      StagedOutput staged(stopping, fresh.root(), output_dir, false, {none, none, none});
      staged.add(path_of("index.html"), "<p>half</p>");
      (void)staged.publish();
      return false;
    });
    if (started == FirstProcessOfANamespace::Start::no_namespace) {
      GTEST_SKIP() << "no PID namespace can be made here (needs CAP_SYS_ADMIN or user namespaces)";
    }
    ASSERT_EQ(started, FirstProcessOfANamespace::Start::running);
    const auto leftovers = [&] {
      std::vector<std::string> found = siblings(fresh.root(), ".zarvo-staging-");
      if (fs::is_directory(fresh / "public/__zarvo")) {
        for (const std::string &name : entries(fresh / "public/__zarvo")) {
          found.push_back("public/__zarvo/" + name);
        }
      }
      return found;
    };
    const std::vector<std::string> made = leftovers();
    ASSERT_EQ(made.size(), 2u) << ::testing::PrintToString(made);
    EXPECT_TRUE(made[0].starts_with(".public.zarvo-staging-1-")) << made[0];
    EXPECT_TRUE(made[1].starts_with("public/__zarvo/part-1-")) << made[1];

    ASSERT_TRUE(build({.quick = true}));
    EXPECT_EQ(leftovers(), made) << "held by a running build";

    killed.kill();
    ASSERT_TRUE(build({.quick = quick}));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    EXPECT_EQ(read(fresh / "public/index.html"), "<p>new</p>");
  }
}

} // namespace
} // namespace zarvo::output
