/*
 * Checks the lists from both sides: each entry must be reachable through its own identifier, and
 * chosen identifiers must give the expected presence and flags. The first test walks the real
 * tables, while the other two run hand-written cases through the finders.
 */
#include "lib/spdx/lists.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

TEST(SpdxLists, EveryEntryIsFoundUnderItsOwnIdentifier) {
  // Without these floors an empty or cut-off table would pass, since the loops below would have
  // little or nothing to check.
  ASSERT_GT(spdx::all_licenses().size(), 700U);
  ASSERT_GT(spdx::all_exceptions().size(), 60U);
  for (const spdx::License &license : spdx::all_licenses()) {
    // Comparing addresses also catches duplicates: the compile-time order check accepts equal
    // neighbours, but the search returns the first of them, so the second would fail here.
    EXPECT_EQ(spdx::find_license(license.id), &license) << license.id;
    EXPECT_EQ(spdx::find_exception(license.id), nullptr) << license.id << " is in both lists";
  }
  for (const spdx::Exception &exception : spdx::all_exceptions()) {
    EXPECT_EQ(spdx::find_exception(exception.id), &exception) << exception.id;
  }
}

// The flags default to false, so a row for an absent identifier needs only its first two values.
struct LicenseCase {
  std::string_view id;
  bool found;
  bool deprecated = false;
  bool gnu = false;
};

TEST(SpdxLists, LicenseLookupIsExactAndCarriesTheFlags) {
  const LicenseCase cases[] = {
      {"MIT", true},
      {"Apache-2.0", true},
      {"0BSD", true},
      {"CC-BY-4.0", true},
      {"mit", false},
      {"MIT ", false},
      {"apache-2.0", false},
      {"APACHE-2.0", false},
      {"", false},
      {"GPL-2.0-only", true, false, true},
      {"GPL-3.0-or-later", true, false, true},
      {"LGPL-2.1-or-later", true, false, true},
      {"AGPL-3.0-only", true, false, true},
      {"GFDL-1.3-invariants-only", true, false, true},
      {"GPL-2.0", true, true, true},
      {"LGPL-3.0", true, true, true},
      {"wxWindows", true, true, false},
      {"GPL-2.0+", false},
      {"gpl-2.0-only", false},
      // GPL in the name does not make a GNU licence.
      {"LGPLLR", true, false, false},
      {"NGPL", true, false, false},
      {"Classpath-exception-2.0", false},
  };
  for (const LicenseCase &c : cases) {
    const spdx::License *license = spdx::find_license(c.id);
    ASSERT_EQ(license != nullptr, c.found) << c.id;
    if (license != nullptr) {
      EXPECT_EQ(license->id, c.id);
      EXPECT_EQ(license->deprecated, c.deprecated) << c.id;
      EXPECT_EQ(license->gnu, c.gnu) << c.id;
    }
  }
}

TEST(SpdxLists, ExceptionLookupIsExactAndCarriesTheDeprecation) {
  const struct {
    std::string_view id;
    std::optional<bool> deprecated; // nullopt: not listed
  } cases[] = {
      {"Classpath-exception-2.0", false},
      {"LLVM-exception", false},
      {"Nokia-Qt-exception-1.1", true},
      {"classpath-exception-2.0", std::nullopt},
      {"llvm-exception", std::nullopt},
      {"MIT", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto &c : cases) {
    const spdx::Exception *exception = spdx::find_exception(c.id);
    // Once this holds, a non-null result implies that the optional has a value, which makes the
    // dereference below valid.
    ASSERT_EQ(exception != nullptr, c.deprecated.has_value()) << c.id;
    if (exception != nullptr) {
      EXPECT_EQ(exception->deprecated, *c.deprecated) << c.id;
    }
  }
}

} // namespace
