// Scanning LICENSES/ folders: which names are licence texts, and what each
// scan adds to the build's set.
#include "src/licensing/license_texts.h"

#include "src/files/testing/test_tree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zarvo::licensing {
namespace {

using files::testing::TempTree;

// The failure message of scanning a folder holding `names`, with the tree's
// root written as "$"; empty when the scan passes.
std::string scan_failure(std::initializer_list<std::string> names) {
  TempTree tree;
  tree.folder("LICENSES");
  for (const std::string &name : names) {
    tree.file("LICENSES/" + name);
  }
  LicenseTextSet texts;
  auto scanned = check_license_directory(texts, tree / "LICENSES");
  if (scanned) {
    return {};
  }
  std::string message = scanned.error().message();
  // Every message compared here must contain the root: if find returned npos, replace would throw
  // std::out_of_range.
  message.replace(message.find(tree.root().string()), tree.root().string().size(), "$");
  return message;
}

// The message for a refused name or a sub-folder, with the root already written as "$" to match
// scan_failure.
std::string invalid(const std::string &name) {
  return "license file $/LICENSES/" + name +
         " must be a direct `.txt` file named after an SPDX identifier or LicenseRef";
}

// Each name is scanned in a folder of its own, because a scan stops at its first failure and would
// hide the names after it.
TEST(LicenseTexts, AcceptedNames) {
  for (const char *name :
       {"MIT.txt", "Apache-2.0.txt", "GPL-2.0-or-later.txt", "GPL-2.0+.txt", "Apache-2.0++.txt",
        "Classpath-exception-2.0.txt", "LicenseRef-Photos.txt", "LicenseRef-my_photos.txt"}) {
    EXPECT_EQ(scan_failure({name}), "") << name;
  }
  // "LicenseRef-" has nothing after the prefix, "mit" and "TXT" fail on letter case, and
  // "MIT.txt.bak" has the extension "bak".
  for (const char *name : {"LicenseRef-.txt", "mit.txt", "MIT.md", "MIT.TXT", "MIT", "README.txt",
                           ".txt", "DocumentRef-x.txt", "MIT.txt.bak"}) {
    EXPECT_EQ(scan_failure({name}), invalid(name)) << name;
  }
  // The first bad name in byte order is reported.
  EXPECT_EQ(scan_failure({"b.txt", "a.txt", "MIT.txt"}), invalid("a.txt"));
}

TEST(LicenseTexts, AddsIdentifiersAndOutputPathsInOrder) {
  TempTree tree;
  // Created out of order on purpose: the expected order comes from the sorted containers, not from
  // the files' creation.
  tree.file("LICENSES/MIT.txt");
  tree.file("LICENSES/Apache-2.0.txt");
  tree.file("LICENSES/GPL-2.0+.txt");
  LicenseTextSet texts;
  ASSERT_TRUE(check_license_directory(texts, tree / "LICENSES").has_value());
  EXPECT_EQ(texts.identifiers,
            (std::set<std::string, std::less<>>{"Apache-2.0", "GPL-2.0+", "MIT"}));
  std::vector<std::string> outputs;
  for (const auto &[output, source] : texts.files) {
    outputs.push_back(output.text());
  }
  EXPECT_EQ(outputs, (std::vector<std::string>{"LICENSES/Apache-2.0.txt", "LICENSES/GPL-2.0+.txt",
                                               "LICENSES/MIT.txt"}));
  EXPECT_EQ(texts.files.begin()->second, tree / "LICENSES/Apache-2.0.txt");
}

// The kit is scanned before the site, and that order makes the site's MIT.txt the source that
// remains.
TEST(LicenseTexts, TheSiteFolderOverridesTheKitFolder) {
  TempTree tree;
  tree.file("kit/LICENSES/MIT.txt");
  tree.file("kit/LICENSES/LicenseRef-Kit.txt");
  tree.file("site/LICENSES/MIT.txt");
  LicenseTextSet texts;
  ASSERT_TRUE(check_license_directory(texts, tree / "kit/LICENSES").has_value());
  ASSERT_TRUE(check_license_directory(texts, tree / "site/LICENSES").has_value());
  // Three files give two entries, since both MIT.txt files share one output path. LicenseRef-Kit
  // exists in the kit alone and is kept.
  ASSERT_EQ(texts.files.size(), 2u);
  EXPECT_EQ(texts.files.at(license_text_output_path("MIT")), tree / "site/LICENSES/MIT.txt");
  EXPECT_EQ(texts.identifiers.size(), 2u);
}

// A missing folder passes and adds nothing. The cases after it cover a wrong kind of folder and
// then wrong kinds of entries.
TEST(LicenseTexts, FolderFailures) {
  TempTree missing;
  LicenseTextSet texts;
  EXPECT_TRUE(check_license_directory(texts, missing / "LICENSES").has_value());
  EXPECT_TRUE(texts.files.empty());

  const struct {
    std::function<void(TempTree &)> arrange;
    std::string message;
  } cases[] = {
      {[](TempTree &t) { t.file("LICENSES"); }, "license directory $/LICENSES is not a directory"},
      {[](TempTree &t) {
         // The target is a real folder, so the refusal comes from the link itself.
         t.folder("real");
         t.link("LICENSES", t / "real");
       },
       "license path $/LICENSES is a symbolic link"},
      {[](TempTree &t) { t.folder("LICENSES/old"); }, invalid("old")},
      {[](TempTree &t) {
         // The sub-folder is reported rather than the valid name inside it, and before z.txt,
         // which sorts later.
         t.file("LICENSES/old/MIT.txt");
         t.file("LICENSES/z.txt");
       },
       invalid("old")},
      {[](TempTree &t) {
         // The name and the target are both acceptable, which shows that the entry's type is
         // checked before its name.
         t.file("MIT.txt");
         t.link("LICENSES/MIT.txt", t / "MIT.txt");
       },
       "license path $/LICENSES/MIT.txt is a symbolic link"},
      {[](TempTree &t) {
         // A named pipe stands for entries that are neither file, folder nor link. The scan reads
         // no content, so it does not block on the pipe.
         t.folder("LICENSES");
         ::mkfifo((t / "LICENSES/MIT.txt").c_str(), 0600);
       },
       "license path $/LICENSES/MIT.txt is not a regular file"},
  };
  for (const auto &c : cases) {
    TempTree tree;
    c.arrange(tree);
    // A new set for each case keeps entries from one scan out of the next.
    LicenseTextSet set;
    auto scanned = check_license_directory(set, tree / "LICENSES");
    ASSERT_FALSE(scanned.has_value()) << c.message;
    std::string message = scanned.error().message();
    message.replace(message.find(tree.root().string()), tree.root().string().size(), "$");
    EXPECT_EQ(message, c.message);
  }
}

} // namespace
} // namespace zarvo::licensing
