// Reading .license sidecars beside copied assets.
#include "src/licensing/declaration/sidecars.h"

#include "src/licensing/testing/catalogued_site.h"

namespace zarvo::licensing {
namespace {

using testing::LicensingSite;

// The first line is 44 bytes without its line feed, a length the orphan test relies on.
const std::string kLogo = "SPDX-FileCopyrightText: 2024 Example Authors\n"
                          "SPDX-License-Identifier: CC-BY-4.0\n";

// One site with its origins. Both persist between calls of run, so a test can add files and read
// the same site again.
struct Read {
  LicensingSite site;
  DeclarationOrigins origins;

  std::expected<void, errors::LicensingError> run(SidecarMode mode = SidecarMode::strict,
                                                  const std::string &folder = "content") {
    // The root is the whole tree rather than the folder being read, so messages show paths such as
    // "content/a.png.license".
    return read_licensing_sidecars(site.texts, site.catalog, site.tree / folder, mode, origins,
                                   site.tree.root());
  }
};

// Mixes lines that must be skipped (no colon, an unknown tag, a tag in lower case) with the three
// tags that count, and checks that offsets lead back to the value.
TEST(Sidecars, ParsesTheThreeTagsWithTheirOffsets) {
  const std::string text = "# comment\n\nSPDX-PackageName: x\nspdx-license-identifier: MIT\n"
                           "  SPDX-FileCopyrightText :  2024 A: B  \r\n"
                           "SPDX-FileComment:\nno colon here\nSPDX-License-Identifier: MIT";
  const SidecarValues values = parse_sidecar(text);
  ASSERT_EQ(values.copyrights.size(), 1u);
  EXPECT_EQ(values.copyrights[0].text, "2024 A: B");
  EXPECT_EQ(text.substr(values.copyrights[0].offset, values.copyrights[0].length), "2024 A: B");
  ASSERT_EQ(values.licenses.size(), 1u);
  // The value is the last thing in the text, so the rest from its offset is exactly "MIT". This
  // also covers a final line without a line feed.
  EXPECT_EQ(text.substr(values.licenses[0].offset), "MIT");
  ASSERT_EQ(values.comments.size(), 1u);
  // A tag with nothing after the colon still yields an entry.
  EXPECT_EQ(values.comments[0].text, "");
  // "# comment" has 9 bytes. The next two cases would have length 0 and are raised to 1.
  EXPECT_EQ(first_line_span(text), (diagnostics::Span{0, 9}));
  EXPECT_EQ(first_line_span(""), (diagnostics::Span{0, 1}));
  EXPECT_EQ(first_line_span("\nx"), (diagnostics::Span{0, 1}));
}

// Follows one sidecar through to the record, the newest time and the origin, for both line
// endings.
TEST(Sidecars, AttachesARecordToTheAssetBeside) {
  for (const std::string &ending : {std::string("\n"), std::string("\r\n")}) {
    Read read;
    read.site.copied_asset("content/assets/logo.svg", "assets/logo.svg");
    read.site.tree.file("content/assets/logo.svg.license",
                        "SPDX-FileCopyrightText: 2024 Example Authors" + ending +
                            "SPDX-License-Identifier: CC-BY-4.0" + ending);
    // Without this text the expression would fail as a missing licence text.
    read.site.license_text("CC-BY-4.0");
    ASSERT_TRUE(read.run().has_value());
    const auto &record = read.site.entry("assets/logo.svg").licensing;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->copyrights, std::vector<std::string>{"2024 Example Authors"});
    EXPECT_EQ(record->expressions, std::vector<std::string>{"CC-BY-4.0"});
    EXPECT_TRUE(record->comments.empty());
    ASSERT_EQ(record->license_texts.size(), 1u);
    EXPECT_EQ(record->license_texts[0].second.text(), "LICENSES/CC-BY-4.0.txt");
    // A record ID belongs to the [licensing] table, so a sidecar leaves it unset.
    EXPECT_FALSE(record->record.has_value());
    EXPECT_TRUE(read.site.catalog.newest_modified.has_value());
    ASSERT_EQ(read.origins.size(), 1u);
    EXPECT_EQ(read.origins.begin()->second.source_code->name, "content/assets/logo.svg.license");
    // The first line runs to its line feed, a carriage return included.
    EXPECT_EQ(read.origins.begin()->second.span.length, 43u + ending.size());
  }
}

TEST(Sidecars, Failures) {
  const struct {
    std::string text;
    std::string message;
    std::string label;
    // The bytes of the sidecar that the label must cover: "S" is the one-byte start span used for
    // a missing tag, and "" is that span in an empty text.
    std::string at;
  } cases[] = {
      {"SPDX-FileCopyrightText: A\nspdx-license-identifier: CC-BY-4.0\n",
       "invalid licensing sidecar content/a.png.license: at least one non-empty "
       "SPDX-License-Identifier is required",
       "add an SPDX-License-Identifier declaration", "S"},
      {"SPDX-FileCopyrightText: A\nSPDX-FileCopyrightText:\nSPDX-License-Identifier: MIT\n",
       "invalid licensing sidecar content/a.png.license: at least one non-empty "
       "SPDX-FileCopyrightText is required",
       "add an SPDX-FileCopyrightText declaration", "S"},
      {"",
       "invalid licensing sidecar content/a.png.license: at least one non-empty "
       "SPDX-FileCopyrightText is required",
       "add an SPDX-FileCopyrightText declaration", ""},
      {"SPDX-FileCopyrightText: A\nSPDX-License-Identifier: CC-BY-4.0 OR\n",
       "invalid licensing sidecar content/a.png.license: CC-BY-4.0 OR\n"
       "             expected one of `<license>`, `(` here",
       "invalid SPDX expression", "\n"},
      {"SPDX-FileCopyrightText: A\nSPDX-License-Identifier: MIT WITH AdditionRef-x\n",
       "invalid licensing sidecar content/a.png.license: AdditionRef exceptions are not supported "
       "by Zarvo's local LICENSES/ model",
       "use a recognized SPDX exception identifier", "MIT WITH AdditionRef-x"},
      {"SPDX-FileCopyrightText: A\nSPDX-License-Identifier: CC-BY-4.0 OR MIT\n",
       "licensing sidecar content/a.png.license refers to missing license text LICENSES/MIT.txt",
       "this SPDX identifier needs a matching license text", "MIT"},
  };
  for (const auto &c : cases) {
    // A fresh site for each case, so that nothing attached or added by an earlier one remains.
    Read read;
    read.site.copied_asset("content/a.png", "a.png");
    read.site.tree.file("content/a.png.license", c.text);
    // CC-BY-4.0 is the one text present, which makes MIT the missing half of "CC-BY-4.0 OR MIT":
    // an alternative in an OR needs its text as well.
    read.site.license_text("CC-BY-4.0");
    auto result = read.run();
    ASSERT_FALSE(result.has_value()) << c.text;
    EXPECT_EQ(result.error().message(), c.message);
    EXPECT_EQ(result.error().code(), std::nullopt);
    const diagnostics::Label label = result.error().labels()->at(0);
    EXPECT_EQ(label.text, c.label);
    EXPECT_EQ(c.text.substr(label.span.offset, label.span.length), c.at) << c.text;
    EXPECT_EQ(result.error().source_code()->language, "text");
  }
}

// The same situation, a sibling on disk that the catalogue lacks, fails in strict mode and passes
// in lenient mode.
TEST(Sidecars, OrphansAndTheLenientKitFolder) {
  Read strict;
  // The sibling exists but is not registered as a copied asset, and strict mode looks at the
  // catalogue alone.
  strict.site.tree.file("content/notes.md");
  strict.site.tree.file("content/notes.md.license", kLogo);
  auto orphan = strict.run();
  ASSERT_FALSE(orphan.has_value());
  EXPECT_EQ(orphan.error().message(),
            "licensing sidecar content/notes.md.license has no copied asset sibling");
  // The label covers the first line of kLogo, 44 bytes without the line feed.
  EXPECT_EQ(orphan.error().labels()->at(0).span, (diagnostics::Span{0, 44}));

  Read lenient;
  lenient.site.tree.file("kit/assets/private.css");
  lenient.site.tree.file("kit/assets/private.css.license", kLogo);
  EXPECT_TRUE(lenient.run(SidecarMode::lenient, "kit/assets").has_value());
  // Here no sibling exists at all, so lenient mode refuses it as well.
  lenient.site.tree.file("kit/assets/gone.css.license", kLogo);
  EXPECT_EQ(lenient.run(SidecarMode::lenient, "kit/assets").error().message(),
            "licensing sidecar kit/assets/gone.css.license has no copied asset sibling");
}

TEST(Sidecars, OnlyLowerCaseLicenseExtensionsAreSidecars) {
  Read read;
  // Neither name counts as a sidecar, so the content "x", which would fail the tag checks, is
  // never parsed.
  read.site.tree.file("content/.license", "x");
  read.site.tree.file("content/x.LICENSE", "x");
  EXPECT_TRUE(read.run().has_value());

  // The link is refused for being a link, before its target or its tags are looked at.
  read.site.tree.link("content/link.license", "x.LICENSE");
  EXPECT_EQ(read.site.shown(read.run().error().message()),
            "license path $/content/link.license is a symbolic link");
}

} // namespace
} // namespace zarvo::licensing
