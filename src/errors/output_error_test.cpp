/*
 * Pins the user-visible output of OutputError and AssetError, mostly by comparing whole rendered
 * reports, so that wording, order of parts and source excerpts are checked together. Two table
 * tests walk through the plain variants. The tests between them cover a path that is not valid
 * UTF-8 and the claims that OutputError boxes, one of them wrapped in a SiteError to show that the
 * outer error passes everything through.
 */
#include "src/errors/io_text.h"
#include "src/errors/site_error.h"
#include "src/errors/testing/os_error.h"

#include "src/diagnostics/report.h"

#include <gtest/gtest.h>

namespace zarvo::errors {
namespace {

using diagnostics::DiagnosticSource;
using diagnostics::Span;
using diagnostics::SystemError;
using std::filesystem::path;
using E = OutputError;

using testing::os_error;

TEST(OutputError, PublicationVariantsShowMessageHelpAndCauseWithoutCode) {
  // The byte 0xFF cannot occur in valid UTF-8, so the OutputSymlink row expects the replacement
  // character U+FFFD in its place.
  const path bad("site/\xFF"
                 "public");
  // Each row holds an error and its complete report, so a help or cause line that appears or
  // vanishes unexpectedly also fails. The PublishedWithBackup row has both and fixes their order:
  // help first, then the cause. The staging row uses an error code from IoText, and its cause is
  // expected without an "(os error N)" suffix.
  struct Case {
    E error;
    std::string report;
  } cases[] = {
      {E::Io{"site/public", os_error(std::errc::permission_denied)},
       "could not write output site/public\n  caused by: Permission denied (os error 13)"},
      {E::Io{"site", SystemError(make_error_code(IoText::staging_names_exhausted))},
       "could not write output site\n  caused by: could not create staging directory"},
      {E::OutputSymlink{bad}, "output path site/\uFFFDpublic is a symbolic link"},
      {E::OutputAncestorSymlink{"site/build"},
       "output path ancestor site/build is a symbolic link"},
      {E::OutputTargetSymlink{"site/public/assets"},
       "output target site/public/assets is a symbolic link"},
      {E::OutputNotDirectory{"site/public"}, "output path site/public is not a directory"},
      {E::UnmanagedOutput{"/site/public"},
       "refusing to replace unmanaged output directory /site/public\n"
       "  help: run a full build with --clean-output to adopt and replace this directory"},
      {E::ReservedPath{"__zarvo/x"}, "output path __zarvo/x is reserved for Zarvo internal use"},
      {E::InvalidMarker{"site/public", "site/public/.zarvo-output"},
       "output directory site/public has an unrecognized ownership marker "
       "site/public/.zarvo-output\n"
       "  help: run a full build with --clean-output to explicitly replace this directory"},
      {E::Copy{"deploy/CNAME", "public/CNAME", os_error(std::errc::no_space_on_device)},
       "could not copy source file deploy/CNAME to output public/CNAME\n"
       "  caused by: No space left on device (os error 28)"},
      {E::CopyMetadata{"content/a.png", os_error(std::errc::permission_denied)},
       "could not inspect copied source or output file content/a.png\n"
       "  caused by: Permission denied (os error 13)"},
      {E::Restore{"site/public", os_error(std::errc::device_or_resource_busy)},
       "could not restore previous output site/public after publication failed\n"
       "  caused by: Device or resource busy (os error 16)"},
      {E::PublishedWithBackup{"site/public", "site/.public.zarvo-previous-7-1",
                              os_error(std::errc::permission_denied)},
       "published output site/public, but could not remove its previous version at "
       "site/.public.zarvo-previous-7-1\n"
       "  help: the new site is already published; remove the leftover backup directory when "
       "it is safe to do so\n"
       "  caused by: Permission denied (os error 13)"},
  };
  // The rows are bound by reference because an OutputError cannot be copied: its variant can hold
  // a std::unique_ptr.
  for (const Case &c : cases) {
    // Names the failing variant and its fields in the test output, as all rows share the same
    // checks.
    SCOPED_TRACE(debug_form(c.error));
    EXPECT_EQ(c.error.code(), std::nullopt);
    EXPECT_EQ(diagnostics::render_report(c.error, false), c.report);
  }
}

TEST(OutputError, KeepsThePathBytesWhileShowingThemLossily) {
  const path bad("out/\xFF");
  const E error(E::OutputNotDirectory{bad});
  // The stored path must still equal the original bytes, so that it remains usable for file
  // access; replacement happens only when text is made from it.
  EXPECT_EQ(std::get<E::OutputNotDirectory>(error.variant()).path, bad);
  // The debug text escapes the byte as \xFF, whereas the message shows U+FFFD, so the exact value
  // can be read from the debug form alone.
  EXPECT_EQ(debug_form(error), "OutputNotDirectory { path: \"out/\\xFF\" }");
}

TEST(OutputError, ClaimInsideSiteErrorShowsCodeLabelAndRelatedOrigins) {
  // The claim and its Authored origin share this source. Span{9, 11} starts at the opening quote
  // and covers "docs.html" with both quotes, 9 + 2 = 11 bytes, hence column 10 and eleven carets.
  // Span{0, 6} covers the word output, hence column 1 and six carets.
  const auto page = std::make_shared<const DiagnosticSource>(
      DiagnosticSource{"output = \"docs.html\"\n", "content/en/docs.page", "TOML"});
  // The two origins cover both kinds of note: the File origin has no source and renders as a
  // single line, while the Authored one brings its own excerpt and label.
  ClaimError claim{ClaimError::Collision{
      "docs/index.html",
      "page docs",
      page,
      Span{9, 11},
      {{CollisionOrigin::File{"content/en/docs/index.html", "docs/index.html"}},
       {CollisionOrigin::Authored{"page guide", "docs/index.html", page, Span{0, 6}}}}}};
  // The claim is moved into an OutputError, which boxes it, and that goes into the SiteError. The
  // variable claim must not be read after this.
  const SiteError site{E(std::move(claim))};
  EXPECT_EQ(site.code(), "zarvo::output::collision");
  EXPECT_EQ(diagnostics::render_report(site, false),
            "output path docs/index.html is claimed by page docs and another producer\n"
            "  code: zarvo::output::collision\n"
            "  --> content/en/docs.page:1:10\n"
            "  |\n"
            "1 | output = \"docs.html\"\n"
            "  |          ^^^^^^^^^^^ this output is also declared here\n"
            "  |\n"
            "\n"
            "note: copied file content/en/docs/index.html claims output docs/index.html\n"
            "\n"
            "note: page guide also claims output docs/index.html\n"
            "  --> content/en/docs.page:1:1\n"
            "  |\n"
            "1 | output = \"docs.html\"\n"
            "  | ^^^^^^ other output declaration\n"
            "  |");
}

TEST(OutputError, ReservedClaimsOfFilesAndProducers) {
  const auto page = std::make_shared<const DiagnosticSource>(
      DiagnosticSource{"x\n", "content/en/x.page", "TOML"});
  // A producer's claim comes with a source and a span, so it has a label. The ReservedFile claim
  // below has neither, and its report ends after the code line, though both share the same code.
  const E reserved(ClaimError{ClaimError::Reserved{"__zarvo/x.html", page, Span{0, 1}}});
  EXPECT_EQ(reserved.code(), "zarvo::output::reserved_path");
  // Reads through the optional without a check, so this line relies on the claim having at least
  // one label.
  EXPECT_EQ(reserved.labels()->front().text, "output declared here");
  const E file(ClaimError{ClaimError::ReservedFile{".zarvo-output", "deploy/.zarvo-output"}});
  EXPECT_EQ(diagnostics::render_report(file, false),
            "copied file deploy/.zarvo-output would claim output path .zarvo-output, which is "
            "reserved for Zarvo internal use\n"
            "  code: zarvo::output::reserved_path");
  // Both sides of this collision are copied files. With no authored text to point at, the message
  // must name both paths, and source and labels stay empty.
  const E files(ClaimError{ClaimError::CollisionFiles{"a.png", "content/a.png", "deploy/a.png"}});
  EXPECT_EQ(files.message(),
            "output path a.png would be produced by copied files content/a.png and deploy/a.png");
  EXPECT_EQ(files.source_code(), nullptr);
  EXPECT_EQ(files.labels(), std::nullopt);
}

TEST(AssetError, OnlyKitDeclarationsHaveACodeAndLabel) {
  using A = AssetError;
  const SiteError kit{
      A(KitAssetDiagnostic{"public asset paths must begin with \"assets/\"",
                           {"[public]\nassets = [\"css/site.css\"]\n", "kit.toml", "TOML"},
                           Span{19, 14}})};
  EXPECT_EQ(diagnostics::render_report(kit, false),
            "invalid public kit asset declaration: public asset paths must begin with "
            "\"assets/\"\n"
            "  code: zarvo::kit::asset\n"
            "  --> kit.toml:2:11\n"
            "  |\n"
            "2 | assets = [\"css/site.css\"]\n"
            "  |           ^^^^^^^^^^^^^^ declared public asset here\n"
            "  |");
  struct Case {
    A error;
    std::string report;
  } cases[] = {
      {A::Io{"content/a.png", os_error(std::errc::no_such_file_or_directory)},
       "could not access asset content/a.png\n"
       "  caused by: No such file or directory (os error 2)"},
      {A::InvalidOutputPath{"content/en/a:b.png", "a:b.png", "bad"},
       "asset content/en/a:b.png would be published to invalid output path a:b.png: bad"},
      {A::OutputCollision{"assets/a.png", "content/assets/a.png", "content/en/assets/a.png"},
       "assets content/assets/a.png and content/en/assets/a.png would both be published as "
       "assets/a.png"},
      {A::MissingKitManifestSource{},
       "selected kit manifest source was unavailable while validating its assets"},
  };
  // The loop variable is not const because the next line moves the error out of its row. Only
  // c.report may be used after that.
  for (Case &c : cases) {
    const SiteError site{std::move(c.error)};
    // These variants have neither code nor help, even when asked through the SiteError around
    // them.
    EXPECT_EQ(site.code(), std::nullopt);
    EXPECT_EQ(site.help(), std::nullopt);
    EXPECT_EQ(diagnostics::render_report(site, false), c.report);
  }
}

} // namespace
} // namespace zarvo::errors
