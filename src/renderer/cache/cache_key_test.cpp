/*
 * Rebuilds by hand the byte string behind a cache key, field by field, and holds its SHA-256
 * against what compute_renderer_cache_key returns. base_profile gives a fresh profile and key_of
 * turns a profile into a key, so a case can vary one thing and compare with a reference key.
 * Failures come back as error texts in place of a key, and the tests compare those texts in full.
 * The last test works on files on disk and changes its folder as it goes, so its checks depend on
 * their order.
 */
#include "src/renderer/cache/cache_key.h"

#include "lib/digest/digest.h"
#include "src/files/testing/test_tree.h"
#include "src/renderer/renderer_sources.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace zarvo::renderer {
namespace {

using enum config::RendererOutputForm;

config::RendererProfile base_profile() {
  config::RendererProfile profile;
  profile.protocol = config::RendererProtocol::workspace;
  profile.program = "dot";
  profile.cache_identity = "dot-1";
  profile.inputs = {config::RendererInput::body, config::RendererInput::file};
  profile.result = config::SvgResult{{embedded}, embedded};
  profile.input_extension = "dot";
  // Both placements get equal arguments, so the placement case below can change the key only if
  // the placement itself is hashed.
  profile.block_arguments = config::DirectArguments{{"-Tsvg", "{output_file}"}};
  profile.inline_arguments = config::DirectArguments{{"-Tsvg", "{output_file}"}};
  return profile;
}

// Hashes the input as a body, since the source is null. A failed computation is recorded as a test
// failure and gives an empty string, so the caller still runs on.
std::string key_of(const config::RendererProfile &profile, std::string_view body,
                   std::string_view protocol = "workspace", std::string_view name = "dot",
                   config::RendererPlacement placement = config::RendererPlacement::block,
                   config::RendererOutputForm form = embedded) {
  auto key = compute_renderer_cache_key(
      protocol, {name, profile, placement, form, config::RendererAppearance::single},
      {body, nullptr});
  EXPECT_TRUE(key) << key.error();
  return key.value_or("");
}

TEST(RendererCacheKey, HashesTheFieldsInOrderWithTerminators) {
  const config::RendererProfile profile = base_profile();
  std::string expected_input;
  // "dot" stands here three times: as the profile name, then as the program and the input
  // extension after the identity. The arguments come one field each, and "body" names the kind of
  // input that follows.
  for (const std::string_view field :
       {"zarvo-renderer-cache-v2", "dot", "workspace", "dot-1", "dot", "dot", "block", "embedded",
        "single", "Svg { materializations: {Embedded}, default_output: Embedded }", "-Tsvg",
        "{output_file}", "body"}) {
    expected_input.append(field);
    // The zero byte marks where a field ends. Without it the fields "ab", "c" and "a", "bc" would
    // give the same bytes and so the same key.
    expected_input.push_back('\0');
  }
  // The body comes last and has no terminator, unlike the file contents of a bundle further down.
  expected_input += "digraph{}";
  EXPECT_EQ(key_of(profile, "digraph{}"), digest::sha256(expected_input).hex());
}

TEST(RendererCacheKey, ChangesWithEveryPartOfTheRunAndNothingElse) {
  const config::RendererProfile base = base_profile();
  const std::string reference = key_of(base, "x");
  using Change = std::function<std::string()>;
  // Each edit starts from a new base profile, so changes do not pile up from one case to the next.
  const auto changed = [&](std::function<void(config::RendererProfile &)> edit) {
    config::RendererProfile profile = base_profile();
    edit(profile);
    return key_of(profile, "x");
  };
  // The protocol case changes the argument alone: the profile still says workspace, so the key
  // must take the protocol from the caller.
  const std::pair<const char *, Change> different[] = {
      {"profile name", [&] { return key_of(base, "x", "workspace", "dot2"); }},
      {"protocol", [&] { return key_of(base, "x", "stream"); }},
      {"identity", [&] { return changed([](auto &p) { p.cache_identity = "dot-2"; }); }},
      {"program", [&] { return changed([](auto &p) { p.program = "/usr/bin/dot"; }); }},
      {"input extension", [&] { return changed([](auto &p) { p.input_extension.reset(); }); }},
      {"placement",
       [&] {
         return key_of(base, "x", "workspace", "dot", config::RendererPlacement::inline_request);
       }},
      {"output form",
       [&] {
         // The base profile offers embedded output only, yet a key is expected: computing a key
         // does not check that the profile offers the form.
         return key_of(base, "x", "workspace", "dot", config::RendererPlacement::block, resource);
       }},
      {"result",
       [&] {
         return changed([](auto &p) {
           p.result = config::SvgResult{{embedded, resource}, embedded};
         });
       }},
      {"argument",
       [&] {
         return changed([](auto &p) {
           p.block_arguments = config::DirectArguments{{"-Tpng", "{output_file}"}};
         });
       }},
      {"input byte", [&] { return key_of(base, "y"); }},
  };
  // The set starts with the reference, so an insert fails when a key equals the reference or the
  // key of an earlier case. The ten cases and the reference must give eleven different keys.
  std::set<std::string> keys{reference};
  for (const auto &[what, key] : different) {
    EXPECT_TRUE(keys.insert(key()).second) << what;
  }
  // These settings stay out of the key, so editing them in a profile does not turn its existing
  // entries into misses.
  const std::pair<const char *, Change> same[] = {
      {"time-out", [&] { return changed([](auto &p) { p.timeout_seconds = 99; }); }},
      {"inputs",
       [&] { return changed([](auto &p) { p.inputs = {config::RendererInput::body}; }); }},
      {"licensing",
       [&] {
         return changed([](auto &p) {
           p.licensing_record = config::ProfileLicensingRecord{"r", {}, {}};
         });
       }},
  };
  for (const auto &[what, key] : same) {
    EXPECT_EQ(key(), reference) << what;
  }
}

TEST(RendererCacheKey, FailsBeforeHashingWhenNoArgumentsAreSelected) {
  config::RendererProfile profile = base_profile();
  // The block arguments stay set, so the failure shows that selection goes by the requested
  // placement and does not fall back to the other one.
  profile.inline_arguments.reset();
  auto key = compute_renderer_cache_key("stream",
                                        {"dot", profile, config::RendererPlacement::inline_request,
                                         embedded, config::RendererAppearance::single},
                                        {"x", nullptr});
  // Must stop the test on a success, since reading error() of an expected that holds a value is
  // undefined.
  ASSERT_FALSE(key);
  EXPECT_EQ(key.error(), "selected profile does not support this placement");
}

TEST(RendererCacheKey, HashesSourcesByRelativePathAndContent) {
  files::testing::TempTree folder;
  files::testing::write_file(folder / "b/a.tex", "A");
  files::testing::write_file(folder / "b/figures/b.png", "B");
  const renderer::RendererSource bundle{folder / "b",
                                        folder / "b/a.tex",
                                        {folder / "b/a.tex", folder / "b/figures/b.png"},
                                        {},
                                        renderer::RendererSourceKind::Bundle};
  config::RendererProfile profile = base_profile();
  profile.inputs = {config::RendererInput::bundle};
  // An absent extension is hashed as an empty field, not left out: the "" below still gets its
  // terminator, so the field count stays the same.
  profile.input_extension.reset();
  const RunIdentity run{"dot", profile, config::RendererPlacement::block, embedded,
                        config::RendererAppearance::single};
  std::string expected_input;
  // After "bundle" each file adds two fields, its path relative to the root and its content.
  // "b/figures/b.png" under the root "b" gives "figures/b.png" and then "B", so the place of the
  // root does not enter the key.
  for (const std::string_view field :
       {"zarvo-renderer-cache-v2", "dot", "workspace", "dot-1", "dot", "", "block", "embedded",
        "single", "Svg { materializations: {Embedded}, default_output: Embedded }", "-Tsvg",
        "{output_file}", "bundle", "a.tex", "A", "figures/b.png", "B"}) {
    expected_input.append(field);
    expected_input.push_back('\0');
  }
  // An expected that holds an error never equals a plain value, so this also checks that the
  // computation succeeded.
  EXPECT_EQ(compute_renderer_cache_key("workspace", run, {{}, &bundle}),
            digest::sha256(expected_input).hex());

  // A stream run hashes the same file as a body; a file outside the root fails.
  const renderer::RendererSource file{folder / "b",
                                      folder / "b/a.tex",
                                      {folder / "b/a.tex"},
                                      {},
                                      renderer::RendererSourceKind::File};
  EXPECT_NE(compute_renderer_cache_key("workspace", run, {{}, &file}),
            compute_renderer_cache_key("stream", run, {"A", nullptr}));
  // "c.tex" lies beside the root and was never written. The error names the root rather than a
  // failed read, so the path is checked before that file is opened.
  const renderer::RendererSource outside{folder / "b",
                                         folder / "b/a.tex",
                                         {folder / "b/a.tex", folder / "c.tex"},
                                         {},
                                         renderer::RendererSourceKind::Bundle};
  EXPECT_EQ(compute_renderer_cache_key("workspace", run, {{}, &outside}),
            std::unexpected(std::string("renderer source is outside its checked input root")));
  // The bundle still lists this file, so hashing it again meets a missing file. The removal also
  // frees the name for mkfifo below, which would fail on an existing file.
  std::filesystem::remove(folder / "b/figures/b.png");
  const auto missing = compute_renderer_cache_key("workspace", run, {{}, &bundle});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "could not read renderer source: No such file or directory");
  // A FIFO swapped in after the walk fails at once rather than waiting.
  ASSERT_EQ(::mkfifo((folder / "b/figures/b.png").c_str(), 0600), 0);
  const auto fifo = compute_renderer_cache_key("workspace", run, {{}, &bundle});
  ASSERT_FALSE(fifo);
  EXPECT_EQ(fifo.error(), "could not read renderer source: Invalid argument");
}

} // namespace
} // namespace zarvo::renderer
