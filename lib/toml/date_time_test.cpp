/*
 * Checks that to_toml_text writes date-times in TOML notation and that kind() follows from which
 * of date, time and offset are present.
 */
#include "lib/toml/date_time.h"

#include <gtest/gtest.h>

namespace toml {
namespace {

TEST(TomlDateTime, TomlNotation) {
  // The last three Time fields are whether seconds are written, the nanoseconds and the number of
  // fraction digits: 999999000 with 6 digits prints .999999, and 1 with 9 digits prints
  // .000000001. The third DateTime field is the offset in minutes, so -420 prints as -07:00 and 0
  // as Z.
  struct {
    DateTime value;
    const char *text;
    DateTimeKind kind;
  } cases[] = {
      {{Date{1979, 5, 27}, Time{7, 32, 0, true, 0, 0}, 0},
       "1979-05-27T07:32:00Z",
       DateTimeKind::offset_date_time},
      {{Date{1979, 5, 27}, Time{0, 32, 0, true, 999999000, 6}, -420},
       "1979-05-27T00:32:00.999999-07:00",
       DateTimeKind::offset_date_time},
      {{Date{1, 1, 1}, Time{9, 5, 0, false, 0, 0}, 330},
       "0001-01-01T09:05+05:30",
       DateTimeKind::offset_date_time},
      {{Date{2026, 8, 14}, Time{9, 30, 0, true, 0, 0}, std::nullopt},
       "2026-08-14T09:30:00",
       DateTimeKind::local_date_time},
      {{Date{2026, 8, 14}, std::nullopt, std::nullopt}, "2026-08-14", DateTimeKind::local_date},
      {{std::nullopt, Time{7, 32, 0, true, 0, 0}, std::nullopt},
       "07:32:00",
       DateTimeKind::local_time},
      {{std::nullopt, Time{23, 59, 59, true, 1, 9}, std::nullopt},
       "23:59:59.000000001",
       DateTimeKind::local_time},
      {{std::nullopt, Time{10, 0, 0, false, 0, 0}, std::nullopt},
       "10:00",
       DateTimeKind::local_time},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(to_toml_text(c.value), c.text);
    EXPECT_EQ(c.value.kind(), c.kind) << c.text;
  }
}

} // namespace
} // namespace toml
