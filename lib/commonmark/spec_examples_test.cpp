// Every example of the CommonMark 0.31.2 specification, parsed without
// extensions and compared as the specification's test runner compares.
#include "lib/commonmark/html.h"
#include "lib/commonmark/parse.h"
#include "lib/commonmark/test_support/normalize_html.h"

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
    if (test::normalize_html(actual) == test::normalize_html(ex.html))
      continue;
    ++failures;
    ADD_FAILURE() << "example " << ex.number << " (" << ex.section << ")\n--- markdown\n"
                  << ex.markdown << "--- expected\n"
                  << ex.html << "--- actual\n"
                  << actual;
  }
  EXPECT_EQ(failures, 0);
}

} // namespace
} // namespace commonmark
