/*
 * Checks css_length against pairs of TeX dimensions and their exact CSS text, then against texts
 * that must be refused.
 */
#include <gtest/gtest.h>

#include "lib/texmath/detail/dimension.h"

namespace texmath::detail {
namespace {

TEST(CssLength, ConvertsTexUnits) {
  const std::pair<std::string_view, std::string_view> kValid[] = {
      {"1em", "1em"},  {" 2.50 ex ", "2.5ex"}, {"3mu", "0.1667em"}, {"-18mu", "-1em"},
      {"+4pt", "4pt"}, {"12bp", "12pt"},       {".5cm", "0.5cm"},   {"1.mm", "1mm"},
      {"-0em", "0em"}, {"7px", "7px"},         {"1in", "1in"},      {"2pc", "2pc"},
  };
  for (const auto &[tex, css] : kValid)
    EXPECT_EQ(css_length(tex), std::optional<std::string>(css)) << tex;
  // The cases fail at different steps: "em" is too short, "1e5em" has a letter in its number,
  // "1xx" has an unknown unit.
  for (std::string_view invalid :
       {"", "em", "1", "1 furlong", "1xx", "--1em", "1.2.3em", "abem", "1e5em", "nanem"})
    EXPECT_EQ(css_length(invalid), std::nullopt) << invalid;
}

} // namespace
} // namespace texmath::detail
