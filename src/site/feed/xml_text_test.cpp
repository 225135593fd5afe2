/*
 * Table-driven checks of the two text helpers: the search for a character XML cannot hold, and the
 * writing of an instant in UTC.
 */
#include "src/site/feed/rfc3339.h"
#include "src/site/feed/xml_text.h"

#include <gtest/gtest.h>

namespace zarvo::site::feed {
namespace {

// A genuine U+FFFD passes, while a lone lead byte such as C3 is reported as U+FFFD. The NUL case
// gives its length, 5, because a string built from the bare literal would end before the NUL.
TEST(XmlText, FindsTheFirstCharacterThatXml10Forbids) {
  struct Case {
    std::string text;
    std::optional<std::string> forbidden;
  } cases[] = {
      {"tab\tlf\ncr\r", std::nullopt},
      {"emoji \xF0\x9F\x98\x80 and \xEF\xBF\xBD", std::nullopt},
      {"bell \x07 then \x01", "U+0007"},
      {std::string("nul \0", 5), "U+0000"},
      {"\xEF\xBF\xBE", "U+FFFE"},
      {"\xEF\xBF\xBF", "U+FFFF"},
      {"bad \xC3", "U+FFFD"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(first_forbidden_xml_char(c.text), c.forbidden) << c.text;
  }
}

// Second -1 floors to day -1 with 86399 seconds left, hence 23:59:59 on 1969-12-31. Truncating
// division would give day 0 and a negative time.
TEST(Rfc3339, WritesUtcWithAFractionOnlyWhenNeeded) {
  struct Case {
    std::int64_t seconds;
    std::uint32_t nanoseconds;
    std::string text;
  } cases[] = {
      {1717200000, 0, "2024-06-01T00:00:00Z"},
      {1717200000, 250000000, "2024-06-01T00:00:00.25Z"},
      {1717200000, 500000000, "2024-06-01T00:00:00.5Z"},
      {1717200000, 120000000, "2024-06-01T00:00:00.12Z"},
      {1717200000, 1, "2024-06-01T00:00:00.000000001Z"},
      {-1, 0, "1969-12-31T23:59:59Z"},
      {951782400, 0, "2000-02-29T00:00:00Z"},
      {1709251199, 0, "2024-02-29T23:59:59Z"},
      {253402300799, 999999999, "9999-12-31T23:59:59.999999999Z"},
      // Years of other widths keep at least four digits, the sign among them.
      {-62009366400, 7000, "0005-01-01T00:00:00.000007Z"},
      {-62167219200, 7000, "0000-01-01T00:00:00.000007Z"},
      {-62198755200, 7000, "-001-01-01T00:00:00.000007Z"},
      {253402300800, 7000, "10000-01-01T00:00:00.000007Z"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(rfc3339_text({c.seconds, c.nanoseconds}), c.text);
  }
}

} // namespace
} // namespace zarvo::site::feed
