// Licensing errors through the site error, as the user sees them.
#include "src/errors/site_error.h"
#include "src/errors/testing/os_error.h"

#include "src/diagnostics/report.h"

#include <gtest/gtest.h>

namespace zarvo::errors {
namespace {

using diagnostics::DiagnosticSource;
using diagnostics::Span;

// Takes the error by value and moves it on, because the boxed records are unique_ptr members and
// make LicensingError move-only. The two checks here run in each test that renders through this
// helper, so none of them has to repeat that a licensing failure adds no severity and no URL.
std::string licensing_report(LicensingError error) {
  const SiteError site(std::move(error));
  EXPECT_EQ(site.severity(), std::nullopt);
  EXPECT_EQ(site.url(), std::nullopt);
  return diagnostics::render_report(site, false);
}

using testing::os_error;

const auto licensing_config = std::make_shared<const DiagnosticSource>(
    DiagnosticSource{"[licensing]\nrecords.photos = { SPDX-License-Identifier = \"MIT\" }\n"
                     "groups = [{ assets = [\"logo.svg\"], licensing_record = \"photos\" }]\n",
                     "zarvo.toml", "TOML"});
const DiagnosticSource sidecar{"SPDX-FileCopyrightText: 2024 A\nSPDX-License-Identifier: MIT\n",
                               "content/assets/logo.svg.license", "text"};

// Each case pairs an error with its whole report, so a variant that gained a code, a help text or
// an excerpt would fail here. Variants with a `source` add a "caused by" line. The numbers and
// texts of the system errors are those of Linux with glibc. The byte 0xff is not valid UTF-8 and
// is expected as U+FFFD. The AssetError case shows that a wrapped asset failure keeps its own
// message, with no licensing prefix in front.
TEST(LicensingError, PlainVariantsShowTheirMessageAndCause) {
  struct Case {
    LicensingError error;
    std::string report;
  } cases[] = {
      {LicensingError::Inspect{"LICENSES", os_error(std::errc::permission_denied)},
       "could not inspect license directory LICENSES\n"
       "  caused by: Permission denied (os error 13)"},
      {LicensingError::NotDirectory{"LICENSES"}, "license directory LICENSES is not a directory"},
      {LicensingError::Symlink{"LICENSES/MIT.txt"},
       "license path LICENSES/MIT.txt is a symbolic link"},
      {LicensingError::Walk{
           "LICENSES",
           files::WalkError::io("LICENSES/a", std::make_error_code(std::errc::io_error))},
       "could not walk license directory LICENSES\n"
       "  caused by: IO error for operation on LICENSES/a: Input/output error (os error 5)"},
      {LicensingError::UnsupportedEntry{"LICENSES/fifo"},
       "license path LICENSES/fifo is not a regular file"},
      {LicensingError::InvalidLicenseFile{"LICENSES/\xff.txt"},
       "license file LICENSES/\uFFFD.txt must be a direct `.txt` file named after an SPDX "
       "identifier or LicenseRef"},
      {LicensingError::ReadSidecar{"a.png.license", os_error(std::errc::illegal_byte_sequence)},
       "could not read licensing sidecar a.png.license\n"
       "  caused by: Invalid or incomplete multibyte or wide character (os error 84)"},
      {LicensingError::AssetMetadata{"a.png.license",
                                     os_error(std::errc::no_such_file_or_directory)},
       "could not inspect asset a.png.license declared by a licensing sidecar\n"
       "  caused by: No such file or directory (os error 2)"},
      {AssetError(AssetError::UnknownOutput{"assets/x.png"}),
       "asset catalog has no entry for output assets/x.png"},
      {LicensingError::ConfigurationSourceUnavailable{},
       "licensing configuration source was unavailable during resolution"},
  };
  // The reference is not const because the error is moved out of the table. The code has to be
  // read first, since the error must not be used after the move.
  for (Case &c : cases) {
    EXPECT_EQ(c.error.code(), std::nullopt);
    EXPECT_EQ(licensing_report(std::move(c.error)), c.report);
  }
}

// With no assets the message is the heading alone, without a newline. An asset's entry starts and
// ends with a newline, so two neighbours are parted by an empty line and a filled message ends in
// a newline.
TEST(LicensingError, CoverageListsEveryAssetWithItsOutput) {
  EXPECT_EQ(coverage_message({}), "copied assets are missing required licensing declarations:");
  const LicensingError error(CoverageDiagnostic{
      "add an adjacent .license sidecar or include each asset in one licensing group",
      {{{"a.png", "assets/a.png"}, {"b.png", "assets/b.png"}}}});
  EXPECT_EQ(error.message(), "copied assets are missing required licensing declarations:\n"
                             "  a.png\n"
                             "    publishes as assets/a.png\n"
                             "\n"
                             "  b.png\n"
                             "    publishes as assets/b.png\n");
  EXPECT_EQ(error.code(), "zarvo::licensing::coverage");
  EXPECT_EQ(error.help(),
            "add an adjacent .license sidecar or include each asset in one licensing group");
  // This failure is about assets rather than a place in a text: its record has no source or span,
  // so labels are absent, not an empty list, and the source pointer is null.
  EXPECT_EQ(error.labels(), std::nullopt);
  EXPECT_EQ(error.source_code(), nullptr);
}

// Fixes the order of a full report: message, code, excerpt with label, help, then the earlier
// declaration as a note with an excerpt of its own. Both spans are the same here, so the two
// excerpts differ only in their label text.
TEST(LicensingError, DeclarationShowsTheFirstDeclaration) {
  const DeclarationOrigin first{licensing_config, {86, 10}};
  EXPECT_EQ(licensing_report(DeclarationDiagnostic{
                "copied asset logo.svg has more than one licensing declaration",
                licensing_config,
                {86, 10},
                "another declaration already applies to this copied asset",
                "remove this member from the group, or remove the other declaration",
                {first}}),
            "copied asset logo.svg has more than one licensing declaration\n"
            "  code: zarvo::licensing::declaration\n"
            "  --> zarvo.toml:3:22\n"
            "  |\n"
            "3 | groups = [{ assets = [\"logo.svg\"], licensing_record = \"photos\" }]\n"
            "  |                      ^^^^^^^^^^ another declaration already applies to this "
            "copied asset\n"
            "  |\n"
            "  help: remove this member from the group, or remove the other declaration\n"
            "\n"
            "note: first licensing declaration for this asset\n"
            "  --> zarvo.toml:3:22\n"
            "  |\n"
            "3 | groups = [{ assets = [\"logo.svg\"], licensing_record = \"photos\" }]\n"
            "  |                      ^^^^^^^^^^ first declaration here\n"
            "  |");
}

// The three sidecar records share one boxed variant, so this checks that each still gives its own
// message and label. The span {0, 30} is the first line without its newline, and {56, 3} is the
// term MIT in the second.
TEST(LicensingError, SidecarDiagnosticsHaveNoCodeOrHelp) {
  const struct {
    LicensingError error;
    std::string message;
    std::string label;
  } cases[] = {
      {OrphanSidecar{"content/notes.md.license", sidecar, {0, 30}},
       "licensing sidecar content/notes.md.license has no copied asset sibling",
       "this sidecar must be adjacent to a copied asset"},
      {MissingLicenseText{"content/assets/logo.svg.license", "LICENSES/MIT.txt", sidecar, {56, 3}},
       "licensing sidecar content/assets/logo.svg.license refers to missing license text "
       "LICENSES/MIT.txt",
       "this SPDX identifier needs a matching license text"},
      {InvalidSidecar{"content/assets/logo.svg.license",
                      "at least one non-empty SPDX-FileCopyrightText is required",
                      sidecar,
                      {0, 1},
                      "add an SPDX-FileCopyrightText declaration"},
       "invalid licensing sidecar content/assets/logo.svg.license: at least one non-empty "
       "SPDX-FileCopyrightText is required",
       "add an SPDX-FileCopyrightText declaration"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(c.error.message(), c.message);
    EXPECT_EQ(c.error.code(), std::nullopt);
    EXPECT_EQ(c.error.help(), std::nullopt);
    // ASSERT rather than EXPECT, because the next line dereferences the pointer and must not run
    // when it is null. The orphan case has a different `path` from its source name, which shows
    // that the name comes from the source record and not from the path.
    ASSERT_NE(c.error.source_code(), nullptr);
    EXPECT_EQ(c.error.source_code()->name, "content/assets/logo.svg.license");
    EXPECT_EQ(c.error.labels()->at(0).text, c.label);
  }
}

TEST(LicensingError, AnEmptySidecarStillRendersItsLabel) {
  // A sidecar's first-line span is at least one byte long, even in an empty file.
  const std::string shown = licensing_report(
      OrphanSidecar{"content/a.png.license", {"", "content/a.png.license", "text"}, {0, 1}});
  // The span {0, 1} reaches past a text of length 0, so getting this far means the renderer
  // accepted it. Only the start of the report is compared; the whole is printed when that differs.
  EXPECT_TRUE(shown.starts_with("licensing sidecar content/a.png.license has no copied asset "
                                "sibling\n"))
      << shown;
}

// The record is wrapped in AssetError by hand because LicensingError's variant has no alternative
// for KitAssetDiagnostic, and passing it directly would not compile. Code, label and source must
// then come through both layers unchanged. The span {17, 14} is the quoted path: `public.assets =
// [` takes 17 bytes, and the path is 12 characters plus two quotes.
TEST(LicensingError, AssetVariantKeepsTheKitAssetAnswers) {
  const LicensingError error(AssetError(KitAssetDiagnostic{
      "declared asset assets/a.css does not exist below the kit assets directory",
      {"public.assets = [\"assets/a.css\"]\n", "kits/docs/kit.toml", "TOML"},
      {17, 14}}));
  EXPECT_EQ(error.code(), "zarvo::kit::asset");
  EXPECT_EQ(error.labels()->at(0).text, "declared public asset here");
  EXPECT_EQ(error.source_code()->name, "kits/docs/kit.toml");
  // The debug form names each layer from the outside in, so it tells an asset failure met during
  // licensing from a direct one.
  EXPECT_EQ(
      SiteError(LicensingError(AssetError(AssetError::UnknownOutput{"assets/x.png"}))).debug_form(),
      "Licensing(Asset(UnknownOutput { path: \"assets/x.png\" }))");
}

} // namespace
} // namespace zarvo::errors
