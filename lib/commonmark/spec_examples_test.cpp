// Every example of the CommonMark 0.31.2 specification, parsed without
// extensions and compared as the specification's test runner compares.
#include "lib/commonmark/html.h"
#include "lib/commonmark/parse.h"
#include "lib/commonmark/testing/normalize_html.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace commonmark {
namespace {

struct Example {
  int number;
  std::string section;
  std::string markdown;
  std::string html;
};

std::vector<Example> load_examples() {
  std::ifstream in("testdata/spec.json");
  std::vector<Example> examples;
  if (!in)
    return examples;
  for (const auto &j : nlohmann::json::parse(in))
    examples.push_back({j.at("number").get<int>(), j.at("section").get<std::string>(),
                        j.at("markdown").get<std::string>(), j.at("html").get<std::string>()});
  return examples;
}

std::string render(std::string_view markdown) {
  std::string html;
  write_html(html, parse(markdown));
  return html;
}

TEST(SpecExamples, EveryExamplePassesWithoutExtensions) {
  std::vector<Example> examples = load_examples();
  ASSERT_EQ(examples.size(), 652u) << "testdata/spec.json is missing or incomplete";
  int failures = 0;
  for (const Example &ex : examples) {
    std::string actual = render(ex.markdown);
    if (testing::normalize_html(actual) == testing::normalize_html(ex.html))
      continue;
    ++failures;
    ADD_FAILURE() << "example " << ex.number << " (" << ex.section << ")\n--- markdown\n"
                  << ex.markdown << "--- expected\n"
                  << ex.html << "--- actual\n"
                  << actual;
  }
  EXPECT_EQ(failures, 0);
}

// Over every example, with every extension: each event lies within its
// enclosing element, and a text event whose source holds no escape,
// reference or line ending spans exactly its text.
TEST(SpecExamples, RangesNestAndTextMatchesItsSource) {
  for (const Example &ex : load_examples()) {
    std::string_view source = ex.markdown;
    std::vector<const Event *> open;
    for (const Event &e : parse(source, Options::all())) {
      ASSERT_LE(e.range.start, e.range.end) << ex.number;
      ASSERT_LE(e.range.end, source.size()) << ex.number;
      if (!open.empty()) {
        EXPECT_GE(e.range.start, open.back()->range.start) << ex.number;
        EXPECT_LE(e.range.end, open.back()->range.end) << ex.number;
      }
      if (e.kind == Kind::start)
        open.push_back(&e);
      else if (e.kind == Kind::end)
        open.pop_back();
      std::string_view slice = source.substr(e.range.start, e.range.end - e.range.start);
      if (e.kind == Kind::text && slice.find_first_of("\\&\r\n") == std::string_view::npos) {
        EXPECT_EQ(e.text, slice) << "example " << ex.number;
      }
    }
  }
}

} // namespace
} // namespace commonmark
