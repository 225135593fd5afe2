// The built-in grammars tokenize testdata/corpus.txt exactly as recorded in
// testdata/corpus.tokens: one fingerprint per line of every sample, taken
// over each token's length and full scope path. The record pins down the
// tokenizer's output so that work on its speed cannot change a single token.
// A section "=== *" is tokenized by every language of the bundle.
//
// After a deliberate change of the output (a new bundle, say), rewrite the
// record with ZARVO_UPDATE_TOKENS=1 set and review what moved.
#include "lib/textmate/highlight.h"
#include "lib/textmate/testing/registries.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace textmate {
namespace {

constexpr std::string_view kCorpus = "testdata/corpus.txt";
constexpr std::string_view kRecord = "testdata/corpus.tokens";

struct Section {
  std::string language; // "*" for every language
  std::string text;
};

std::vector<Section> read_corpus() {
  std::vector<Section> out;
  std::istringstream in(testing::read_file(kCorpus));
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("=== "))
      out.push_back({line.substr(4), {}});
    else if (!out.empty())
      out.back().text += line + "\n";
  }
  return out;
}

std::uint64_t fingerprint(const std::vector<ScopedToken> &line) {
  std::uint64_t h = 14695981039346656037ull;
  auto mix = [&](std::string_view bytes) {
    for (unsigned char c : bytes)
      h = (h ^ c) * 1099511628211ull;
    h = (h ^ 0xff) * 1099511628211ull; // ends each field
  };
  for (auto &token : line) {
    mix(std::to_string(token.text.size()));
    for (auto &scope : token.scopes)
      mix(scope);
  }
  return h;
}

// "language:line fingerprint" for every line of the corpus, one per line.
std::string record_corpus() {
  std::string out;
  auto add = [&](const std::string &language, const std::string &text) {
    auto lines = tokenize_scopes(testing::builtin(), language, text);
    if (!lines) {
      ADD_FAILURE() << lines.error().message();
      return;
    }
    for (std::size_t i = 0; i < lines->size(); ++i) {
      char hex[17];
      std::snprintf(hex, sizeof hex, "%016" PRIx64, fingerprint((*lines)[i]));
      out += language + ":" + std::to_string(i) + " " + hex + "\n";
    }
  };
  for (auto &section : read_corpus()) {
    if (section.language != "*") {
      add(section.language, section.text);
      continue;
    }
    for (auto &language : testing::builtin().languages()) {
      if (!language.injection_only)
        add(language.name, section.text);
    }
  }
  return out;
}

TEST(Corpus, TokensMatchTheRecord) {
  std::string actual = record_corpus();
  ASSERT_GT(actual.size(), 10'000u) << kCorpus << " is missing or short";
  if (std::getenv("ZARVO_UPDATE_TOKENS")) {
    std::ofstream{std::string(kRecord), std::ios::binary} << actual;
    GTEST_SKIP() << "rewrote " << kRecord;
  }
  std::istringstream want(testing::read_file(kRecord)), got(actual);
  std::string w, g;
  int mismatches = 0;
  while (std::getline(want, w) && std::getline(got, g)) {
    if (w != g && ++mismatches <= 20)
      ADD_FAILURE() << "recorded " << w << ", now " << g;
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(testing::read_file(kRecord).size(), actual.size())
      << "the record and the corpus differ in length";
}

} // namespace
} // namespace textmate
