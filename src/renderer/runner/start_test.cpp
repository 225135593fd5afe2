/*
 * Runs start_renderers on temporary sites and checks what it leaves on disk: the session folder,
 * which lives as long as the session, and the files in the cache folder.
 */
#include "src/renderer/runner/start.h"

#include "src/files/testing/test_tree.h"
#include "src/renderer/testing/profiles.h"

#include <gtest/gtest.h>

namespace zarvo::renderer {
namespace {

using files::testing::TempTree;

TEST(StartRenderers, MakesASessionFolderOnlyForWorkspaceProfiles) {
  TempTree site;
  config::RendererConfig config;
  config.profiles.emplace("a", testing::html_profile(config::RendererProtocol::stream, "cat"));
  auto stream_only = start_renderers(site.root(), config, nullptr);
  ASSERT_TRUE(stream_only) << stream_only.error();
  EXPECT_EQ(stream_only->cache_folder, site / ".zarvo/cache/renderers/v1");
  EXPECT_FALSE(stream_only->workspace_session->folder());
  // Working out the cache path and sweeping it must not create any part of it.
  EXPECT_FALSE(std::filesystem::exists(site / ".zarvo"));

  config.profiles.emplace("b", testing::html_profile(config::RendererProtocol::workspace, "cat"));
  // A second workspace profile changes nothing: both share the one session and its folder.
  config.profiles.emplace("c", testing::html_profile(config::RendererProtocol::workspace, "cat"));
  auto with_workspace = start_renderers(site.root(), config, nullptr);
  ASSERT_TRUE(with_workspace) << with_workspace.error();
  // Kept apart from the session, which can no longer be asked for its folder after the reset
  // below.
  const auto folder = with_workspace->workspace_session->folder();
  ASSERT_TRUE(folder);
  EXPECT_TRUE(std::filesystem::is_directory(*folder));
  // Drops the only reference, so the session is destroyed here and must take its folder along.
  with_workspace->workspace_session.reset();
  EXPECT_FALSE(std::filesystem::exists(*folder));
}

// A temporary file may be another build's, writing there at this moment:
// it stays. The temporaries of a killed build go by its record.
TEST(StartRenderers, SweepsTheCacheFolder) {
  TempTree site;
  const auto cache = site / ".zarvo/cache/renderers/v1";
  const std::string key(64, 'a');
  // Both files carry the same key, so only their endings decide which one is swept.
  files::testing::write_file(cache / (key + ".bin"), "x");
  files::testing::write_file(cache / (key + ".tmp-1-2"), "x");
  ASSERT_TRUE(start_renderers(site.root(), {}, nullptr));
  EXPECT_FALSE(std::filesystem::exists(cache / (key + ".bin")));
  EXPECT_TRUE(std::filesystem::exists(cache / (key + ".tmp-1-2")));

  std::filesystem::remove_all(site / ".zarvo");
  // A plain file now stands where the cache folder belongs. With no profiles configured no session
  // folder is made, so the failure comes from the sweep.
  files::testing::write_file(site / ".zarvo/cache/renderers/v1", "a file");
  const auto failed = start_renderers(site.root(), {}, nullptr);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "could not inspect renderer cache: Not a directory");
}

} // namespace
} // namespace zarvo::renderer
