#include "src/server/files/serve_request.h"

#include "src/files/testing/test_tree.h"
#include "src/files/testing/unprivileged.h"
#include "src/server/files/resolve.h"
#include "src/server/files/responses.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace zarvo::server {
namespace {

namespace fs = std::filesystem;

// What a request prints when it cannot serve the file at `path`.
std::string serve_file_report(const fs::path &path, std::string_view cause, int code) {
  return "could not serve generated file " + path.string() +
         "\n  code: zarvo::server::serve_file\n"
         "  help: run another build if generated output changed while this request was in "
         "progress\n"
         "  caused by: " +
         std::string(cause) + " (os error " + std::to_string(code) + ")\n";
}

class ServeRequestTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = tree_.root();
    out_ = dir_ / "public";
    write_output();
    use_base("/", 42);
  }
  void write_output() {
    fs::create_directories(out_ / "guide");
    fs::create_directories(out_ / "empty-folder");
    write("index.html", "<html><head></head><body>home</body></html>");
    write("guide/index.html", "<p>guide</p>");
    write("ten.bin", "0123456789");
    write("empty.txt", "");
    write("site.css", "body{}");
    write("page.HTML", "<head></head>");
    write("old.htm", "<head></head>");
    write("latin1.html", "<head></head>caf\xe9");
    write(".zarvo-output", "marker");
    fs::create_directories(out_ / "__zarvo");
    write("__zarvo/other", "x");
  }
  void write(const std::string &relative, const std::string &text) {
    files::testing::write_file(out_ / relative, text);
  }
  void use_base(std::string base, std::uint64_t generation) {
    auto [sender, receiver] = make_watch_channel(ReloadGeneration{base, out_, generation});
    sender_.emplace(std::move(sender));
    state_.emplace(ServerState{std::move(receiver)});
  }

  Response get(std::string_view path, std::optional<std::string_view> query = std::nullopt,
               std::vector<Header> headers = {}) {
    headers_ = std::move(headers);
    return serve_request(*state_, {path, query, &headers_, false});
  }
  Response head(std::string_view path) { return serve_request(*state_, {path, {}, nullptr, true}); }
  Response get_with(std::string_view path, const ServedPathLook &look) {
    headers_.clear();
    return serve_request(*state_, {path, std::nullopt, &headers_, false}, look);
  }

  // The body as the connection would send it.
  static std::string body(Response &response) {
    if (auto *text = std::get_if<std::string>(&response.body)) {
      return *text;
    }
    if (auto *file = std::get_if<FileBody>(&response.body)) {
      std::string data(file->length, '\0');
      const ssize_t got = read(file->fd.get(), data.data(), data.size());
      data.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
      return data;
    }
    return {};
  }
  static std::string header(const Response &response, std::string_view name) {
    const std::string *value = response.header(name);
    return value ? *value : "(none)";
  }

  files::testing::TempTree tree_;
  fs::path dir_, out_;
  std::optional<ReloadSender> sender_;
  std::optional<ServerState> state_;
  std::vector<Header> headers_;
};

TEST_F(ServeRequestTest, StatusesOfPathsBelowTheRootBasePath) {
  const std::pair<std::string_view, unsigned> cases[] = {
      {"/", 200},
      {"/ten.bin", 200},
      {"//ten.bin", 200},
      {"/guide/", 200},
      {"/guide", 307},
      {"/empty-folder", 404},
      {"/empty-folder/", 404},
      {"/missing", 404},
      {"/missing/", 404},
      {"/ten.bin/", 404},
      {"/ten.bin/x", 404},
      {"/a/%2e%2e/ten.bin", 404},
      {"/%2e%2e/public/ten.bin", 404},
      {"/a/%2F", 404},
      {"/a/%5C", 404},
      {"/a/%00", 404},
      {"/a/%ff", 404},
      {"/__zarvo/", 404},
      {"/__zarvo/other", 404},
      {"/.zarvo-output", 404},
      {"/__zarvo/reload.js", 200},
      {"/__zarvo//reload.js", 200},
      {"/t%65n.bin", 200},
  };
  for (const auto &[path, status] : cases) {
    EXPECT_EQ(get(path).status, status) << path;
  }
}

// The links of a build percent-encode file names; the files keep theirs.
TEST_F(ServeRequestTest, EncodedPathsServeFilesWithTheirRawNames) {
  fs::create_directories(out_ / "tags");
  const std::pair<std::string_view, std::string> cases[] = {
      {"/tags/C%23.html", "tags/C#.html"},
      {"/tags/machine%20learning.html", "tags/machine learning.html"},
      {"/tags/50%25.html", "tags/50%.html"},
      {"/tags/what%3F.html", "tags/what?.html"},
      {"/caf%C3%A9.html", "caf\xC3\xA9.html"},
  };
  for (const auto &[path, file] : cases) {
    write(file, "<p>" + file + "</p>");
  }
  for (auto [path, file] : cases) {
    Response response = get(path);
    EXPECT_EQ(response.status, 200u) << path;
    EXPECT_TRUE(body(response).starts_with("<p>" + file + "</p>")) << path;
  }
}

TEST_F(ServeRequestTest, BasePathRedirectsAndScoping) {
  use_base("/docs/", 7);
  const std::tuple<std::string_view, std::optional<std::string_view>, unsigned, std::string>
      cases[] = {
          {"/docs", std::nullopt, 307, "/docs/"},
          {"/docs", "a=b", 307, "/docs/?a=b"},
          {"/docs/guide", "", 307, "/docs/guide/?"},
          {"/docs/", std::nullopt, 200, "(none)"},
          {"/other", std::nullopt, 404, "(none)"},
          {"/", std::nullopt, 404, "(none)"},
          {"/docs/__zarvo/reload.js", std::nullopt, 200, "(none)"},
          {"/__zarvo/reload.js", std::nullopt, 404, "(none)"},
      };
  for (const auto &[path, query, status, location] : cases) {
    const Response response = get(path, query);
    EXPECT_EQ(response.status, status) << path;
    EXPECT_EQ(header(response, "Location"), location) << path;
  }
  Response page = get("/docs/");
  EXPECT_NE(body(page).find("/docs/__zarvo/reload.js?generation=7"), std::string::npos);
}

TEST_F(ServeRequestTest, HtmlGetsTheScriptAndItsLength) {
  const std::string tag = R"(<script defer src="/__zarvo/reload.js?generation=42"></script>)";
  Response home = get("/");
  EXPECT_EQ(body(home), "<html><head>" + tag + "</head><body>home</body></html>");
  EXPECT_EQ(home.headers,
            (std::vector<Header>{{"Content-Type", "text/html; charset=utf-8"},
                                 {"Content-Length", std::to_string(body(home).size())},
                                 {"Accept-Ranges", "bytes"}}));
  Response upper = get("/page.HTML");
  EXPECT_EQ(header(upper, "Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(body(upper), "<head>" + tag + "</head>");
  Response htm = get("/old.htm");
  EXPECT_EQ(header(htm, "Content-Type"), "text/html");
  EXPECT_EQ(body(htm), "<head>" + tag + "</head>");
  // Not UTF-8: served unchanged, with its own length.
  Response latin1 = get("/latin1.html");
  EXPECT_EQ(body(latin1), "<head></head>caf\xe9");
  EXPECT_EQ(header(latin1, "Content-Length"), "17");

  const Response head_home = head("/");
  EXPECT_EQ(header(head_home, "Content-Length"), header(home, "Content-Length"));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(head_home.body));
  EXPECT_EQ(header(head("/latin1.html"), "Content-Length"), "17");
}

TEST_F(ServeRequestTest, ByteRangesOfTenBytesAndAnEmptyFile) {
  struct Case {
    std::string_view path, range;
    unsigned status;
    std::string content_range, length, body;
  };
  const Case cases[] = {
      {"/ten.bin", "bytes=0-0", 206, "bytes 0-0/10", "1", "0"},
      {"/ten.bin", "bytes=5-100", 206, "bytes 5-9/10", "5", "56789"},
      {"/ten.bin", "bytes=-3", 206, "bytes 7-9/10", "3", "789"},
      {"/ten.bin", "bytes=-20", 206, "bytes 0-9/10", "10", "0123456789"},
      {"/ten.bin", "bytes=10-", 416, "bytes */10", "0", ""},
      {"/ten.bin", "bytes=x-5", 200, "(none)", "10", "0123456789"},
      {"/ten.bin", "bytes=x-", 416, "bytes */10", "0", ""},
      {"/ten.bin", "bytes=0-1,3-4", 200, "(none)", "10", "0123456789"},
      {"/ten.bin", "Bytes=0-1", 200, "(none)", "10", "0123456789"},
      {"/empty.txt", "bytes=0-", 416, "bytes */0", "0", ""},
      {"/empty.txt", "bytes=0-0", 416, "bytes */0", "0", ""},
      {"/empty.txt", "bytes=-1", 416, "bytes */0", "0", ""},
      // A partial answer never carries the script.
      {"/index.html", "bytes=0-5", 206, "bytes 0-5/43", "6", "<html>"},
  };
  for (const Case &c : cases) {
    Response response = get(c.path, std::nullopt, {{"range", std::string(c.range)}});
    EXPECT_EQ(response.status, c.status) << c.range;
    EXPECT_EQ(header(response, "Content-Range"), c.content_range) << c.range;
    EXPECT_EQ(header(response, "Content-Length"), c.length) << c.range;
    EXPECT_EQ(header(response, "Accept-Ranges"), "bytes") << c.range;
    EXPECT_EQ(body(response), c.body) << c.range;
    if (c.status == 416) {
      EXPECT_EQ(header(response, "Content-Type"), "application/octet-stream");
    }
  }
  // Only the first Range header counts.
  Response first = get("/ten.bin", std::nullopt, {{"Range", "bytes=1-1"}, {"Range", "bytes=2-2"}});
  EXPECT_EQ(body(first), "1");
  // HEAD never sees a Range.
  EXPECT_EQ(head("/ten.bin").status, 200);
}

TEST_F(ServeRequestTest, ScriptAndEventStreamAnswers) {
  Response script = get("/__zarvo/reload.js");
  EXPECT_EQ(script.headers,
            (std::vector<Header>{{"Content-Type", "text/javascript; charset=utf-8"}}));
  EXPECT_TRUE(body(script).starts_with("(() => {"));

  const Response events = get("/__zarvo/events", "generation=41");
  EXPECT_EQ(header(events, "Content-Type"), "text/event-stream");
  EXPECT_EQ(header(events, "Cache-Control"), "no-cache");
  const auto *stream = std::get_if<EventStreamBody>(&events.body);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->requested, 41U);
  EXPECT_EQ(stream->receiver.borrow().generation, 42U);
  EXPECT_TRUE(std::holds_alternative<EventStreamBody>(head("/__zarvo/events").body));
}

TEST_F(ServeRequestTest, SymbolicLinksAreNeverFollowed) {
  fs::create_symlink(out_ / "ten.bin", out_ / "inside-link");
  fs::create_symlink(dir_ / "secret", out_ / "outside-link");
  std::ofstream(dir_ / "secret") << "secret";
  fs::create_directory_symlink(out_ / "guide", out_ / "folder-link");
  for (const char *path : {"/inside-link", "/outside-link", "/folder-link/", "/folder-link",
                           "/folder-link/index.html"}) {
    EXPECT_EQ(get(path).status, 404U) << path;
  }
}

TEST_F(ServeRequestTest, AnUnreadableFileIsA500AndTheNextRequestIsServed) {
  fs::permissions(out_ / "site.css", fs::perms::none);
  // Below a folder that cannot be searched, the look itself fails.
  fs::permissions(out_ / "guide", fs::perms::owner_read);
  const std::string seen = files::testing::run_as_unprivileged_user(dir_, [&] {
    std::string text;
    for (const char *path : {"/site.css", "/ten.bin", "/guide/"}) {
      ::testing::internal::CaptureStderr();
      const Response response = get(path);
      text += std::string(path) + " " + std::to_string(response.status) +
              (response.headers.empty() ? "" : " with headers") + "\n" +
              ::testing::internal::GetCapturedStderr();
    }
    return text;
  });
  fs::permissions(out_ / "guide", fs::perms::owner_all);
  EXPECT_EQ(seen, "/site.css 500\n" +
                      serve_file_report(out_ / "site.css", "Permission denied", 13) +
                      "/ten.bin 200 with headers\n" + "/guide/ 500\n" +
                      serve_file_report(out_ / "guide/index.html", "Permission denied", 13));
}

TEST_F(ServeRequestTest, AFailedLookIsA500WithItsReport) {
  // A name longer than any file system allows fails the look itself, for
  // every user.
  const std::string name(300, 'a');
  ::testing::internal::CaptureStderr();
  const Response refused = get("/" + name);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(refused.status, 500U);
  EXPECT_TRUE(refused.headers.empty());
  EXPECT_TRUE(std::holds_alternative<std::monostate>(refused.body));
  EXPECT_EQ(printed, serve_file_report(out_ / name, "File name too long", 36));
  EXPECT_EQ(get("/ten.bin").status, 200U);
}

TEST_F(ServeRequestTest, AMissingOutputFolderIsLookedAtTwiceThenNotFound) {
  fs::rename(out_, dir_ / "moved");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(get("/ten.bin").status, 404U);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(10));
  fs::rename(dir_ / "moved", out_);
}

// The file as the look found it, held by the folder it was found in.
Found found_at(const fs::path &output_dir, const RelativePath &path) {
  Resolution found = inspect_served_path(output_dir, path);
  if (auto *file = std::get_if<Found>(&found)) {
    return std::move(*file);
  }
  ADD_FAILURE() << "nothing found at " << join_relative_path(path);
  return {};
}

// A rebuild may swap another file in at a path while its answer is being
// made: the length announced and the bytes sent come from the one file
// that was opened, whatever is at the path by then.
TEST_F(ServeRequestTest, AFileAnswerKeepsToTheFileItOpened) {
  const Found found = found_at(out_, {"ten.bin"});
  EXPECT_EQ(found.path, out_ / "ten.bin");
  auto opened = open_served_file(found.folder.get(), found.name.c_str());
  ASSERT_TRUE(opened);
  write("swapped.bin", "abc");
  fs::rename(out_ / "swapped.bin", out_ / "ten.bin");
  Response response = file_body_response(std::move(*opened), "application/octet-stream");
  EXPECT_EQ(header(response, "Content-Length"), "10");
  EXPECT_EQ(body(response), "0123456789");
}

// Between the look and the open, a folder on the way may be swapped for a
// link to somewhere else: the file is opened from the folder the look
// reached, which the link never leads to. A link swapped in for the file
// itself is refused.
TEST_F(ServeRequestTest, ALinkSwappedInAfterTheLookIsNotFollowed) {
  const Found index = found_at(out_, {"guide", "index.html"});
  const Found ten = found_at(out_, {"ten.bin"});
  files::testing::write_file(dir_ / "elsewhere/index.html", "<p>elsewhere</p>");
  fs::rename(out_ / "guide", dir_ / "guide-moved");
  fs::create_directory_symlink(dir_ / "elsewhere", out_ / "guide");
  fs::rename(out_ / "ten.bin", dir_ / "ten-moved.bin");
  fs::create_symlink(dir_ / "elsewhere/index.html", out_ / "ten.bin");

  auto opened = open_served_file(index.folder.get(), index.name.c_str());
  ASSERT_TRUE(opened);
  Response response = file_body_response(std::move(*opened), "text/html");
  EXPECT_EQ(body(response), "<p>guide</p>");
  EXPECT_EQ(open_served_file(ten.folder.get(), ten.name.c_str()).error(),
            std::errc::too_many_symbolic_link_levels);
  EXPECT_EQ(get("/guide/").status, 404U);
  EXPECT_EQ(get("/ten.bin").status, 404U);
}

// A FIFO swapped in after the file was found is refused at once: opened as
// a file, it would hold the answer until a writer came.
TEST_F(ServeRequestTest, AFifoSwappedInIsRefusedAtOnce) {
  const Found found = found_at(out_, {"ten.bin"});
  fs::remove(out_ / "ten.bin");
  ASSERT_EQ(::mkfifo((out_ / "ten.bin").c_str(), 0600), 0);
  EXPECT_EQ(get("/ten.bin").status, 404U);
  EXPECT_EQ(open_served_file(found.folder.get(), found.name.c_str()).error(),
            std::errc::invalid_argument);
}

// What a rebuild does to the output folder: a new one takes its name, and
// the previous one is removed, whatever still holds it open. The new output
// has other bytes in ten.bin and guide/index.html, and no site.css.
void swap_output(const fs::path &out) {
  const fs::path next = out.parent_path() / "next";
  const fs::path previous = out.parent_path() / "previous";
  files::testing::write_file(next / "ten.bin", "9876543210");
  files::testing::write_file(next / "guide/index.html", "<p>new guide</p>");
  fs::rename(out, previous);
  fs::rename(next, out);
  fs::remove_all(previous);
}

// A rebuild may swap the output folder out while a request looks at a file
// in it, or between that look and the open. A file gone with its output is
// looked up again in the output that replaced it, and answered from there;
// only a file missing there is not found. A file gone from the output folder
// that still stands is the open's failure, as before, and so is a request
// that meets a swap at every look, or a rebuild's renames that leave no
// output folder at every other look, once it has looked as often as it may:
// never more often than served_file_looks, the look after a wait counted.
TEST_F(ServeRequestTest, AFileGoneWithItsOutputIsAnsweredFromTheOutputThatReplacedIt) {
  enum class Change {
    swap_after_first_look,
    swap_within_first_look,
    remove_after_first_look,
    swap_after_every_look,
    renames_around_every_look,
  };
  struct Case {
    std::string_view path;
    Change change;
    unsigned status;
    std::string body; // what the body holds
    std::string report;
  };
  const std::string gone = serve_file_report(out_ / "ten.bin", "No such file or directory", 2);
  const Case cases[] = {
      {"/ten.bin", Change::swap_after_first_look, 200, "9876543210", ""},
      // The folder that held the file is gone too.
      {"/guide/", Change::swap_after_first_look, 200, "<p>new guide</p>", ""},
      // Not found, after a look for a folder's index at the path.
      {"/site.css", Change::swap_after_first_look, 404, "", ""},
      {"/ten.bin", Change::swap_within_first_look, 200, "9876543210", ""},
      {"/site.css", Change::swap_within_first_look, 404, "", ""},
      {"/ten.bin", Change::remove_after_first_look, 500, "", gone},
      {"/ten.bin", Change::swap_after_every_look, 500, "", gone},
      {"/ten.bin", Change::renames_around_every_look, 500, "", gone},
  };
  for (const Case &c : cases) {
    const char *changes[] = {"a swap after the first look", "a swap within the first look",
                             "a removal after the first look", "a swap after every look",
                             "renames around every look"};
    SCOPED_TRACE(std::string(c.path) + ", " + changes[static_cast<int>(c.change)]);
    fs::remove_all(out_);
    write_output();
    int looks = 0;
    const ServedPathLook look = [&](const fs::path &output_dir, const RelativePath &path) {
      ++looks;
      if (looks == 1 && c.change == Change::swap_within_first_look) {
        files::Descriptor walked(::open(output_dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        swap_output(output_dir);
        return inspect_served_path_at(std::move(walked), output_dir, path);
      }
      // A rebuild's second rename puts an output in place before every
      // other look, and the next rebuild's first takes it away after it.
      if (c.change == Change::renames_around_every_look && looks % 2 == 1) {
        write_output();
      }
      Resolution found = inspect_served_path(output_dir, path);
      if (c.change == Change::renames_around_every_look) {
        fs::remove_all(output_dir);
      } else if (c.change == Change::swap_after_every_look ||
                 (looks == 1 && c.change == Change::swap_after_first_look)) {
        swap_output(output_dir);
      } else if (looks == 1 && c.change == Change::remove_after_first_look) {
        fs::remove(output_dir / "ten.bin");
      }
      return found;
    };
    ::testing::internal::CaptureStderr();
    Response response = get_with(c.path, look);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.report);
    EXPECT_EQ(response.status, c.status);
    EXPECT_NE(body(response).find(c.body), std::string::npos) << body(response);
    EXPECT_LE(looks, served_file_looks);
  }
}

} // namespace
} // namespace zarvo::server
