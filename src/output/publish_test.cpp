#include "src/output/publish.h"

#include "src/cleanup/build_record.h"
#include "src/cleanup/ended_builds.h"
#include "src/cleanup/last_removals.h"
#include "src/cleanup/stop_signals.h"
#include "src/cleanup/testing/build_to_kill.h"
#include "src/cleanup/testing/mount_namespace.h"
#include "src/cleanup/testing/records.h"
#include "src/diagnostics/report.h"
#include "src/files/descriptor.h"
#include "src/files/testing/bounded_wait.h"
#include "src/files/testing/test_tree.h"
#include "src/files/testing/unprivileged.h"
#include "src/output/detail/publish_ops.h"
#include "src/output/detail/temporaries.h"
#include "src/output/marker.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <thread>
#include <utility>

namespace zarvo::output {
namespace {

namespace fs = std::filesystem;
using errors::OutputError;
using files::testing::read_file;
using files::testing::TempTree;

OutputPath path_of(const char *text) {
  return *validate_output_path(text);
}

struct Switches {
  bool quick = false;
  bool clean_output = false;
};

// Publishes the documents as a build does, with a record of its own that
// ends with it: a quick build's list in place, a full build's one by one
// into its staging output, as rendering hands them over. Before and after,
// what killed builds left goes, as the build driver has it go.
// Where builds of a site with the output folder `output_dir` make things.
cleanup::BuildPlaces places_of(const fs::path &site_root, const OutputPath &output_dir) {
  cleanup::BuildPlaces places{.site_root = site_root,
                              .output_dir = {},
                              .cache_dir = {".zarvo", "cache", "renderers", "v1"},
                              .workspace_base = fs::temp_directory_path()};
  for (const std::string_view name : output_dir.components()) {
    places.output_dir.emplace_back(name);
  }
  return places;
}

std::expected<void, OutputError>
publish_all(const detail::PublishOps &ops, const fs::path &site_root, const OutputPath &output_dir,
            Switches switches, std::vector<RenderedDocument> documents, CopiedSets sets) {
  const cleanup::BuildPlaces places = places_of(site_root, output_dir);
  cleanup::remove_what_ended_builds_left(places);
  cleanup::BuildRecord record(site_root);
  std::expected<void, OutputError> result;
  if (switches.quick) {
    result = publish_in_place(site_root, output_dir, std::move(documents), sets, record);
  } else {
    StagedOutput staged(ops, site_root, output_dir, switches.clean_output, sets, record);
    for (const RenderedDocument &document : documents) {
      staged.add(document.path, document.bytes);
    }
    result = staged.publish();
  }
  if (result) {
    cleanup::remove_what_ended_builds_left(places, !switches.quick);
  }
  return result;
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

// The folder at `path`, open for a tree to be written below it.
files::Descriptor opened(const fs::path &path) {
  return files::Descriptor(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// Holds the folder or file at `path` as the build that made it does while
// it runs.
files::Descriptor held(const fs::path &path) {
  files::Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  EXPECT_TRUE(fd.valid() && ::flock(fd.get(), LOCK_SH) == 0) << path;
  return fd;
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

// The report of `error` as printed, with the site root at `root` shown as
// "<site>".
std::string report_of(const OutputError &error, const fs::path &root) {
  std::string text = diagnostics::render_report(error, false);
  for (std::size_t at; (at = text.find(root.native())) != std::string::npos;) {
    text.replace(at, root.native().size(), "<site>");
  }
  return text;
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

  std::string report(const OutputError &error) const { return report_of(error, site.root()); }
};

TEST_F(Publish, FirstFullBuildStagesEverythingWithTheMarkerAndLeavesNoSibling) {
  ASSERT_TRUE(publish({}));
  EXPECT_EQ(entries(out()), (std::vector<std::string>{".zarvo-output", "CNAME", "assets/", "guide/",
                                                      "index.html"}));
  EXPECT_EQ(read_file(out() / ".zarvo-output"), "zarvo-output-v1\n");
  EXPECT_EQ(read_file(out() / "assets/app.css"), "body{}");
  EXPECT_EQ(read_file(out() / "guide/intro.html"), "<p>intro</p>");
  EXPECT_EQ(entries(site.root()), (std::vector<std::string>{"content/", "deploy/", "public/"}));
}

TEST_F(Publish, FullBuildReplacesAManagedFolderWholeAndRemovesTheBackup) {
  managed_output();
  ASSERT_TRUE(publish({}));
  EXPECT_EQ(read_file(out() / "index.html"), "<p>new</p>");
  EXPECT_FALSE(fs::exists(out() / "stale.html"));
  EXPECT_EQ(entries(site.root()), (std::vector<std::string>{"content/", "deploy/", "public/"}));
}

// A socket bound at `path`, left there once it is closed, as a server
// that ended leaves its own.
void bind_socket(const fs::path &path) {
  const files::Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.native().size(), sizeof address.sun_path) << path;
  std::memcpy(address.sun_path, path.c_str(), path.native().size());
  ASSERT_EQ(::bind(fd.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address), 0)
      << path << ": " << std::strerror(errno);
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
      {"marker link",
       [](TempTree &t) { t.link("public/.zarvo-output", t.file("marker", marker_content)); },
       {invalid, invalid, ""}},
      // Kinds that cannot be opened as a file is, or whose opening waits.
      {"marker socket",
       [](TempTree &t) { bind_socket(t.folder("public") / ".zarvo-output"); },
       {invalid, invalid, ""}},
      {"marker named pipe",
       [](TempTree &t) {
         ASSERT_EQ(::mkfifo((t.folder("public") / ".zarvo-output").c_str(), 0600), 0);
       },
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
      EXPECT_EQ(result ? std::string() : report_of(result.error(), fresh.root()), expected);
      if (expected.empty()) {
        EXPECT_EQ(read_file(fresh / "public/.zarvo-output"), "zarvo-output-v1\n");
        EXPECT_EQ(read_file(fresh / "public/index.html"), "x");
      }
    }
  }
}

TEST_F(Publish, AdoptionRemovesTheForeignFiles) {
  site.file("public/notes.txt", "mine");
  ASSERT_TRUE(publish({.clean_output = true}));
  EXPECT_FALSE(fs::exists(out() / "notes.txt"));
}

// A file on the way to the output folder names the folder that the build
// asked to make: the parent for a full build, which makes the parent and
// stages beside the output folder, the output folder for a quick one.
TEST_F(Publish, AFileOnTheWayNamesTheFolderTheBuildMakes) {
  site.file("x", "a file");
  output_dir = path_of("x/y/z");
  for (const bool quick : {false, true}) {
    SCOPED_TRACE(quick ? "quick" : "full");
    const auto result = publish({.quick = quick});
    ASSERT_FALSE(result);
    EXPECT_EQ(report(result.error()), std::string("could not write output <site>/x/y") +
                                          (quick ? "/z" : "") +
                                          "\n  caused by: Not a directory (os error 20)");
    EXPECT_EQ(read_file(site / "x"), "a file");
  }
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
  EXPECT_EQ(read_file(copied), "old copy") << "as old as its source: left alone";
  EXPECT_EQ(read_file(out() / "CNAME"), "example.org") << "missing: copied";
  EXPECT_EQ(read_file(out() / "index.html"), "<p>new</p>");
  EXPECT_TRUE(fs::exists(out() / "stale.html"));

  fs::last_write_time(site / "content/assets/app.css", source_time + std::chrono::seconds(5));
  ASSERT_TRUE(publish({.quick = true}));
  EXPECT_EQ(read_file(copied), "body{}") << "newer source: copied";
}

// Everything a quick build writes goes in beside its target, in the
// target's own folder: an output folder that the user may not add to, a
// folder of another file system below it, and anything at "__zarvo" stand
// in no document's way. A file in a folder that takes no new file is
// written in place.
TEST_F(Publish, QuickBuildWritesBesideEachTarget) {
  const auto prepare = [&] {
    managed_output();
    site.file("public/CNAME", "example.org");     // newer than its source: kept
    site.file("public/assets/app.css", "body{}"); // likewise
    site.file("public/guide/intro.html", "<p>old</p>");
  };
  const auto no_temporaries = [&] {
    for (const auto &entry : fs::recursive_directory_iterator(out())) {
      if (entry.path().filename().native().starts_with(".zarvo-part-")) {
        return "left " + entry.path().native();
      }
    }
    return std::string("none");
  };
  {
    SCOPED_TRACE("an output folder the user may not add to");
    prepare();
    ASSERT_EQ(::chmod(out().c_str(), 0555), 0);
    const std::string seen = files::testing::run_as_unprivileged_user(site.root(), [&] {
      const auto result = publish({.quick = true});
      return result ? no_temporaries() : report(result.error());
    });
    ::chmod(out().c_str(), 0755);
    EXPECT_EQ(seen, "none");
    EXPECT_EQ(read_file(out() / "index.html"), "<p>new</p>");
    EXPECT_EQ(read_file(out() / "guide/intro.html"), "<p>intro</p>");
    EXPECT_EQ(cleanup::testing::records_in(site.root()), std::vector<std::string>{})
        << "every file written in place is settled";
  }
  for (const char *obstacle : {"file", "link", "pipe", "folder"}) {
    SCOPED_TRACE(std::string("__zarvo is a ") + obstacle);
    fs::remove_all(out());
    prepare();
    const fs::path reserved = out() / "__zarvo";
    const std::string_view kind = obstacle;
    if (kind == "file") {
      site.file("public/__zarvo", "mine");
    } else if (kind == "link") {
      site.link("public/__zarvo", site / "nowhere");
    } else if (kind == "pipe") {
      ASSERT_EQ(::mkfifo(reserved.c_str(), 0600), 0);
    } else {
      site.file("public/__zarvo/notes", "mine");
    }
    const auto result = publish({.quick = true});
    ASSERT_TRUE(result) << report(result.error());
    EXPECT_EQ(read_file(out() / "guide/intro.html"), "<p>intro</p>");
    EXPECT_TRUE(fs::exists(fs::symlink_status(reserved)));
    EXPECT_EQ(no_temporaries(), "none");
  }
}

// A folder below the output folder may be a mount of another file system;
// the rename into place never crosses one.
TEST_F(Publish, QuickBuildWritesIntoAFolderOfAnotherFileSystem) {
  managed_output();
  site.file("public/guide/intro.html", "<p>old</p>");
  const fs::path guide = out() / "guide";
  const std::string seen = cleanup::testing::in_mount_namespace([&]() -> std::string {
    if (auto failed = cleanup::testing::mount_at(guide); !failed.empty()) {
      return failed;
    }
    std::ofstream(guide / "intro.html") << "<p>old</p>";
    const auto result = publish({.quick = true});
    return result ? read_file(guide / "intro.html") : report(result.error());
  });
  if (seen.starts_with("skip: ")) {
    GTEST_SKIP() << seen.substr(6);
  }
  EXPECT_EQ(seen, "<p>intro</p>");
}

// A full build replaces the output folder as a whole, and removes the
// previous one: whatever is mounted below it would go along. It refuses
// before anything changes, naming the mount point; what is mounted there
// keeps its files, and the output stays as it was.
TEST_F(Publish, AFullBuildRefusesAnOutputFolderWithAMountPointBelowIt) {
  managed_output();
  site.file("media/photos/a.jpg", "jpeg");
  site.folder("public/media");
  const std::string seen = cleanup::testing::in_mount_namespace([&]() -> std::string {
    if (auto failed = cleanup::testing::mount_at(out() / "media", site / "media");
        !failed.empty()) {
      return failed;
    }
    const auto result = publish({});
    std::string names;
    for (const std::string &name : entries(site.root())) {
      names += name + " ";
    }
    return (result ? "published" : report(result.error())) + "|" +
           read_file(site / "media/photos/a.jpg") + "|" + read_file(out() / "index.html") + "|" +
           names;
  });
  if (seen.starts_with("skip: ")) {
    GTEST_SKIP() << seen.substr(6);
  }
  EXPECT_EQ(seen, "could not write output <site>/public/media\n"
                  "  caused by: a file system is mounted here; a full build replaces the output "
                  "folder as a whole, so unmount it first|jpeg|<p>old</p>|content/ deploy/ media/ "
                  "public/ ");
}

// Writing into a file keeps its permission bits; so does a quick build's
// replacement of a published document. A new one takes the defaults.
TEST_F(Publish, AQuickBuildKeepsThePermissionsOfADocumentItReplaces) {
  managed_output();
  ASSERT_EQ(::chmod((out() / "index.html").c_str(), 0640), 0);
  ASSERT_TRUE(publish({.quick = true}));
  struct stat replaced {};
  ASSERT_EQ(::stat((out() / "index.html").c_str(), &replaced), 0);
  EXPECT_EQ(read_file(out() / "index.html"), "<p>new</p>");
  EXPECT_EQ(replaced.st_mode & 07777, 0640u);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat made {};
  ASSERT_EQ(::stat((out() / "guide/intro.html").c_str(), &made), 0);
  EXPECT_EQ(made.st_mode & 07777, 0666u & ~mask);
}

// A marker is known for what it is after one byte more than the marker's
// length, however large the file: it is read no further. Run where the
// address space is far smaller than the file, which a whole read could not
// take.
TEST_F(Publish, AMarkerIsReadNoFurtherThanItsLength) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory alone is over the address space limit";
#endif
  site.folder("public");
  const fs::path marker = out() / ".zarvo-output";
  {
    const files::Descriptor fd(::open(marker.c_str(), O_WRONLY | O_CREAT, 0644));
    ASSERT_TRUE(fd.valid());
    ASSERT_EQ(::pwrite(fd.get(), marker_content.data(), marker_content.size(), 0),
              static_cast<ssize_t>(marker_content.size()));
    ASSERT_EQ(::ftruncate(fd.get(), off_t{4} << 30), 0) << "4 GiB, as a hole";
  }
  const auto inspect_in_a_gibibyte = [&] {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t{1} << 30;
    ::setrlimit(RLIMIT_AS, &limit);
    const auto state = inspect_output_directory_at(opened(site.root()).get(), "public", out());
    ::_exit(state && state->marker == OutputMarkerState::Unrecognized ? 0 : 1);
  };
  EXPECT_EXIT(inspect_in_a_gibibyte(), ::testing::ExitedWithCode(0), "");
}

// A full and a quick build of one site at the same time: the full build
// removes the previous output while the quick build writes into it, and
// counts whatever vanished meanwhile as removed. The quick build may fail
// on what vanished under it (and says so); the next build repairs that.
TEST_F(Publish, AFullAndAQuickBuildAtOnce) {
  std::vector<RenderedDocument> many;
  for (int n = 0; n < 400; ++n) {
    const std::string path = "f" + std::to_string(n % 20) + "/p" + std::to_string(n) + ".html";
    many.push_back({path_of(path.c_str()), "<p>" + std::to_string(n) + "</p>"});
  }
  const auto publish_many = [&](Switches switches) {
    return publish_all(site.root(), output_dir, switches, many, {assets, deploy, licenses});
  };
  ASSERT_TRUE(publish_many({}));
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    int go[2];
    int answer[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(answer), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(go[1]);
      ::close(answer[0]);
      char start;
      [[maybe_unused]] const ssize_t got = ::read(go[0], &start, 1);
      const auto result = publish_many({});
      const std::string text = result ? "published" : report(result.error());
      [[maybe_unused]] const ssize_t written = ::write(answer[1], text.data(), text.size());
      ::_exit(0);
    }
    ::close(go[0]);
    ::close(answer[1]);
    [[maybe_unused]] const ssize_t sent = ::write(go[1], "g", 1);
    ::close(go[1]);
    const auto quick = publish_many({.quick = true});
    const std::string full = files::testing::read_to_end(answer[0]);
    ::close(answer[0]);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(full, "published");
    if (!quick) {
      EXPECT_NE(report(quick.error()).find("<site>/public"), std::string::npos)
          << report(quick.error());
    }
  }
  ASSERT_TRUE(publish_many({.quick = true}));
  EXPECT_EQ(read_file(out() / "f7/p7.html"), "<p>7</p>");
  EXPECT_EQ(entries(site.root()), (std::vector<std::string>{"content/", "deploy/", "public/"}));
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
  EXPECT_EQ(read_file(copied), "example.com");
  EXPECT_NE(after.st_ino, before.st_ino) << "replaced by a rename, not written into";
  EXPECT_EQ(after.st_mode & 07777, 0444u);
  EXPECT_EQ(entries(out()), (std::vector<std::string>{".zarvo-output", "CNAME", "assets/", "guide/",
                                                      "index.html"}));
}

TEST_F(Publish, QuickBuildOfAFreshFolderWritesTheMarkerFirst) {
  ASSERT_TRUE(publish({.quick = true}));
  EXPECT_EQ(read_file(out() / ".zarvo-output"), "zarvo-output-v1\n");
  EXPECT_EQ(read_file(out() / "CNAME"), "example.org");
}

TEST_F(Publish, FailedCopyLeavesThePreviousOutputAndNoStaging) {
  managed_output();
  assets.add("assets/gone.png", site / "content/assets/gone.png");
  const auto result = publish({});
  ASSERT_FALSE(result);
  EXPECT_TRUE(std::holds_alternative<OutputError::Copy>(result.error().variant()));
  EXPECT_EQ(read_file(out() / "index.html"), "<p>old</p>");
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
        cleanup::BuildRecord record(fresh.root());
        StagedOutput staged(fresh.root(), output_dir, false, {copied, none, none}, record);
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
        EXPECT_EQ(read_file(fresh / "public/guide/intro.html"), "<p>guide/intro.html</p>");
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
      cleanup::BuildRecord record(fresh.root());
      StagedOutput staged(fresh.root(), output_dir, false, {none, none, none}, record);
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
      const std::string text = read_file(fresh / ("public/big/" + std::to_string(n) + ".html"));
      ASSERT_EQ(text.size(), size) << n;
      EXPECT_EQ(text.front(), static_cast<char>('A' + n % 26)) << n;
    }
  }
}

// Tells the staging folder's name of a publication that renames it into
// place.
class NamingOps final : public detail::PublishOps {
public:
  mutable std::string staging;

  std::error_code rename(const detail::SiblingName &from,
                         const detail::SiblingName &to) const override {
    staging = from.name;
    return PublishOps::rename(from, to);
  }
};

// Staging names run out only while the builds that made the folders run:
// once those have ended, their folders are leftovers that go.
TEST_F(Publish, StagingNamesRunOutWhileTheirBuildsRun) {
  // Every publication of this test program has taken numbers from the
  // process's counter, however many tests ran before and in whatever
  // order: the next number is told by a publication made here.
  NamingOps naming;
  ASSERT_TRUE(publish_with(naming));
  const std::size_t dash = naming.staging.rfind('-');
  ASSERT_NE(dash, std::string::npos) << naming.staging;
  const std::string stem = naming.staging.substr(0, dash + 1);
  const unsigned long next = std::stoul(naming.staging.substr(dash + 1)) + 1;
  cleanup::testing::BuildToKill running;
  const auto started = running.start(
      [&] {
        static cleanup::BuildRecord record(site.root());
        static std::vector<files::Descriptor> holds;
        for (unsigned long n = next; n < next + 32; ++n) {
          const fs::path folder = site / (stem + std::to_string(n));
          record.add_folder(folder);
          fs::create_directory(folder);
          holds.push_back(held(folder));
        }
        return true;
      },
      cleanup::testing::BuildToKill::Where::here);
  ASSERT_EQ(started, cleanup::testing::BuildToKill::Start::running);
  const auto result = publish({});
  ASSERT_FALSE(result);
  EXPECT_EQ(report(result.error()), "could not write output <site>\n"
                                    "  caused by: could not create staging directory");

  running.kill();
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

  std::error_code rename(const detail::SiblingName &from,
                         const detail::SiblingName &to) const override {
    const int index = renames++;
    if (index >= fail_rename_from && index < fail_rename_from + renames_failing) {
      return std::make_error_code(std::errc::device_or_resource_busy);
    }
    return PublishOps::rename(from, to);
  }
  std::error_code exchange(const detail::SiblingName &a,
                           const detail::SiblingName &b) const override {
    if (refuse_exchange) {
      return std::make_error_code(std::errc::invalid_argument);
    }
    return PublishOps::exchange(a, b);
  }
  std::error_code remove(const detail::HeldFolder &folder) const override {
    if (fail_removal_of_previous && read_file(folder.at.path / "index.html") == "<p>old</p>") {
      return std::make_error_code(std::errc::permission_denied);
    }
    return PublishOps::remove(folder);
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
      EXPECT_EQ(read_file(fresh / "public/index.html"), c.index_at_out);
    } else {
      EXPECT_FALSE(fs::exists(fresh / "public"));
    }
    const auto left = siblings(fresh.root(), ".zarvo-");
    ASSERT_EQ(left.size(), c.leftover ? 1u : 0u) << ::testing::PrintToString(left);
    if (c.leftover) {
      EXPECT_NE(left.front().find(c.leftover), std::string::npos) << left.front();
      EXPECT_EQ(read_file(fresh / left.front() / "index.html"), "<p>old</p>");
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

  std::error_code rename(const detail::SiblingName &from,
                         const detail::SiblingName &to) const override {
    look("rename");
    return PublishOps::rename(from, to);
  }
  std::error_code exchange(const detail::SiblingName &a,
                           const detail::SiblingName &b) const override {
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
  EXPECT_EQ(read_file(out() / "index.html"), "<p>new</p>");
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
  std::error_code exchange(const detail::SiblingName &a,
                           const detail::SiblingName &b) const override {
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
      EXPECT_EQ(read_file(fresh / "public/index.html"), "<p>new</p>");
    } else if (at_out) {
      EXPECT_EQ(read_file(fresh / "public/index.html"), "<p>old</p>");
    }
    if (step != PublishStep::staged) {
      EXPECT_TRUE(std::ranges::any_of(left, [&](const std::string &name) {
        return read_file(fresh / name / "index.html") == "<p>old</p>";
      })) << ::testing::PrintToString(left);
    }
    // The next build publishes over whatever the crash left, and removes
    // it: the crashed process no longer runs.
    std::vector<RenderedDocument> docs;
    docs.push_back({path_of("index.html"), "<p>next</p>"});
    ASSERT_TRUE(publish_all(fresh.root(), output_dir, {}, std::move(docs), {none, none, none}));
    EXPECT_EQ(read_file(fresh / "public/index.html"), "<p>next</p>");
    EXPECT_EQ(entries(fresh.root()), std::vector<std::string>{"public/"});
  }
}

// How a process ends at once: told to stop by a signal, or out of memory.
enum class Ending { interrupt, terminate, out_of_memory };

// The moments of the swap at which the process is told to end: between its
// steps (`reached`), and within a step just before or after the system
// call that the step makes.
enum class Moment {
  never,
  staged,
  before_exchange,
  after_exchange,
  before_first_rename,
  previous_aside,
  after_second_rename,
  swapped,
  before_removal,
  after_removal,
};

// Ends the process at one moment of the swap, as a stop or running out of
// memory would: a stop signal reaches the build's own thread, and ends the
// process once the step it is in, if any, has ended; running out of memory
// ends it at once, in the middle of whatever step the thread is in.
class EndingOps final : public detail::PublishOps {
public:
  EndingOps(Moment at, Ending ending, bool exchange)
      : at_(at), ending_(ending), exchange_(exchange) {}

  void reached(detail::PublishStep step) const override {
    using detail::PublishStep;
    if ((step == PublishStep::staged && at_ == Moment::staged) ||
        (step == PublishStep::previous_aside && at_ == Moment::previous_aside) ||
        (step == PublishStep::swapped && at_ == Moment::swapped)) {
      end();
    }
  }
  std::error_code exchange(const detail::SiblingName &a,
                           const detail::SiblingName &b) const override {
    if (!exchange_) {
      return std::make_error_code(std::errc::invalid_argument);
    }
    return around(Moment::before_exchange, Moment::after_exchange,
                  [&] { return PublishOps::exchange(a, b); });
  }
  std::error_code rename(const detail::SiblingName &from,
                         const detail::SiblingName &to) const override {
    const int index = renames_++;
    return around(index == 0 ? Moment::before_first_rename : Moment::never,
                  index == 1 ? Moment::after_second_rename : Moment::never,
                  [&] { return PublishOps::rename(from, to); });
  }
  std::error_code remove(const detail::HeldFolder &folder) const override {
    return around(Moment::before_removal, Moment::after_removal,
                  [&] { return PublishOps::remove(folder); });
  }

private:
  std::error_code around(Moment before, Moment after,
                         const std::function<std::error_code()> &call) const {
    if (at_ == before) {
      end();
    }
    const std::error_code error = call();
    if (at_ == after) {
      end();
    }
    return error;
  }

  void end() const {
    switch (ending_) {
    case Ending::interrupt:
    case Ending::terminate:
      // Within a step the ending waits for the step's end; between steps
      // it runs at once.
      ::kill(::getpid(), ending_ == Ending::interrupt ? SIGINT : SIGTERM);
      return;
    case Ending::out_of_memory:
      (void)cleanup::end_now(false);
      ::_exit(1);
    }
  }

  Moment at_;
  Ending ending_;
  bool exchange_;
  mutable int renames_ = 0;
};

// Whatever moment of publication a stop or running out of memory comes at,
// the output folder is the previous complete output or the new complete
// one, and the process ends by the signal (or with status 1). A stop leaves
// nothing else; running out of memory leaves a record wherever something
// it named is left, and the next build leaves nothing behind.
TEST_F(Publish, AnEndingAtAnyMomentOfTheSwapLeavesAWholeOutput) {
  struct Case {
    Moment at;
    bool exchange;
  };
  const Case cases[] = {
      {Moment::staged, true},          {Moment::before_exchange, true},
      {Moment::after_exchange, true},  {Moment::swapped, true},
      {Moment::before_removal, true},  {Moment::after_removal, true},
      {Moment::staged, false},         {Moment::before_first_rename, false},
      {Moment::previous_aside, false}, {Moment::after_second_rename, false},
      {Moment::swapped, false},        {Moment::before_removal, false},
      {Moment::after_removal, false},
  };
  for (const Case &c : cases) {
    for (const Ending ending : {Ending::interrupt, Ending::terminate, Ending::out_of_memory}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(c.at)) +
                   (c.exchange ? ", exchange" : ", renames") + ", ending " +
                   std::to_string(static_cast<int>(ending)));
      TempTree fresh;
      fresh.file("public/.zarvo-output", marker_content);
      fresh.file("public/index.html", "<p>old</p>");
      fresh.file("public/stale.html", "stale");
      MapSet none;
      std::fflush(nullptr);
      const pid_t child = ::fork();
      if (child == 0) {
        cleanup::end_on_stop_signals();
        std::vector<RenderedDocument> docs;
        docs.push_back({path_of("index.html"), "<p>new</p>"});
        (void)publish_all(EndingOps(c.at, ending, c.exchange), fresh.root(), output_dir, {},
                          std::move(docs), {none, none, none});
        ::_exit(8); // the ending never came
      }
      const std::optional<int> ended = files::testing::wait_for_child(child);
      if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        FAIL() << "the build still ran after the bound";
      }
      const int status = *ended;
      if (ending == Ending::out_of_memory) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
      } else {
        const int signal = ending == Ending::interrupt ? SIGINT : SIGTERM;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
      }
      // Only the fallback's two renames leave a moment without an output
      // folder, which running out of memory in the middle of the step, as
      // a kill, leaves for the next build to put back.
      const bool between_renames =
          !c.exchange && c.at == Moment::previous_aside && ending == Ending::out_of_memory;
      EXPECT_EQ(fs::exists(fresh / "public"), !between_renames);
      if (!between_renames) {
        const std::string index = read_file(fresh / "public/index.html");
        EXPECT_TRUE(index == "<p>old</p>" || index == "<p>new</p>") << index;
        EXPECT_EQ(fs::exists(fresh / "public/stale.html"), index == "<p>old</p>");
        EXPECT_EQ(read_file(fresh / "public/.zarvo-output"), marker_content);
      }
      if (ending == Ending::out_of_memory) {
        if (!siblings(fresh.root(), ".zarvo-").empty()) {
          EXPECT_FALSE(cleanup::testing::records_in(fresh.root()).empty())
              << ::testing::PrintToString(siblings(fresh.root(), ".zarvo-"));
        }
      } else {
        // A stop waits for the step under way and then leaves nothing: no
        // staging folder, no backup, no record.
        EXPECT_EQ(entries(fresh.root()), std::vector<std::string>{"public/"});
      }
      std::vector<RenderedDocument> docs;
      docs.push_back({path_of("index.html"), "<p>next</p>"});
      ASSERT_TRUE(publish_all(fresh.root(), output_dir, {}, std::move(docs), {none, none, none}));
      EXPECT_EQ(read_file(fresh / "public/index.html"), "<p>next</p>");
      EXPECT_EQ(entries(fresh.root()), std::vector<std::string>{"public/"});
    }
  }
}

// Runs a whole second build of the same site at one call of the first
// one's swap: just before its exchange, or its first rename where it has
// no exchange.
class InterleavingOps final : public detail::PublishOps {
public:
  InterleavingOps(bool exchange, std::function<void()> between)
      : exchange_(exchange), between_(std::move(between)) {}

  std::error_code exchange(const detail::SiblingName &a,
                           const detail::SiblingName &b) const override {
    if (!exchange_) {
      return std::make_error_code(std::errc::invalid_argument);
    }
    run_between();
    return PublishOps::exchange(a, b);
  }
  std::error_code rename(const detail::SiblingName &from,
                         const detail::SiblingName &to) const override {
    run_between();
    return PublishOps::rename(from, to);
  }

private:
  void run_between() const {
    if (between_) {
      std::exchange(between_, nullptr)();
    }
  }
  bool exchange_;
  mutable std::function<void()> between_;
};

// The output folder of an earlier build at "public" below `tree`.
void old_output(TempTree &tree) {
  tree.file("public/.zarvo-output", marker_content);
  tree.file("public/index.html", "<p>old</p>");
}

// A full build of the site at `root` through `ops` that publishes only an
// index.html holding `text`.
std::expected<void, OutputError> publish_index(const detail::PublishOps &ops, const fs::path &root,
                                               const char *text) {
  static const MapSet none;
  std::vector<RenderedDocument> docs;
  docs.push_back({path_of("index.html"), text});
  return publish_all(ops, root, path_of("public"), {}, std::move(docs), {none, none, none});
}

// Two full builds of one site at once, the second publishing whole between
// the moment the first holds the previous output and the first's swap:
// the first takes the second's output for the previous one and removes
// it, so that no copy of the site is left beside the output folder, named
// by no record.
TEST_F(Publish, TwoFullBuildsWhoseSwapsInterleaveLeaveNothing) {
  static const detail::PublishOps system_ops;
  for (const bool exchange : {true, false}) {
    SCOPED_TRACE(exchange ? "exchange" : "renames");
    TempTree fresh;
    old_output(fresh);
    // On a thread of its own, as the other build has its own process.
    const InterleavingOps first(exchange, [&] {
      std::thread([&] {
        EXPECT_TRUE(publish_index(system_ops, fresh.root(), "<p>second</p>"));
      }).join();
    });
    ASSERT_TRUE(publish_index(first, fresh.root(), "<p>first</p>"));
    EXPECT_EQ(read_file(fresh / "public/index.html"), "<p>first</p>");
    EXPECT_EQ(entries(fresh.root()), std::vector<std::string>{"public/"});
  }
}

// A folder that is no build's output, put in the output folder's place
// while a full build runs, is what the swap takes for the previous output:
// it is kept beside the new output, named in the error, and no record
// names it for a later build to remove.
TEST_F(Publish, AForeignFolderPutInTheOutputsPlaceIsKept) {
  static const detail::PublishOps system_ops;
  for (const bool exchange : {true, false}) {
    SCOPED_TRACE(exchange ? "exchange" : "renames");
    TempTree fresh;
    old_output(fresh);
    const InterleavingOps ops(exchange, [&] {
      fs::rename(fresh / "public", fresh / "elsewhere");
      fresh.file("public/notes.txt", "mine");
    });
    const auto result = publish_index(ops, fresh.root(), "<p>new</p>");
    ASSERT_FALSE(result);
    EXPECT_EQ(read_file(fresh / "public/index.html"), "<p>new</p>");
    const auto left = siblings(fresh.root(), exchange ? ".zarvo-staging-" : ".zarvo-previous-");
    ASSERT_EQ(left.size(), 1u) << ::testing::PrintToString(entries(fresh.root()));
    EXPECT_EQ(read_file(fresh / left.front() / "notes.txt"), "mine");
    const std::string text = report(result.error());
    const fs::path kept = fresh / left.front().substr(0, left.front().size() - 1);
    EXPECT_TRUE(text.starts_with("published output " + (fresh / "public").native() +
                                 ", but could not remove its previous version at " + kept.native()))
        << text;
    EXPECT_NE(text.find("caused by: it is not an output that Zarvo published"), std::string::npos)
        << text;
    EXPECT_TRUE(cleanup::testing::records_in(fresh.root()).empty());
    ASSERT_TRUE(publish_index(system_ops, fresh.root(), "<p>next</p>"));
    EXPECT_EQ(read_file(fresh / left.front() / "notes.txt"), "mine");
  }
}

// Calls `at_swap` once the staging folder is complete, just before the
// swap; without `exchange`, refuses the exchange, as a file system without
// one does.
class AtSwapOps final : public detail::PublishOps {
public:
  AtSwapOps(bool exchange, std::function<void()> at_swap)
      : exchange_(exchange), at_swap_(std::move(at_swap)) {}
  void reached(detail::PublishStep step) const override {
    if (step == detail::PublishStep::staged && at_swap_) {
      at_swap_();
    }
  }
  std::error_code exchange(const detail::SiblingName &a,
                           const detail::SiblingName &b) const override {
    if (!exchange_) {
      return std::make_error_code(std::errc::invalid_argument);
    }
    return PublishOps::exchange(a, b);
  }

private:
  bool exchange_;
  std::function<void()> at_swap_;
};

// Whatever someone puts in the output folder's place while a full build
// runs, after the first look and up to the swap, is judged as the first
// look would judge it. An empty folder holds nothing to lose, and is
// replaced, even where it comes in the instant between the last look and
// the swap. Anything else is theirs: it is left where it stands, and the
// build refuses it as the first look refuses it and publishes nothing, with
// --clean-output too, which adopts only the folder that the first look
// examined. Nothing of the build is left, and later builds leave it alone.
TEST_F(Publish, WhatIsPutInTheOutputsPlaceWhileAFullBuildRunsIsJudgedAsAtTheFirstLook) {
  const std::string unmanaged =
      "refusing to replace unmanaged output directory <site>/public\n"
      "  help: run a full build with --clean-output to adopt and replace this directory";
  struct Stranger {
    const char *what;
    std::function<void(TempTree &)> put;
    std::string refusal; // none: it is replaced
    std::function<void(TempTree &)> check;
  };
  const auto mine = [](TempTree &t) { EXPECT_EQ(read_file(t / "public/mine.txt"), "mine"); };
  const auto published = [](TempTree &t) {
    EXPECT_EQ(entries(t / "public"),
              (std::vector<std::string>{".zarvo-output", "about.html", "index.html"}));
  };
  const Stranger strangers[] = {
      {"an empty folder", [](TempTree &t) { t.folder("public"); }, "", published},
      {"a folder with a file", [](TempTree &t) { t.file("public/mine.txt", "mine"); }, unmanaged,
       mine},
      {"a folder with another marker",
       [](TempTree &t) {
         t.file("public/.zarvo-output", "zarvo-output-v2\n");
         t.file("public/mine.txt", "mine");
       },
       "output directory <site>/public has an unrecognized ownership marker "
       "<site>/public/.zarvo-output\n"
       "  help: run a full build with --clean-output to explicitly replace this directory",
       mine},
      {"a link",
       [](TempTree &t) { t.link("public", t.file("mine/mine.txt", "mine").parent_path()); },
       "output path ancestor <site>/public is a symbolic link",
       [](TempTree &t) { EXPECT_TRUE(fs::is_symlink(t / "public")); }},
      {"a file", [](TempTree &t) { t.file("public", "mine"); },
       "output path <site>/public is not a directory",
       [](TempTree &t) { EXPECT_EQ(read_file(t / "public"), "mine"); }},
  };
  // What comes in the instant between the last look and the swap, and is
  // not replaced, is kept beside the new output instead: see
  // AForeignFolderPutInTheOutputsPlaceIsKept.
  enum class When { after_the_first_look, before_the_last_look, in_the_instant };
  const char *whens[] = {"after the first look", "before the last look", "in the instant"};
  static const MapSet none;
  for (const Stranger &stranger : strangers) {
    for (const When when :
         {When::after_the_first_look, When::before_the_last_look, When::in_the_instant}) {
      if (when == When::in_the_instant && !stranger.refusal.empty()) {
        continue;
      }
      for (const bool had_output : {true, false}) {
        for (const bool exchange : {true, false}) {
          for (const bool clean_output : {false, true}) {
            SCOPED_TRACE(std::string(stranger.what) + ", " + whens[static_cast<int>(when)] +
                         (had_output ? ", over an output" : ", first build") +
                         (exchange ? ", exchange" : ", renames") +
                         (clean_output ? ", --clean-output" : ""));
            TempTree fresh;
            if (had_output) {
              old_output(fresh);
            }
            const auto put = [&] {
              if (had_output) {
                fs::rename(fresh / "public", fresh / "elsewhere");
              }
              stranger.put(fresh);
            };
            const AtSwapOps at_last_look(exchange, when == When::before_the_last_look
                                                       ? std::function<void()>(put)
                                                       : nullptr);
            const InterleavingOps in_the_instant(exchange, put);
            const detail::PublishOps &ops =
                when == When::in_the_instant
                    ? static_cast<const detail::PublishOps &>(in_the_instant)
                    : at_last_look;
            std::expected<void, OutputError> result;
            {
              cleanup::BuildRecord record(fresh.root());
              StagedOutput staged(ops, fresh.root(), path_of("public"), clean_output,
                                  {none, none, none}, record);
              staged.add(path_of("index.html"), "<p>new</p>");
              if (when == When::after_the_first_look) {
                put();
              }
              staged.add(path_of("about.html"), "<p>about</p>");
              result = staged.publish();
            }
            EXPECT_EQ(result ? std::string() : report_of(result.error(), fresh.root()),
                      stranger.refusal);
            stranger.check(fresh);
            if (had_output) {
              EXPECT_EQ(read_file(fresh / "elsewhere/index.html"), "<p>old</p>");
            }
            EXPECT_EQ(siblings(fresh.root(), ".zarvo-"), std::vector<std::string>{});
            EXPECT_TRUE(cleanup::testing::records_in(fresh.root()).empty());
            static const detail::PublishOps system_ops;
            const auto later = publish_index(system_ops, fresh.root(), "<p>later</p>");
            EXPECT_EQ(later ? std::string() : report_of(later.error(), fresh.root()),
                      stranger.refusal);
            if (!stranger.refusal.empty()) {
              stranger.check(fresh);
            }
          }
        }
      }
    }
  }
}

// Moves the staging folder away and puts a folder of someone's under its
// name, as someone may while the call that moves it into place waits: the
// exchange, or the rename from the staging name. Optionally refuses the
// exchange that follows, which puts the two back.
class ReplacingOps final : public detail::PublishOps {
public:
  ReplacingOps(bool exchange, bool refuse_undo, fs::path moved)
      : exchange_(exchange), refuse_undo_(refuse_undo), moved_(std::move(moved)) {}

  std::error_code exchange(const detail::SiblingName &a,
                           const detail::SiblingName &b) const override {
    if (!exchange_ || (refuse_undo_ && replaced_)) {
      return std::make_error_code(std::errc::invalid_argument);
    }
    replace(a);
    return PublishOps::exchange(a, b);
  }
  std::error_code rename(const detail::SiblingName &from,
                         const detail::SiblingName &to) const override {
    if (from.name.find(".zarvo-staging-") != std::string::npos) {
      replace(from);
    }
    return PublishOps::rename(from, to);
  }

private:
  void replace(const detail::SiblingName &staging) const {
    if (!std::exchange(replaced_, true)) {
      fs::rename(staging.path, moved_);
      files::testing::write_file(staging.path / "mine.txt", "mine");
    }
  }
  bool exchange_;
  bool refuse_undo_;
  fs::path moved_;
  mutable bool replaced_ = false;
};

// What the swap brings in is the staging folder that the build holds, or
// nothing: a folder put under the staging name while the swap waits is
// moved back there, where it stays, and the previous output stays in
// place. The build fails, nothing of the person's is removed, then or by a
// later build, and the staging folder stays where they moved it. Where
// moving back fails too, the previous output is kept under the staging
// name, and nothing is removed.
TEST_F(Publish, AFolderPutInPlaceOfTheStagingFolderIsNeverPublished) {
  struct Case {
    bool exchange;
    bool had_output;
    bool refuse_undo;
  };
  const Case cases[] = {{true, true, false},
                        {false, true, false},
                        {true, false, false},
                        {false, false, false},
                        {true, true, true}};
  static const MapSet none;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.exchange ? "exchange" : "renames") +
                 (c.had_output ? ", over an output" : ", first build") +
                 (c.refuse_undo ? ", the exchange back refused" : ""));
    TempTree fresh;
    if (c.had_output) {
      old_output(fresh);
    }
    const ReplacingOps ops(c.exchange, c.refuse_undo, fresh / "moved");
    const auto result = publish_index(ops, fresh.root(), "<p>new</p>");
    ASSERT_FALSE(result);
    const std::string text = report_of(result.error(), fresh.root());
    const auto staging = siblings(fresh.root(), ".zarvo-staging-");
    ASSERT_EQ(staging.size(), 1u) << ::testing::PrintToString(entries(fresh.root()));
    const fs::path staging_path = fresh / staging.front().substr(0, staging.front().size() - 1);
    EXPECT_EQ(read_file(fresh / "moved/index.html"), "<p>new</p>");
    if (c.refuse_undo) {
      EXPECT_EQ(text, "could not restore previous output <site>/public after publication failed\n"
                      "  caused by: Invalid argument (os error 22)");
      EXPECT_EQ(read_file(fresh / "public/mine.txt"), "mine");
      EXPECT_EQ(read_file(staging_path / "index.html"), "<p>old</p>");
    } else {
      EXPECT_EQ(text, "could not write output <site>/" + staging_path.filename().native() +
                          "\n  caused by: something else was put in place of the staging folder "
                          "while the build ran; it is kept there, and nothing was published");
      EXPECT_EQ(read_file(staging_path / "mine.txt"), "mine");
      if (c.had_output) {
        EXPECT_EQ(read_file(fresh / "public/index.html"), "<p>old</p>");
      } else {
        EXPECT_FALSE(fs::exists(fresh / "public"));
      }
    }
    EXPECT_TRUE(cleanup::testing::records_in(fresh.root()).empty());
    static const detail::PublishOps system_ops;
    const auto later = publish_index(system_ops, fresh.root(), "<p>later</p>");
    EXPECT_EQ(later.has_value(), !c.refuse_undo);
    EXPECT_EQ(read_file((c.refuse_undo ? fresh / "public" : staging_path) / "mine.txt"), "mine");
    if (c.refuse_undo) {
      EXPECT_EQ(read_file(staging_path / "index.html"), "<p>old</p>");
    }
  }
}

// --clean-output adopts the folder that was checked, with the exchange and
// with the two renames: the swap knows it as the one checked.
TEST_F(Publish, AdoptionReplacesTheFolderThatWasChecked) {
  static const MapSet none;
  for (const bool exchange : {true, false}) {
    SCOPED_TRACE(exchange ? "exchange" : "renames");
    TempTree fresh;
    fresh.file("public/notes.txt", "adopted");
    const AtSwapOps ops(exchange, nullptr);
    std::vector<RenderedDocument> docs;
    docs.push_back({path_of("index.html"), "<p>new</p>"});
    ASSERT_TRUE(publish_all(ops, fresh.root(), path_of("public"), {.clean_output = true},
                            std::move(docs), {none, none, none}));
    EXPECT_EQ(entries(fresh / "public"), (std::vector<std::string>{".zarvo-output", "index.html"}));
    EXPECT_EQ(entries(fresh.root()), std::vector<std::string>{"public/"});
  }
}

// The number that the next staging or backup name of this process takes,
// as a publication of a scratch site shows it.
std::uint64_t next_sibling_number() {
  class Seeing final : public detail::PublishOps {
  public:
    std::error_code rename(const detail::SiblingName &from,
                           const detail::SiblingName &to) const override {
      seen = from.name;
      return PublishOps::rename(from, to);
    }
    mutable std::string seen;
  };
  const Seeing seeing;
  TempTree scratch;
  static const MapSet none;
  std::vector<RenderedDocument> docs;
  docs.push_back({path_of("index.html"), "x"});
  EXPECT_TRUE(publish_all(seeing, scratch.root(), path_of("public"), {}, std::move(docs),
                          {none, none, none}));
  return std::stoull(seeing.seen.substr(seeing.seen.rfind('-') + 1)) + 1;
}

// A link put in place of a folder on the way to the output folder after
// publication checked the way is never followed: the swap happens in the
// folder that was checked, wherever it has moved, and the folder the link
// leads to is left alone.
TEST_F(Publish, ALinkPutOnTheWayAfterTheCheckIsNeverFollowed) {
  for (const bool exchange : {true, false}) {
    SCOPED_TRACE(exchange ? "exchange" : "renames");
    TempTree fresh;
    fresh.file("out/public/.zarvo-output", marker_content);
    fresh.file("out/public/index.html", "<p>old</p>");
    fresh.file("decoy/public/.zarvo-output", marker_content);
    fresh.file("decoy/public/index.html", "<p>decoy</p>");
    const InterleavingOps ops(exchange, [&] {
      fs::rename(fresh / "out", fresh / "moved");
      fs::create_directory_symlink(fresh / "decoy", fresh / "out");
    });
    static const MapSet none;
    std::vector<RenderedDocument> docs;
    docs.push_back({path_of("index.html"), "<p>new</p>"});
    ASSERT_TRUE(publish_all(ops, fresh.root(), path_of("out/public"), {}, std::move(docs),
                            {none, none, none}));
    EXPECT_EQ(read_file(fresh / "moved/public/index.html"), "<p>new</p>");
    EXPECT_EQ(entries(fresh / "moved"), std::vector<std::string>{"public/"});
    EXPECT_EQ(read_file(fresh / "decoy/public/index.html"), "<p>decoy</p>");
    EXPECT_EQ(entries(fresh / "decoy"), std::vector<std::string>{"public/"});
  }
}

// Folders beside the output folder and files inside it named as a killed
// build would name its leftovers are the author's own when no record of a
// build names them: no build removes them, whatever process id their names
// carry.
TEST_F(Publish, LookAlikesOfLeftoversAreNeverRemoved) {
  const std::vector<std::string> beside = {
      ".public.zarvo-staging-1-0",
      ".public.zarvo-staging-99999-3",
      ".public.zarvo-previous-1-4",
  };
  const std::vector<std::string> inside = {
      "__zarvo/part-1-0",
      ".zarvo-copy-99999-1",
      "guide/.zarvo-part-0123456789abcdef-0",
  };
  managed_output();
  for (const std::string &name : beside) {
    site.file(name + "/index.html", "mine");
  }
  for (const std::string &name : inside) {
    site.file("public/" + name, "mine");
  }
  for (const Switches switches : {Switches{.quick = true}, Switches{}}) {
    ASSERT_TRUE(publish(switches));
    for (const std::string &name : beside) {
      EXPECT_EQ(read_file(site / name / "index.html"), "mine") << name;
    }
  }
  // The quick build kept them; the full build replaced the output folder.
  EXPECT_EQ(read_file(out() / "index.html"), "<p>new</p>");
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
  EXPECT_EQ(read_file(out() / "index.html"), "<p>old</p>");
  EXPECT_EQ(entries(out()), (std::vector<std::string>{".zarvo-output", "CNAME", "assets/",
                                                      "index.html", "stale.html"}));

  ASSERT_TRUE(publish({.quick = true}, page.c_str()));
  EXPECT_EQ(read_file(out() / "index.html"), page);
}

// A quick build killed while it wrote files leaves their temporaries beside
// their targets, named in its record. The next build, quick or full,
// removes them; a running build's stay.
TEST_F(Publish, TheNextBuildRemovesTheTemporariesOfAKilledQuickBuild) {
  for (const Switches next : {Switches{.quick = true}, Switches{}}) {
    SCOPED_TRACE(next.quick ? "then a quick build" : "then a full build");
    TempTree fresh;
    fresh.file("public/.zarvo-output", marker_content);
    fresh.file("public/guide/intro.html", "<p>old</p>");
    const auto make_temporaries = [&](cleanup::BuildRecord &record) {
      std::vector<std::string> made;
      detail::OutputTree tree(fresh / "public", opened(fresh / "public"), record);
      for (const char *path : {"index.html", "guide/intro.html"}) {
        auto place = tree.place_of(path_of(path));
        const std::string folder = (fresh / "public" / path).parent_path().native();
        auto part = detail::create_temporary(record, place->folder, folder, 0600);
        if (!part || ::write(part->fd.get(), "<p>ha", 5) != 5) {
          return made;
        }
        made.push_back((fs::path(path).parent_path() / part->name).lexically_normal().native());
      }
      return made;
    };
    static std::vector<std::string> killed_made;
    cleanup::testing::BuildToKill killed;
    ASSERT_EQ(killed.start(
                  [&] {
                    static cleanup::BuildRecord record(fresh.root());
                    killed_made = make_temporaries(record);
                    return killed_made.size() == 2;
                  },
                  cleanup::testing::BuildToKill::Where::here),
              cleanup::testing::BuildToKill::Start::running);
    // The killed build's made in the child: find them on disk.
    std::vector<std::string> leftovers;
    for (const auto &entry : fs::recursive_directory_iterator(fresh / "public")) {
      if (entry.path().filename().native().starts_with(".zarvo-part-")) {
        leftovers.push_back(entry.path().lexically_relative(fresh / "public").native());
      }
    }
    ASSERT_EQ(leftovers.size(), 2u);
    killed.kill();

    cleanup::BuildRecord running(fresh.root());
    const std::vector<std::string> running_made = make_temporaries(running);
    ASSERT_EQ(running_made.size(), 2u);
    MapSet none;
    std::vector<RenderedDocument> docs;
    docs.push_back({path_of("index.html"), "<p>new</p>"});
    ASSERT_TRUE(publish_all(fresh.root(), output_dir, next, std::move(docs), {none, none, none}));
    for (const std::string &name : leftovers) {
      EXPECT_FALSE(fs::exists(fresh / "public" / name)) << name;
    }
    if (next.quick) {
      for (const std::string &name : running_made) {
        EXPECT_TRUE(fs::exists(fresh / "public" / name)) << name;
      }
    }
    EXPECT_EQ(read_file(fresh / "public/index.html"), "<p>new</p>");
  }
}

// A file that a full build published under a name that a temporary of an
// earlier version had is the site's own: a quick build that fails after
// its sweep (here at a source it cannot read) has not taken it away.
TEST_F(Publish, AFailedQuickBuildKeepsAPublishedFileNamedLikeAnOldTemporary) {
  const std::string name = ".zarvo-copy-32765-1";
  deploy.add(name.c_str(), site.file("deploy/" + name, "published"));
  ASSERT_TRUE(publish({}));
  assets.add("assets/gone.png", site / "content/assets/gone.png");
  const auto result = publish({.quick = true});
  ASSERT_FALSE(result);
  EXPECT_TRUE(std::holds_alternative<OutputError::CopyMetadata>(result.error().variant()))
      << errors::debug_form(result.error());
  EXPECT_EQ(read_file(out() / name), "published");
}

// Stops a full build once its staging folder is complete, as a kill would.
class StoppingOps final : public detail::PublishOps {
public:
  void reached(detail::PublishStep step) const override {
    if (step == detail::PublishStep::staged) {
      cleanup::testing::BuildToKill::ready();
    }
  }
};

// Starts in `killed` a full build of the site at `root`, as process 1 of a
// PID namespace of its own, that stages an index.html and then waits at
// its swap, holding all it made, to be killed; `first` makes more with its
// record before, and stops it where it answers false.
cleanup::testing::BuildToKill::Start
start_stopped_at_the_swap(cleanup::testing::BuildToKill &killed, const fs::path &root,
                          const std::function<bool(cleanup::BuildRecord &)> &first = {}) {
  static const MapSet none;
  return killed.start(
      [&] {
        cleanup::BuildRecord &record = *new cleanup::BuildRecord(root);
        if (first && !first(record)) {
          return false;
        }
        StoppingOps stopping;
        StagedOutput staged(stopping, root, path_of("public"), false, {none, none, none}, record);
        staged.add(path_of("index.html"), "<p>half</p>");
        (void)staged.publish();
        return false;
      },
      cleanup::testing::BuildToKill::Where::first_of_a_pid_namespace);
}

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
    cleanup::testing::BuildToKill killed;
    const auto started =
        start_stopped_at_the_swap(killed, fresh.root(), [&](cleanup::BuildRecord &record) {
          detail::OutputTree tree(fresh / "public", opened(fresh / "public"), record);
          auto place = tree.place_of(path_of("index.html"));
          auto part =
              detail::create_temporary(record, place->folder, (fresh / "public").native(), 0600);
          return part && ::write(part->fd.get(), "<p>ha", 5) == 5;
        });
    if (started == cleanup::testing::BuildToKill::Start::no_namespace) {
      GTEST_SKIP() << "no PID namespace can be made here (needs CAP_SYS_ADMIN or user namespaces)";
    }
    ASSERT_EQ(started, cleanup::testing::BuildToKill::Start::running);
    const auto leftovers = [&] {
      std::vector<std::string> found = siblings(fresh.root(), ".zarvo-staging-");
      for (const std::string &name : entries(fresh / "public")) {
        if (name.starts_with(".zarvo-part-")) {
          found.push_back("public/" + name);
        }
      }
      return found;
    };
    const std::vector<std::string> made = leftovers();
    ASSERT_EQ(made.size(), 2u) << ::testing::PrintToString(made);
    EXPECT_TRUE(made[0].starts_with(".public.zarvo-staging-1-")) << made[0];
    EXPECT_TRUE(made[1].starts_with("public/.zarvo-part-")) << made[1];

    ASSERT_TRUE(build({.quick = true}));
    EXPECT_EQ(leftovers(), made) << "held by a running build";

    killed.kill();
    ASSERT_TRUE(build({.quick = quick}));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    EXPECT_EQ(read_file(fresh / "public/index.html"), "<p>new</p>");
  }
}

// A folder of someone else's under the name that a build's staging folder
// takes first (as a build that was process 1 of its PID namespace, like
// every build in a container, found and kept it) is never taken for a
// build's own: the build moves on to the next name, and once it is killed
// the builds after it remove what it made and leave that folder, with
// everything in it.
TEST_F(Publish, AFolderUnderAStagingNameNoBuildMadeSurvivesKilledBuilds) {
  TempTree fresh;
  old_output(fresh);
  static const MapSet none;
  const std::string theirs = ".public.zarvo-staging-1-" + std::to_string(next_sibling_number());
  fresh.file(theirs + "/mine.txt", "mine");
  cleanup::testing::BuildToKill killed;
  const auto started = start_stopped_at_the_swap(killed, fresh.root());
  if (started == cleanup::testing::BuildToKill::Start::no_namespace) {
    GTEST_SKIP() << "no PID namespace can be made here (needs CAP_SYS_ADMIN or user namespaces)";
  }
  ASSERT_EQ(started, cleanup::testing::BuildToKill::Start::running);
  ASSERT_EQ(siblings(fresh.root(), ".zarvo-staging-").size(), 2u)
      << ::testing::PrintToString(entries(fresh.root()));
  killed.kill();
  static const detail::PublishOps system_ops;
  ASSERT_TRUE(publish_index(system_ops, fresh.root(), "<p>new</p>"));
  std::vector<RenderedDocument> docs;
  docs.push_back({path_of("index.html"), "<p>quick</p>"});
  ASSERT_TRUE(publish_all(fresh.root(), path_of("public"), {.quick = true}, std::move(docs),
                          {none, none, none}));
  EXPECT_EQ(siblings(fresh.root(), ".zarvo-"), std::vector<std::string>{theirs + "/"});
  EXPECT_EQ(read_file(fresh / theirs / "mine.txt"), "mine");
  EXPECT_EQ(read_file(fresh / "public/index.html"), "<p>quick</p>");
  EXPECT_TRUE(cleanup::testing::records_in(fresh.root()).empty());
}

// A full build killed between its two renames (where the file system
// offers no exchange) leaves no output folder, and the previous site under
// its backup name only. Whatever build comes next puts it back before
// anything else: a quick build that then fails has not written a marker
// into a new, empty output folder, and no later clean-up takes that for a
// complete output and removes the only copy of the site.
TEST_F(Publish, ABackupIsPutBackBeforeAnythingElseWhereTheOutputFolderIsMissing) {
  managed_output();
  EXPECT_EXIT(
      {
        (void)publish_all(CrashingOps(detail::PublishStep::previous_aside, false), site.root(),
                          output_dir, {}, documents(), {assets, deploy, licenses});
      },
      ::testing::ExitedWithCode(7), "");
  ASSERT_FALSE(fs::exists(out()));
  ASSERT_EQ(siblings(site.root(), ".zarvo-previous-").size(), 1u);

  assets.add("assets/gone.png", site / "content/assets/gone.png");
  const auto failed = publish({.quick = true});
  ASSERT_FALSE(failed);
  EXPECT_EQ(read_file(out() / "index.html"), "<p>old</p>");
  EXPECT_EQ(read_file(out() / "stale.html"), "stale");
  EXPECT_TRUE(siblings(site.root(), ".zarvo-").empty());
  EXPECT_TRUE(cleanup::testing::records_in(site.root()).empty());
}

// A quick build that may only write a file in place (its folder takes no
// new file) and is killed while it writes leaves the file cut short and
// newer than its source. The next quick build writes it whole again.
TEST_F(Publish, AFileCutShortInPlaceIsWrittenAgainByTheNextQuickBuild) {
  const std::string whole(100000, 'b');
  deploy.add("big.bin", site.file("deploy/big.bin", std::string(100000, 'a')));
  ASSERT_TRUE(publish({}));
  site.file("deploy/big.bin", whole);
  fs::last_write_time(site / "deploy/big.bin",
                      fs::last_write_time(out() / "big.bin") + std::chrono::seconds(5));
  cleanup::testing::BuildToKill killed;
  ASSERT_EQ(killed.start(
                [&] {
                  auto *record = new cleanup::BuildRecord(site.root());
                  record->add_in_place(out() / "big.bin");
                  std::ofstream(out() / "big.bin", std::ios::trunc) << whole.substr(0, 4096);
                  return true;
                },
                cleanup::testing::BuildToKill::Where::here),
            cleanup::testing::BuildToKill::Start::running);
  killed.kill();
  fs::last_write_time(out() / "big.bin",
                      fs::last_write_time(site / "deploy/big.bin") + std::chrono::seconds(5));
  ASSERT_TRUE(publish({.quick = true}));
  EXPECT_EQ(read_file(out() / "big.bin"), whole);
  EXPECT_TRUE(cleanup::testing::records_in(site.root()).empty());
}

} // namespace
} // namespace zarvo::output
