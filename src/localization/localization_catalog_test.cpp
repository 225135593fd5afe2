/*
 * Builds catalogues from small site trees and checks what they hold, how their messages format and
 * which error ends a failed build. Each test writes files through the site fixture, then asks for
 * the catalogue or for the text of the failure, which is "built" when there is none. Each request
 * builds afresh, so a test can change a file and ask again, and the files of its earlier steps
 * still count.
 */
#include "src/localization/localization_catalog.h"

#include "src/localization/message_lookup.h"
#include "src/localization/testing/catalog_site.h"

#include "lib/bcp47/icu_locale.h"
#include "lib/bcp47/testing/long_tags.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>

namespace zarvo::localization {
namespace {

using testing::CatalogSite;
using testing::locale;

using testing::de;
using testing::en;
const bcp47::Locale fr = locale("fr");

using testing::format;

// Gives each declaration as "name@path", sorted so that a comparison does not depend on the
// table's own order.
std::vector<std::string> names(const DeclarationTable &declarations) {
  std::vector<std::string> out;
  for (const auto &[name, origin] : declarations) {
    out.push_back(name + "@" + origin->path->native());
  }
  std::ranges::sort(out);
  return out;
}

TEST(LocalizationCatalog, ASiteWithoutMessagesHasEmptyBundles) {
  CatalogSite site({en, de});
  const LocalizationCatalog catalog = site.catalog();
  EXPECT_EQ(catalog.bundles.size(), 2u);
  EXPECT_TRUE(catalog.messages.at(en).empty());
  EXPECT_TRUE(catalog.messages.at(de).empty());
  EXPECT_TRUE(catalog.newest_modified.empty());
  EXPECT_EQ(format(catalog, de, "hello"), "error: message hello is not defined for locale de");
}

TEST(LocalizationCatalog, TheSitesLocalesFolderMayBeAbsentButNothingElse) {
  CatalogSite site;
  site.file("locales", "a file");
  EXPECT_EQ(site.failure(), "localization path $SITE/locales is not a directory");
  // The plain file has to go before a link of the same name can take its place.
  std::filesystem::remove(site.tree() / "locales");
  site.tree().folder("elsewhere");
  site.tree().link("locales", "elsewhere");
  EXPECT_EQ(site.failure(), "localization path $SITE/locales is a symbolic link");
}

TEST(LocalizationCatalog, FallsBackToTheDefaultLocaleWithinEachBundle) {
  CatalogSite site({en, de});
  site.file("locales/en/main.ftl", "hello = Hello\nbye = Bye\n");
  site.file("locales/de/main.ftl", "hello = Hallo\n");
  site.file("locales/fr/main.ftl", "broken = {\n"); // not a configured locale: never read
  const LocalizationCatalog catalog = site.catalog();
  EXPECT_EQ(format(catalog, de, "hello"), "Hallo");
  EXPECT_EQ(format(catalog, de, "bye"), "Bye");
  EXPECT_EQ(format(catalog, en, "hello"), "Hello");
  // The entry for "hello" comes from de's own file, while "bye" is declared only in en, yet both
  // are found in the table of de.
  EXPECT_EQ(provider_of(catalog, de, catalog.messages.at(de).at("hello")), de);
  EXPECT_EQ(provider_of(catalog, de, catalog.messages.at(de).at("bye")), en);
  // This compares the pointers, not what they point to: equal contents in two separate analyses
  // would fail.
  EXPECT_EQ(catalog.messages.at(de).at("bye").usage, catalog.messages.at(en).at("bye").usage)
      << "a message of the default locale is analysed once and shared";
  EXPECT_EQ(names(catalog.declarations.at(de)),
            (std::vector<std::string>{"bye@locales/en/main.ftl", "hello@locales/de/main.ftl"}));
}

TEST(LocalizationCatalog, NewestModifiedCountsTheDefaultLocalesFiles) {
  CatalogSite site({en, de, fr});
  // Writes the file first and sets its times afterwards, since a later write would replace them
  // with the current time.
  const auto stamp = [&](std::string_view relative, std::int64_t seconds) {
    site.file(relative, "x = X\n");
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (site.tree() / relative).c_str(), times, 0), 0);
  };
  stamp("locales/en/a.ftl", 3000);
  stamp("locales/de/a.ftl", 2000);
  const LocalizationCatalog catalog = site.catalog();
  // The file of de is older, at 2000, so the 3000 of en wins. For fr, which has no file, the time
  // comes from en alone.
  EXPECT_EQ(catalog.newest_modified.at(de), (files::FileTime{3000, 0}));
  EXPECT_EQ(catalog.newest_modified.at(fr), (files::FileTime{3000, 0}));
  // Now de's own file is the newest, 4000 against 3000, which shows that the default locale's time
  // does not simply win.
  stamp("locales/de/a.ftl", 4000);
  EXPECT_EQ(site.catalog().newest_modified.at(de), (files::FileTime{4000, 0}));
}

TEST(LocalizationCatalog, KitMessagesJoinTheBundlesBeforeTheSites) {
  CatalogSite site({en, de});
  site.select_kit("shop-");
  site.file("kits/shop/locales/en/kit.ftl",
            "shop-title = Kit title\n-shop-brand = Shop\nshop-cart = { -shop-brand } cart\n");
  site.file("locales/en/main.ftl", "shop-title = Site title\nwelcome = Welcome\n");
  const LocalizationCatalog catalog = site.catalog();
  EXPECT_EQ(format(catalog, en, "shop-title"), "Site title");
  // No file exists for de, so both the message and the term inside it come from the kit's en
  // folder.
  EXPECT_EQ(format(catalog, de, "shop-cart"), "Shop cart");
  EXPECT_EQ(*catalog.declarations.at(en).at("shop-title")->path, "locales/en/main.ftl");
  // A term cannot be formatted as a message under either spelling. "shop-brand" has an entry,
  // since terms are recorded without their dash, but the bundle has no message of that name;
  // "-shop-brand" has no entry at all.
  EXPECT_EQ(format(catalog, en, "shop-brand"),
            "error: message shop-brand is not defined for locale en");
  EXPECT_EQ(format(catalog, en, "-shop-brand"),
            "error: message -shop-brand is not defined for locale en");
}

TEST(LocalizationCatalog, KitNamespaceRules) {
  CatalogSite site({en, de});
  site.select_kit("shop-");
  EXPECT_EQ(site.failure(), "selected kit localization directory $SITE/kits/shop/locales is "
                            "missing or is not a directory");
  // An empty top folder is enough for the kit; the folders of en and de below it may be absent.
  site.tree().folder("kits/shop/locales");
  EXPECT_EQ(site.failure(), "built") << "a kit needs no folder for every locale";

  // The kit declares shop-title only for de and the site only for en, so the rule has to look at
  // the kit's names of all locales together.
  site.file("kits/shop/locales/de/kit.ftl", "shop-title = Titel\n");
  site.file("locales/en/main.ftl", "shop-title = Title\nwelcome = Hi\n");
  EXPECT_EQ(site.failure(), "built") << "the kit declares shop-title for another locale";
  site.file("locales/en/extra.ftl", "shop-extra = Extra\n");
  EXPECT_EQ(site.failure(), "root Fluent message or term shop-extra does not override a kit "
                            "declaration");

  // The kit's own rule is checked in the load pass, before any bundle.
  site.file("kits/shop/locales/de/kit.ftl", "shop-title = Titel\ntitle = Titel\n");
  // The site's shop-extra still breaks the override rule here, so this result also shows which of
  // the two errors comes first.
  EXPECT_EQ(site.failure(), "kit Fluent message or term title must begin with shop-");
}

TEST(LocalizationCatalog, KitPrefixViolationComesBeforeASyntaxErrorOfTheSameLocale) {
  CatalogSite site;
  site.select_kit("shop-");
  // The term is reported as "brand", without its dash, and that name lacks the prefix. The site's
  // file is broken as well, but it is not reached.
  site.file("kits/shop/locales/en/kit.ftl", "-brand = B\n");
  site.file("locales/en/main.ftl", "broken = {\n");
  EXPECT_EQ(site.failure(), "kit Fluent message or term brand must begin with shop-");
  // Builds once more to get at the diagnostic itself, as `failure` gives only its text.
  auto built = site.build();
  const auto &record =
      *std::get<std::unique_ptr<errors::KitMessageDiagnostic>>(built.error().failure);
  EXPECT_EQ(record.source_code.name, "kits/shop/locales/en/kit.ftl");
  EXPECT_EQ(record.source_code.language, std::nullopt);
  // The span covers the identifier as written, dash included: "-brand" is six bytes from the start
  // of the file.
  EXPECT_EQ(record.span, (diagnostics::Span{0, 6}));
  EXPECT_EQ(record.help,
            "rename this kit interface message or term to use the manifest message_prefix");
}

// ICU takes the name of the longest locale here ("en__V000ZZZZ…", one
// character longer than the tag), and its messages, from the kit's folder
// and the site's, have English plurals, digits and dates.
TEST(LocalizationCatalog, TheLongestLocaleIcuTakesFormatsLikeItsLanguage) {
  // ICU's name is one character longer than the tag, so a tag one below the limit gives a name
  // exactly at the limit.
  const std::string text = bcp47::testing::tag_of_length("en", bcp47::max_icu_name_length - 1);
  const bcp47::Locale longest = *bcp47::parse(text);
  CatalogSite site({en, longest});
  site.select_kit("shop-");
  site.file("kits/shop/locales/" + text + "/kit.ftl",
            "shop-items = { $n ->\n    [one] one item\n   *[other] { $n } items\n}\n");
  site.file("locales/" + text + "/main.ftl", "day = { DATETIME($d, dateStyle: \"long\") }\n");
  const LocalizationCatalog catalog = site.catalog();
  EXPECT_EQ(format(catalog, longest, "shop-items", {{"n", decimal_from_integer(1)}}), "one item");
  // The commas show English digit grouping. U+2068 and U+2069 are the isolation marks that Fluent
  // puts around an inserted value.
  EXPECT_EQ(format(catalog, longest, "shop-items", {{"n", decimal_from_integer(1234567)}}),
            "\u20681,234,567\u2069 items");
  EXPECT_EQ(format(catalog, longest, "day", {{"d", std::string("2024-03-05")}}), "March 5, 2024");
}

// Every locale reaches the catalogue, and ICU, through configuration, which
// refuses a tag too long for ICU where it is written; the catalogue still
// refuses every locale ICU cannot be handed before a bundle is made.
TEST(LocalizationCatalog, RefusesALocaleThatIcuCannotBeHanded) {
  // One character more than in the test above: a tag of 156 characters gives a name of 157.
  const std::string too_long = bcp47::testing::tag_of_length("en", bcp47::max_icu_name_length);
  const std::pair<std::string, std::string> cases[] = {
      {"sl-biske-rozaj-rozaj", "invalid repeated variant \"rozaj\""},
      {too_long, "ICU names it with 157 characters, more than the 156 it takes"},
  };
  for (const auto &[tag, reason] : cases) {
    SCOPED_TRACE(tag);
    // Both tags parse as BCP 47, and neither locale has a file, so the refusal comes from making
    // the bundle and not from reading messages.
    EXPECT_EQ(CatalogSite({en, *bcp47::parse(tag)}).failure(),
              "invalid Fluent resource $SITE/locales: configured locale " + tag +
                  " is not a Fluent locale: " + reason);
  }
}

TEST(LocalizationCatalog, AssemblyRecordsEachPart) {
  CatalogSite site({en, de});
  // The label is declared twice on purpose: the message must still end up with one attribute.
  site.file("locales/en/main.ftl", "-brand = Zarvo\n"
                                   "menu =\n    .label = Menu\n    .label = Menu again\n"
                                   "when = { DATETIME($d, dateStyle: \"long\") }\n");
  const LocalizationCatalog catalog = site.catalog();
  // A term has an entry with a usage, but neither a value nor attributes in it, so a lookup finds
  // no part to format.
  const MessageUsage &term = *catalog.messages.at(en).at("brand").usage;
  EXPECT_FALSE(term.value.has_value());
  EXPECT_TRUE(term.attributes.empty());
  const MessageUsage &menu = *catalog.messages.at(en).at("menu").usage;
  EXPECT_FALSE(menu.value.has_value());
  EXPECT_EQ(menu.attributes.size(), 1u);
  // Read through de, which has no files, so the usage is that of the default locale's message. A
  // date style without a time style is recorded as a date only.
  const auto &when = std::get<PartUsage>(*catalog.messages.at(de).at("when").usage->value);
  EXPECT_EQ(when.datetime_arguments.at("d"), (std::set<DateTimeKind>{DateOnly{FormatStyle::Long}}));
}

} // namespace
} // namespace zarvo::localization
