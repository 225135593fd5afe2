// Kit errors as the user sees them: the whole rendered report.
#include "src/kit/kit_error.h"

#include "src/diagnostics/report.h"

#include <gtest/gtest.h>

namespace zarvo::kit {
namespace {

// The texts and numbers expected below are those of glibc on Linux, for example 84 for
// illegal_byte_sequence; other platforms word and number them differently.
SystemError os_error(std::errc code) {
  return SystemError(std::make_error_code(code));
}

// Besides rendering, this checks on each error that severity and url are unset, as neither error
// class overrides them.
std::string report(const diagnostics::Diagnostic &error) {
  EXPECT_EQ(error.severity(), std::nullopt);
  EXPECT_EQ(error.url(), std::nullopt);
  return diagnostics::render_report(error, false);
}

// The spans in the tests count bytes from the start of this text. The first line takes 6 bytes
// with its newline, so the quoted name starts at 13 and is 6 long, and the quoted requirement
// starts at 30 and is 4 long.
const DiagnosticSource site_config{"[kit]\nname = \"docs\"\nversion = \"^2\"\n", "zarvo.toml",
                                   "TOML"};
// Here the quoted name starts at 7 and the quoted requirement at 22, each 6 bytes long. The name
// differs from the site's on purpose, for the mismatch test.
const DiagnosticSource manifest{"name = \"blog\"\nzarvo = \"^0.9\"\n", "kits/docs/kit.toml",
                                "TOML"};

TEST(KitError, PlainVariantsShowTheirMessageAndCause) {
  using M = KitManifestError;
  // The M:: records are given to KitError directly, which also exercises the constructor that
  // wraps them in a KitManifestError. Records with a code are left out, because the loop expects
  // none, and so no report here has a code line.
  struct Case {
    KitError error;
    std::string report;
  } cases[] = {
      {M::MissingPackageRoot{"kits/docs"}, "selected kit directory kits/docs is missing"},
      {M::InspectPackageRoot{"kits/docs", os_error(std::errc::permission_denied)},
       "could not inspect selected kit directory kits/docs\n"
       "  caused by: Permission denied (os error 13)"},
      {M::PackageRootSymlink{"kits/docs"}, "selected kit directory kits/docs is a symbolic link"},
      {M::PackageRootNotDirectory{"kits/\xff"}, "selected kit path kits/\uFFFD is not a directory"},
      {M::InspectManifest{"kits/docs/kit.toml", os_error(std::errc::io_error)},
       "could not inspect kit manifest kits/docs/kit.toml\n"
       "  caused by: Input/output error (os error 5)"},
      {M::ManifestSymlink{"kits/docs/kit.toml"},
       "kit manifest kits/docs/kit.toml is a symbolic link"},
      {M::ManifestNotFile{"kits/docs/kit.toml"},
       "kit manifest kits/docs/kit.toml is not a regular file"},
      {KitError::MissingReferenceSite{"kits/docs/site"},
       "kit reference site kits/docs/site is missing"},
      {KitError::InspectReferenceSite{"kits/docs/site", os_error(std::errc::permission_denied)},
       "could not inspect kit reference site kits/docs/site\n"
       "  caused by: Permission denied (os error 13)"},
      {KitError::ReferenceSiteSymlink{"kits/docs/site"},
       "kit reference site kits/docs/site is a symbolic link"},
      {KitError::ReferenceSiteNotDirectory{"kits/docs/site"},
       "kit reference site kits/docs/site is not a directory"},
      {KitError::MissingReferenceConfig{"kits/docs/site/zarvo.toml"},
       "kit reference configuration kits/docs/site/zarvo.toml is missing"},
      {KitError::ReferenceConfigNotFile{"kits/docs/site/zarvo.toml"},
       "kit reference configuration kits/docs/site/zarvo.toml is not a regular file"},
      {KitError::ReadReferenceConfig{"kits/docs/site/zarvo.toml",
                                     os_error(std::errc::illegal_byte_sequence)},
       "could not read kit reference configuration kits/docs/site/zarvo.toml\n"
       "  caused by: Invalid or incomplete multibyte or wide character (os error 84)"},
      {KitError::MissingSelectionSource{}, "internal kit selection source was not attached"},
      {KitError::MissingManifestSource{}, "internal kit manifest source was not attached"},
      {KitError::MissingVersionSpan{}, "internal kit version requirement was not attached"},
      {KitError::InvalidRunningVersion{"0.x", diagnostics::MessageDiagnostic("bad")},
       "Zarvo package version \"0.x\" is not valid semantic versioning\n  caused by: bad"},
  };
  // The whole report is compared, so a cause that is lost or added shows up as well as a wrong
  // message.
  for (const Case &c : cases) {
    EXPECT_EQ(report(c.error), c.report);
    EXPECT_EQ(c.error.code(), std::nullopt);
    EXPECT_EQ(c.error.help(), std::nullopt);
  }
}

TEST(KitError, CodedManifestFailures) {
  const KitError missing(KitManifestError::Missing{"kits/docs/kit.toml"});
  EXPECT_EQ(missing.code(), "zarvo::kit::missing_manifest");
  EXPECT_EQ(missing.message(), "kit manifest kits/docs/kit.toml is missing");

  // Read has both a code and a system error, so it shows that code() and cause() are passed
  // through from the wrapped manifest error.
  const KitError read(KitManifestError::Read{"kits/docs/kit.toml", os_error(std::errc::io_error)});
  EXPECT_EQ(read.code(), "zarvo::kit::read_manifest");
  // Stops the test here if there is no cause, since the next line dereferences it.
  ASSERT_NE(read.cause(), nullptr);
  EXPECT_EQ(read.cause()->message(), "Input/output error (os error 5)");

  const KitError invalid(ManifestDiagnostic{"missing field `name`", manifest, {}});
  EXPECT_EQ(report(invalid), "invalid kit manifest\n"
                             "  code: zarvo::kit::invalid_manifest\n"
                             "  --> kits/docs/kit.toml:1:1\n"
                             "  |\n"
                             "1 | name = \"blog\"\n"
                             "  | ^ invalid kit manifest value\n"
                             "  |\n"
                             "  caused by: missing field `name`");
}

TEST(KitError, NameMismatchPointsAtBothFiles) {
  // Offset 13 is 7 bytes into the second line, which begins at 6, so the report says 2:8 with
  // columns counted from 1. In the manifest, offset 7 on the first line gives 1:8. Both spans
  // include the quotes, hence six carets for a name of four letters.
  const KitError error(
      NameMismatchDiagnostic{"docs",
                             "blog",
                             site_config,
                             {13, 6},
                             {{manifest, {7, 6}, "kit manifest name declared here"}}});
  // The note after the blank line comes from related(): it has a message, source and label of its
  // own, but no code.
  EXPECT_EQ(report(error), "selected kit \"docs\" does not match manifest kit \"blog\"\n"
                           "  code: zarvo::kit::name_mismatch\n"
                           "  --> zarvo.toml:2:8\n"
                           "  |\n"
                           "2 | name = \"docs\"\n"
                           "  |        ^^^^^^ selected kit declared here\n"
                           "  |\n"
                           "\n"
                           "note: kit manifest declaration\n"
                           "  --> kits/docs/kit.toml:1:8\n"
                           "  |\n"
                           "1 | name = \"blog\"\n"
                           "  |        ^^^^^^ kit manifest name declared here\n"
                           "  |");
}

TEST(KitError, VersionAndSettingFailuresCarryHelp) {
  // The versions are only text to the error. It compares nothing, so the record has to be filled
  // in with a mismatch that was already found.
  const KitError site(VersionMismatchDiagnostic{"^2", "1.4.0", site_config, {30, 4}});
  EXPECT_EQ(site.message(), "installed kit version 1.4.0 does not satisfy site requirement \"^2\"");
  EXPECT_EQ(site.code(), "zarvo::kit::version_mismatch");
  EXPECT_EQ(site.help(), "install a kit version that satisfies the site requirement, or update "
                         "the authored requirement");
  EXPECT_EQ(site.labels()->at(0).text, "site kit version requirement declared here");

  const KitError zarvo(ZarvoVersionMismatchDiagnostic{"^0.9", "0.10.1", manifest, {22, 6}});
  EXPECT_EQ(zarvo.message(),
            "running Zarvo version 0.10.1 does not satisfy kit requirement \"^0.9\"");
  EXPECT_EQ(zarvo.code(), "zarvo::kit::zarvo_version_mismatch");
  // Compares addresses and not contents: source_code() has to point at the record held in the
  // variant, not at a copy.
  EXPECT_EQ(zarvo.source_code(),
            &std::get<ZarvoVersionMismatchDiagnostic>(zarvo.variant()).source_code);
  EXPECT_EQ(zarvo.labels()->at(0).text, "kit Zarvo compatibility requirement declared here");

  // Message and help are both taken from the record, unlike the version mismatches above, whose
  // help is fixed text.
  const KitError extra(ExtraDiagnostic{"kit.extra.x is not declared by the selected kit",
                                       site_config,
                                       {0, 5},
                                       "remove this setting"});
  EXPECT_EQ(extra.code(), "zarvo::kit::extra");
  EXPECT_EQ(extra.help(), "remove this setting");
  EXPECT_EQ(extra.labels()->at(0).text, "kit setting here");

  const KitError reference(ReferenceConfigDiagnostic{
      "kit reference site must select its containing kit", manifest, {}, "add [kit]"});
  EXPECT_EQ(reference.code(), "zarvo::kit::reference_site");
  EXPECT_EQ(reference.labels()->at(0).text, "kit reference configuration here");
  // A record that points into a single file has no related notes; the result is nullopt and not an
  // empty list.
  EXPECT_EQ(reference.related(), std::nullopt);
}

} // namespace
} // namespace zarvo::kit
