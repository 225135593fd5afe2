/*
 * Tests cache entries against real files in temporary trees. The first test writes an entry and
 * reads it back; the next two put pairs of files in place by hand and look them up; the last two
 * make single steps of a write fail and look into the build record. A lookup is flattened to one
 * string, so a table row can state a hit, a miss or a failure in the same way.
 */
#include "src/renderer/cache/cache_entry.h"

#include "lib/digest/digest.h"
#include "src/files/testing/test_tree.h"

#include <gtest/gtest.h>

namespace zarvo::renderer {
namespace {

using enum config::RendererOutputForm;
using files::testing::names_in;
using files::testing::read_file;
using files::testing::TempTree;
using files::testing::write_file;

// As long as a SHA-256 digest in hex.
const std::string key(64, 'a');

config::RendererProfile html_profile() {
  config::RendererProfile profile;
  profile.result = config::HtmlResult{};
  return profile;
}

std::string lookup_text(const RendererCacheLookup &lookup) {
  if (std::holds_alternative<CacheMiss>(lookup)) {
    return "miss";
  }
  if (const auto *failed = std::get_if<CacheFailed>(&lookup)) {
    return "failed: " + failed->message;
  }
  // With the other two alternatives ruled out this is a hit. The inner get throws for any other
  // kind of output, so the helper suits only lookups in the embedded form.
  const auto &output = std::get<CacheHit>(lookup).output;
  return "hit: " + std::get<EmbeddedOutput>(output).text;
}

// Spells the line out by hand instead of sharing the writer's code, so a change to the stored
// format shows up here. It also lets a case pair the right digest with the wrong kind.
std::string line_for(std::string_view kind, std::string_view bytes) {
  return "v1 " + std::string(kind) + " " + digest::sha256(bytes).hex();
}

TEST(RendererCacheEntry, WritesBothFilesAndReadsThemBack) {
  TempTree site;
  // The test does not make this nested folder; the write has to.
  const auto folder = site / ".zarvo/cache/renderers/v1";
  ASSERT_TRUE(write_renderer_cache_entry(folder, key, config::HtmlResult{}, "<p>x</p>", nullptr));
  EXPECT_EQ(read_file(folder / (key + ".bin")), "<p>x</p>");
  EXPECT_EQ(read_file(folder / (key + ".sha256")), line_for("html", "<p>x</p>") + "\n");
  EXPECT_EQ(lookup_text(read_renderer_cache_entry(folder, key, html_profile(), embedded)),
            "hit: <p>x</p>");
  // Two files and no third: no temporary was left beside them.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                          std::filesystem::directory_iterator()),
            2);
}

TEST(RendererCacheEntry, DamagedOrPartialEntriesAreMisses) {
  // An empty bin or line means that the file is not written at all.
  struct Case {
    const char *what;
    std::optional<std::string> bin;
    std::optional<std::string> line;
    std::string expected;
  };
  const std::string good = line_for("html", "<p>x</p>");
  // The rows damage one thing at a time. "<p>x</p" is 7 of the 8 bytes the digest covers; the "v2"
  // row changes the version and keeps a correct digest. The single space comes with its own
  // matching line, so it gets past the digest and is refused by the output check.
  const Case cases[] = {
      {"no entry", {}, {}, "miss"},
      {"no check line", "<p>x</p>", {}, "miss"},
      {"no bin", {}, good, "miss"},
      {"line with CRLF and spaces", "<p>x</p>", "  " + good + "\r\n", "hit: <p>x</p>"},
      {"truncated bin", "<p>x</p", good, "miss"},
      {"other version", "<p>x</p>", "v2" + good.substr(2), "miss"},
      {"other kind", "<p>x</p>", line_for("svg", "<p>x</p>"), "miss"},
      {"invalid UTF-8 line", "<p>x</p>", "\xFF",
       "failed: could not read renderer cache: Invalid or incomplete multibyte or wide character"},
      {"stored output fails its check", " ", line_for("html", " "),
       "failed: renderer returned empty embedded output"},
  };
  for (const Case &c : cases) {
    TempTree folder;
    if (c.bin) {
      write_file(folder / (key + ".bin"), *c.bin);
    }
    if (c.line) {
      write_file(folder / (key + ".sha256"), *c.line);
    }
    EXPECT_EQ(lookup_text(read_renderer_cache_entry(folder.root(), key, html_profile(), embedded)),
              c.expected)
        << c.what;
  }
}

// What stands in place of an entry file is read failure, found at once: a
// FIFO is never waited on. Beside a missing partner it is a miss.
TEST(RendererCacheEntry, WhatIsNotARegularFileFailsTheLookup) {
  enum class Kind { file, folder, fifo, none };
  struct Case {
    Kind bin;
    Kind line;
    std::string expected;
  };
  // With a FIFO as ".bin" and no check line, the read error of the first gives way to the absence
  // of the second, hence a miss. Where both files exist but cannot be read, the error of the
  // ".bin" is the one reported.
  const Case cases[] = {
      {Kind::folder, Kind::file, "failed: could not read renderer cache: Is a directory"},
      {Kind::fifo, Kind::file, "failed: could not read renderer cache: Invalid argument"},
      {Kind::file, Kind::fifo, "failed: could not read renderer cache: Invalid argument"},
      {Kind::fifo, Kind::fifo, "failed: could not read renderer cache: Invalid argument"},
      {Kind::fifo, Kind::none, "miss"},
      {Kind::none, Kind::fifo, "miss"},
  };
  for (const Case &c : cases) {
    TempTree folder;
    // A failed ASSERT in here returns from the lambda only, which is why it returns nothing; the
    // case would still go on to its lookup.
    const auto make = [&](Kind kind, const std::string &name, std::string_view text) {
      const auto path = folder / name;
      if (kind == Kind::file) {
        write_file(path, text);
      } else if (kind == Kind::folder) {
        std::filesystem::create_directory(path);
      } else if (kind == Kind::fifo) {
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      }
    };
    make(c.bin, key + ".bin", "<p>x</p>");
    make(c.line, key + ".sha256", line_for("html", "<p>x</p>"));
    EXPECT_EQ(lookup_text(read_renderer_cache_entry(folder.root(), key, html_profile(), embedded)),
              c.expected)
        << static_cast<int>(c.bin) << " " << static_cast<int>(c.line);
  }
}

TEST(RendererCacheEntry, WriteFailuresNameTheirStep) {
  TempTree site;
  // A regular file where a parent folder is needed makes creating the folder fail, before any file
  // is written.
  write_file(site / "file", "");
  const auto blocked =
      write_renderer_cache_entry(site / "file/v1", key, config::HtmlResult{}, "x", nullptr);
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error(), "could not create renderer cache: Not a directory");

  // A folder with something in it cannot be replaced by renaming a file onto it, so the temporary
  // is written and only the last step fails.
  std::filesystem::create_directory(site / (key + ".bin"));
  std::filesystem::create_directory(site / (key + ".bin") / "inside");
  const auto unrenamed =
      write_renderer_cache_entry(site.root(), key, config::HtmlResult{}, "x", nullptr);
  ASSERT_FALSE(unrenamed);
  EXPECT_TRUE(unrenamed.error().starts_with("could not publish renderer cache: "))
      << unrenamed.error();
  // The ".bin" was not published, so the check line was never tried.
  EXPECT_FALSE(std::filesystem::exists(site / (key + ".sha256")));

  // The temporary name is longer than the target's, so it alone can be
  // too long for the file system.
  const std::string long_key(250, 'b');
  // The target's name has 250 + 4 = 254 characters and fits the usual limit of 255 bytes. The
  // temporary reaches 255 with ".tmp-" alone, before the process id and time are added.
  const auto unwritten =
      write_renderer_cache_entry(site.root(), long_key, config::HtmlResult{}, "x", nullptr);
  ASSERT_FALSE(unwritten);
  EXPECT_EQ(unwritten.error(), "could not write renderer cache: File name too long");

  // A failed publication leaves no temporary file behind.
  EXPECT_EQ(names_in(site.root()), (std::set<std::string>{"file", key + ".bin"}));
}

// Each temporary is named in the build's record before it is made, so that
// the next build removes it when this one is killed in between.
TEST(RendererCacheEntry, TheBuildRecordNamesBothTemporaries) {
  TempTree site;
  cleanup::BuildRecord record(site.root());
  ASSERT_TRUE(write_renderer_cache_entry(site / ".zarvo/cache/renderers/v1", key,
                                         config::HtmlResult{}, "x", &record));
  std::string named;
  // Read after the write has finished: the names stay in the record's files even once the
  // temporaries are settled.
  for (const auto &entry : std::filesystem::directory_iterator(site / ".zarvo/builds")) {
    named += read_file(entry.path());
  }
  // Both temporaries share this prefix, since ".bin" and ".sha256" are replaced by the temporary
  // extension and not kept.
  const std::string prefix = ".zarvo/cache/renderers/v1/" + key + ".tmp-";
  const std::size_t first = named.find(prefix);
  ASSERT_NE(first, std::string::npos) << named;
  // Searching again from one character further on finds the second temporary, not the first once
  // more.
  EXPECT_NE(named.find(prefix, first + 1), std::string::npos) << named;
}

} // namespace
} // namespace zarvo::renderer
