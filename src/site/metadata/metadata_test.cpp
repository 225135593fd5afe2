/*
 * Checks the metadata readers end to end: small TOML texts are parsed, read, and the outcome is
 * compared as one string, either "ok" with the values or the message followed by the text its
 * label covers. Comparing the labelled text checks the spans without counting bytes in each case.
 * Most tests are tables of cases that share the helpers below, and the expected messages are
 * exact, so a change of wording in a reader must be made here as well.
 */
#include "src/site/metadata/authors.h"
#include "src/site/metadata/requirements.h"
#include "src/site/metadata/values.h"

#include "src/config/parse/values.h"

#include "lib/json/writer.h"
#include "lib/toml/parse.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zarvo::site {
namespace {

// DefinitionText holds a reference to the path, so it is a named object that outlives each
// reading. The expected messages spell this name out.
const std::filesystem::path shown = "content/en/a.page";

// "<message> @ <the text the label covers>" of a failure.
std::string describe(const errors::SiteError &error, std::string_view text) {
  const auto labels = error.labels();
  // The error must carry a label, as those built by invalid_setting do; only the first one is
  // looked at.
  const diagnostics::Span span = labels->front().span;
  return error.message() + " @ " + std::string(text.substr(span.offset, span.length));
}

// The result is dereferenced unchecked, so `value` must be a TOML string.
config::Spanned<std::string> text_of(const toml::Value &value) {
  return *config::read_text(value);
}

// The metadata of a TOML text whose root holds the fields, read with `zone`.
std::string read_values(std::string_view text, const char *zone = "Europe/Berlin",
                        MetadataValues *out = nullptr) {
  // The text must be valid TOML, because the document is used even after a failed expectation.
  // Only title, published, updated and extra are passed on; other fields in the text have no
  // effect.
  auto document = toml::parse(text);
  EXPECT_TRUE(document) << text;
  const toml::Table root = document->root();
  RawMetadataFields raw;
  if (auto title = root.get("title")) {
    raw.title = text_of(*title);
  }
  raw.published = root.get("published");
  raw.updated = root.get("updated");
  raw.extra = root.get("extra");
  // A null `zone` leaves this optional empty, and the call below turns an empty optional into the
  // null pointer that stands for a site without a time zone.
  const std::optional<config::SiteTimeZone> site_zone =
      zone ? config::find_time_zone(zone) : std::nullopt;
  auto values =
      read_metadata_values(std::move(raw), {shown, text}, site_zone ? &*site_zone : nullptr);
  if (!values) {
    return describe(values.error(), text);
  }
  std::string result = "ok";
  // The nanoseconds are printed as a plain number without padding, so a whole second ends in ".0"
  // and a quarter of a second in ".250000000". An `updated` value is not printed.
  if (values->published) {
    result += " published=" + std::to_string(values->published->seconds) + "." +
              std::to_string(values->published->nanoseconds);
  }
  // `extra` is written out before `values` is moved into `out`, since the move may leave it empty.
  result += " extra=" + *json::to_string(values->extra);
  if (out) {
    *out = std::move(*values);
  }
  return result;
}

// Each name is tried in both flavours. The refused `extra` forms fail in different places: "extra"
// and "extra." have no path at all, "extra.a..b" and "extra.a." yield an empty segment, and
// "extra.hero-image" has a segment that is no simple identifier.
TEST(MetadataRequirements, NamesByFlavour) {
  using enum RequirementFlavour;
  const struct {
    const char *name;
    bool page, directory;
  } cases[] = {
      {"title", true, true},
      {"description", true, true},
      {"summary", true, true},
      {"extra.hero.image", true, true},
      {"extra._x.y1", true, true},
      {"authors", true, false},
      {"published", true, false},
      {"updated", true, false},
      {"extra", false, false},
      {"extra.", false, false},
      {"extra.a..b", false, false},
      {"extra.a.", false, false},
      {"extra.hero-image", false, false},
      {"Title", false, false},
  };
  for (const auto &c : cases) {
    // The name is written as a TOML string, so the label of a refusal covers the quotes too.
    const std::string text = "required = [\"" + std::string(c.name) + "\"]";
    auto document = toml::parse(text);
    const auto names = *config::read_list(*document->root().get("required"), config::read_text);
    for (const auto &[flavour, accepted] :
         {std::pair{page, c.page}, std::pair{directory, c.directory}}) {
      auto read = read_metadata_requirements(names.value, {shown, text}, flavour);
      EXPECT_EQ(read.has_value(), accepted) << c.name;
      if (!read) {
        EXPECT_EQ(describe(read.error(), text),
                  "invalid page content/en/a.page: " +
                      std::string(flavour == page
                                      ? "page metadata requirement must name `title`, "
                                        "`description`, `summary`, `authors`, `published`, "
                                        "`updated`, or `extra.<name>`"
                                      : "directory metadata requirement must name `title`, "
                                        "`description`, `summary`, or `extra.<name>`") +
                      " @ \"" + c.name + "\"");
      }
    }
  }
  // Repeated names give two entries. Both are accepted, so the empty spans and the empty text are
  // never used for a label.
  const std::vector<config::Spanned<std::string>> twice{{"title", {}}, {"title", {}}};
  EXPECT_EQ(read_metadata_requirements(twice, {shown, ""}, directory)->size(), 2u);
}

// Covers the accepted precisions, the wrong kinds of value, a missing zone, and the local times
// that a clock change skips or repeats.
TEST(MetadataValues, LocalDateTimesInTheSiteZone) {
  const std::string must_be_local =
      "invalid page content/en/a.page: field `published` must be a TOML local date-time without "
      "a UTC offset @ ";
  // Ten o'clock in Berlin on 1 March is 09:00 UTC, so its 1772355600 is 3600 less than the
  // 1772359200 of the same time read in UTC. In the case with two bad fields `updated` is written
  // first, yet `published` is reported, which fixes the order of the checks.
  const struct {
    const char *text;
    const char *zone;
    std::string expected;
  } cases[] = {
      {"published = 2026-03-01T10:00:00", "Europe/Berlin", "ok published=1772355600.0 extra={}"},
      {"published = 2026-03-01T10:00:00.25", "UTC", "ok published=1772359200.250000000 extra={}"},
      {"published = 2026-03-01T10:00", "UTC", "ok published=1772359200.0 extra={}"},
      {"published = 2026-03-01T10:00:00Z", "UTC", must_be_local + "2026-03-01T10:00:00Z"},
      {"published = 2026-03-01", "UTC", must_be_local + "2026-03-01"},
      {"published = \"2026-03-01T10:00:00\"", "UTC", must_be_local + "\"2026-03-01T10:00:00\""},
      {"published = 2026-03-01T10:00:00", nullptr,
       "invalid page content/en/a.page: field `published` requires site.time_zone; add an IANA "
       "time-zone name such as \"Europe/Berlin\" under [site] @ 2026-03-01T10:00:00"},
      {"updated = 10:00:00\npublished = 1", "UTC", must_be_local + "1"},
      {"published = 2026-03-29T02:30:00", "Europe/Berlin",
       "invalid page content/en/a.page: field `published` does not exist in site.time_zone "
       "\"Europe/Berlin\": the clock moves from +01 to +02; choose a local time outside that gap "
       "@ 2026-03-29T02:30:00"},
      {"updated = 2026-10-25T02:30:00", "Europe/Berlin",
       "invalid page content/en/a.page: field `updated` occurs twice in site.time_zone "
       "\"Europe/Berlin\": the clock moves from +02 to +01; choose a local time outside that "
       "repeated interval @ 2026-10-25T02:30:00"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(read_values(c.text, c.zone), c.expected) << c.text;
  }
}

// Covers the shape of `extra`, the check of its keys, the place of the label, and the conversion
// of its values.
TEST(MetadataValues, ExtraIsATableOfSimpleKeys) {
  const std::string bad_key = "invalid page content/en/a.page: field `extra` contains key ";
  const std::string simple = "; extra keys must be simple template identifiers @ ";
  // With b-key written before a-key, a-key is reported, as keys are visited in byte order and not
  // in file order. For `extra.x-y = 1` no line begins with x-y, so the label falls back to the
  // span of the `extra` value, which here covers the word `extra`. The last case passes the key
  // check and fails in the conversion, which brings its own span.
  const struct {
    const char *text;
    std::string expected;
  } cases[] = {
      {"", "ok extra={}"},
      {"extra = 3", "invalid page content/en/a.page: field `extra` must be a TOML table @ 3"},
      {"[extra]\nhero-image = \"a.png\"", bad_key + "\"hero-image\"" + simple + "hero-image"},
      {"[extra.gallery]\n\"Big Pic\" = 1", bad_key + "\"Big Pic\"" + simple + "\"Big Pic\""},
      // A key that starts no line of the file labels the whole value.
      {"extra = { list = [{ \"x-y\" = 1 }] }",
       bad_key + "\"x-y\"" + simple + "{ list = [{ \"x-y\" = 1 }] }"},
      {"extra = { \"x-y\" = 1 }", bad_key + "\"x-y\"" + simple + "{ \"x-y\" = 1 }"},
      {"extra.x-y = 1", bad_key + "\"x-y\"" + simple + "extra"},
      // Where it does, the header above it does not matter.
      {"[ extra ]\n  'x-y' = 1", bad_key + "\"x-y\"" + simple + "'x-y'"},
      {"[extra] # values\nx-y = 1", bad_key + "\"x-y\"" + simple + "x-y"},
      {"[extra]\nb-key = 1\na-key = 2", bad_key + "\"a-key\"" + simple + "a-key"},
      {"[extra]\nwhen = 2026-01-01\nratio = nan\nn = -2",
       R"(ok extra={"n":-2,"ratio":null,"when":{"$__toml_private_datetime":"2026-01-01"}})"},
      {"[extra]\nhuge = 99999999999999999999",
       "invalid page content/en/a.page: integer 99999999999999999999 does not fit in a 64-bit "
       "integer @ 99999999999999999999"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(read_values(c.text), c.expected) << c.text;
  }
}

// The label goes to the first line of the whole file that begins with the
// key and "=", whichever table that line is in: extra.a's key is reported
// (byte order), at extra.b's line, which comes first.
TEST(MetadataValues, ExtraKeyLabelsOnTheFirstLineThatBeginsWithTheKey) {
  // The first "x-y" starts at byte 10, after the ten bytes of "[extra.b]" and its line break; the
  // second starts at byte 30. The label is expected at 10 with length 5, quotes included.
  const std::string text = "[extra.b]\n\"x-y\" = 1\n[extra.a]\n\"x-y\" = 2\n";
  auto document = toml::parse(text);
  // The fields are filled by hand because the span itself must be compared: describe would give
  // the same text for either line.
  RawMetadataFields raw;
  raw.extra = document->root().get("extra");
  auto values = read_metadata_values(std::move(raw), {shown, text}, nullptr);
  ASSERT_FALSE(values);
  EXPECT_EQ(values.error().labels()->front().span, (diagnostics::Span{text.find("\"x-y\""), 5}));
}

// Looks fields up in values that were really read, so the paths run through converted objects,
// strings and arrays.
TEST(MetadataValues, HasMetadataField) {
  MetadataValues values;
  // Only the leading "ok" matters here. The assertion stops the test on a failed reading, since
  // `values` is filled only on success.
  ASSERT_EQ(
      read_values("title = \"T\"\nextra = { hero = { image = \"\" }, list = [] }", "UTC", &values)
          .substr(0, 2),
      "ok");
  // An empty string counts as present, so extra.hero.image is found. The paths that go on below
  // the string `image` or the array `list` are absent, because only objects can be stepped into.
  const struct {
    const char *name;
    bool present;
  } cases[] = {
      {"title", true},
      {"description", false},
      {"published", false},
      {"extra.hero", true},
      {"extra.hero.image", true},
      {"extra.list", true},
      {"extra.hero.image.alt", false},
      {"extra.hero.alt", false},
      {"extra.list.x", false},
      {"Title", false},
      {"extra", false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(has_metadata_field(values, c.name), c.present) << c.name;
  }
  // Without an `extra` table the lookup starts from an empty object and finds no `hero`.
  MetadataValues empty;
  ASSERT_EQ(read_values("", "UTC", &empty), "ok extra={}");
  EXPECT_FALSE(has_metadata_field(empty, "extra.hero"));
}

// Names keep their outer blanks and their repeats, while a name made only of white space is
// refused, including U+3000, which is not ASCII.
TEST(Authors, NonEmptyNamesKeptAsWritten) {
  const struct {
    const char *text;
    const char *expected;
  } cases[] = {
      {"authors = [\" Ann \", \"Ann\", \"Ann\"]", "ok:| Ann |Ann|Ann|"},
      {"authors = []", "invalid page content/en/a.page: field `authors` must contain at least one "
                       "non-empty name @ []"},
      {"authors = [\"Ann\", \"  \"]",
       "invalid page content/en/a.page: author names must not be empty or whitespace @ \"  \""},
      {"authors = [\"\u3000\"]",
       "invalid page content/en/a.page: author names must not be empty or whitespace @ "
       "\"\u3000\""},
  };
  for (const auto &c : cases) {
    auto document = toml::parse(c.text);
    // The list must parse as an array of strings, since the result is dereferenced unchecked.
    const auto list = *config::read_list(*document->root().get("authors"), config::read_text);
    auto authors = read_authors(list, {shown, c.text});
    std::string result;
    if (authors) {
      // A bar on both sides of each name makes leading and trailing blanks visible in the
      // comparison.
      result = "ok:|";
      for (const std::string &name : authors->names) {
        result += name + "|";
      }
      // "authors = " takes 10 bytes, so the span runs from the opening bracket to the end of the
      // text.
      EXPECT_EQ(authors->span, (diagnostics::Span{10, std::strlen(c.text) - 10}));
      EXPECT_EQ(authors->origin, nullptr);
    } else {
      result = describe(authors.error(), c.text);
    }
    EXPECT_EQ(result, c.expected);
  }
}

} // namespace
} // namespace zarvo::site
