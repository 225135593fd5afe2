#include "src/markdown/passes/footnote_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarvo::markdown {
namespace {

// Running text between the brackets is passed over, yet every escape and
// bracket in it counts, as do the characters around a label.
TEST(FootnoteScan, FindsCaretLabelsAsWritten) {
  const struct {
    std::string_view text;
    bool escaped; // the text's first character is escaped
    std::vector<std::string> labels;
    std::size_t first_start = 0;
  } cases[] = {
      {"plain text, no labels", false, {}},
      {"see [^a] and [^b1]", false, {"a", "b1"}, 4},
      {"\\[^a] \\\\[^b]", false, {"b"}, 8},
      {"[^a]", true, {}},
      {"\\\\\\[^a]", false, {}},
      {"é[[^é\u00e9]", false, {"é\u00e9"}, 2},
      {"[^a b] [^a\u3000b] [^] [ ^a]", false, {}},
      {"[^a\\]b] [^c]", false, {"c"}, 8},
  };
  for (const auto &c : cases) {
    FootnoteScanState state;
    state.escaped = c.escaped;
    const std::vector<FootnoteLabel> found = find_footnote_reference_labels(state, c.text, 0);
    std::vector<std::string> labels;
    for (const FootnoteLabel &l : found) {
      labels.push_back(l.label);
    }
    EXPECT_EQ(labels, c.labels) << c.text;
    if (!found.empty()) {
      EXPECT_EQ(found.front().start, c.first_start) << c.text;
    }
  }
}

} // namespace
} // namespace zarvo::markdown
