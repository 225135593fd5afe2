// The grammars and the theme under GPL-3 and LGPL-3 are distributed with
// their JSON in data/sources/ as the corresponding source of what the bundle
// holds: each file must be what the vendored bundle was made from, or the
// source no longer corresponds (a file edited without making the bundle
// again, or a bundle made again from other copies).

#include "lib/json/reader.h"
#include "lib/textmate/bundle.h"
#include "lib/textmate/detail/bundle_index.h"
#include "lib/textmate/testing/registries.h"
#include "lib/textmate/value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

namespace textmate {
namespace {

// The files the copyright file and the README name; the tests run in
// lib/textmate.
constexpr std::string_view kGrammars[] = {"ada", "ahk2", "gnuplot", "nginx", "org", "racket"};
constexpr std::string_view kThemes[] = {"aurora-x"};

json::Value read_source(const std::string &path) {
  const std::string text = testing::read_file(path);
  EXPECT_FALSE(text.empty()) << path << " is missing";
  auto parsed = json::parse(text);
  EXPECT_TRUE(parsed) << path << ": " << json::describe(parsed.error());
  return parsed ? std::move(*parsed) : json::Value();
}

bool contains(std::span<const std::string_view> names, std::string_view name) {
  return std::ranges::find(names, name) != names.end();
}

// What the generator leaves out of a grammar: notes for people wherever
// they stand as strings, and at the top the names its index entry holds.
bool left_out_of_grammar(std::string_view key, const json::Value &value, int depth) {
  static constexpr std::string_view notes[] = {
      "comment", "information_for_contributors", "$schema",
      "uuid",    "foldingStartMarker",           "foldingStopMarker",
      "version"};
  static constexpr std::string_view names[] = {"name", "displayName", "scopeName", "fileTypes",
                                               "firstLineMatch"};
  return (depth == 0 && contains(names, key)) || (value.is_string() && contains(notes, key));
}

bool nothing_left_out(std::string_view, const json::Value &, int) {
  return false;
}

using LeftOut = bool (*)(std::string_view key, const json::Value &value, int depth);

// Whether `built` is `source` less what `left_out` names; the failure
// names the place where they part. Object members may stand in any order.
::testing::AssertionResult same_tree(const Value &built, const json::Value &source,
                                     LeftOut left_out, int depth, const std::string &at) {
  const auto differs = [&] { return ::testing::AssertionFailure() << "differs at " << at; };
  switch (source.type()) {
  case json::Type::null:
    return built.is_null() ? ::testing::AssertionSuccess() : differs();
  case json::Type::boolean:
    return built.as_bool() && *built.as_bool() == source.as_boolean()
               ? ::testing::AssertionSuccess()
               : differs();
  case json::Type::number: {
    // The generator writes every integral number as an integer.
    const double number =
        source.number_class() == json::NumberClass::u64   ? static_cast<double>(source.as_u64())
        : source.number_class() == json::NumberClass::i64 ? static_cast<double>(source.as_i64())
                                                          : source.as_f64();
    return built.as_int() && static_cast<double>(*built.as_int()) == number
               ? ::testing::AssertionSuccess()
               : differs();
  }
  case json::Type::string:
    return built.as_string() && *built.as_string() == source.as_string()
               ? ::testing::AssertionSuccess()
               : differs();
  case json::Type::array: {
    const auto *items = built.as_array();
    if (!items || items->size() != source.as_array().size()) {
      return differs();
    }
    for (std::size_t i = 0; i < items->size(); ++i) {
      auto same = same_tree((*items)[i], source.as_array()[i], left_out, depth + 1,
                            at + "[" + std::to_string(i) + "]");
      if (!same) {
        return same;
      }
    }
    return ::testing::AssertionSuccess();
  }
  case json::Type::object: {
    const auto *members = built.as_object();
    if (!members) {
      return differs();
    }
    std::size_t kept = 0;
    for (const json::Member &member : source.as_object()) {
      if (left_out(member.key, member.value, depth)) {
        continue;
      }
      ++kept;
      const Value *value = built.find(member.key);
      if (!value) {
        return differs() << "." << member.key << " (missing)";
      }
      auto same = same_tree(*value, member.value, left_out, depth + 1, at + "." + member.key);
      if (!same) {
        return same;
      }
    }
    return members->size() == kept ? ::testing::AssertionSuccess()
                                   : differs() << " (members the source does not have)";
  }
  }
  return differs();
}

// The part of a theme that the generator keeps: the editor's two colours,
// and of each token rule its scope and three settings.
json::Value theme_body(const json::Value &source) {
  json::Value colors(json::Value::Object{});
  if (const json::Value *given = source.find("colors"); given && given->is_object()) {
    for (const char *key : {"editor.foreground", "editor.background"}) {
      if (const json::Value *colour = given->find(key); colour && colour->is_string()) {
        colors.insert_or_assign(key, *colour);
      }
    }
  }
  json::Value::Array rules;
  const json::Value *given = source.find("tokenColors");
  if (!given) {
    given = source.find("settings");
  }
  for (const json::Value &rule : given ? given->as_array() : json::Value::Array{}) {
    json::Value kept(json::Value::Object{});
    if (const json::Value *scope = rule.find("scope")) {
      kept.insert_or_assign("scope", *scope);
    }
    json::Value settings(json::Value::Object{});
    if (const json::Value *all = rule.find("settings")) {
      for (const char *key : {"foreground", "background", "fontStyle"}) {
        if (const json::Value *setting = all->find(key); setting && setting->is_string()) {
          settings.insert_or_assign(key, *setting);
        }
      }
    }
    kept.insert_or_assign("settings", std::move(settings));
    rules.push_back(std::move(kept));
  }
  return json::Value::Object{{"colors", std::move(colors)}, {"tokenColors", std::move(rules)}};
}

std::string text_of(const json::Value &source, std::string_view key) {
  const json::Value *value = source.find(key);
  return value && value->is_string() ? value->as_string() : std::string();
}

TEST(TreeSources, AreWhatTheVendoredBundleWasMadeFrom) {
  auto bytes = decompress(testing::read_file("data/bundle.zst"));
  ASSERT_TRUE(bytes) << bytes.error().message();
  auto index = detail::read_bundle_index(*bytes);
  ASSERT_TRUE(index) << index.error();

  for (std::string_view name : kGrammars) {
    const json::Value source = read_source("data/sources/grammars/" + std::string(name) + ".json");
    auto entry = std::ranges::find(index->grammars, name,
                                   [](const auto &grammar) { return grammar.info.name; });
    ASSERT_NE(entry, index->grammars.end()) << name;
    EXPECT_EQ(entry->info.scope_name, text_of(source, "scopeName")) << name;
    EXPECT_EQ(entry->info.display_name, text_of(source, "displayName")) << name;
    auto body = decode_value(entry->body);
    ASSERT_TRUE(body) << name << ": " << body.error();
    EXPECT_TRUE(same_tree(*body, source, left_out_of_grammar, 0, std::string(name)));
  }
  for (std::string_view name : kThemes) {
    const json::Value source = read_source("data/sources/themes/" + std::string(name) + ".json");
    auto entry =
        std::ranges::find(index->themes, name, [](const auto &theme) { return theme.info.name; });
    ASSERT_NE(entry, index->themes.end()) << name;
    EXPECT_EQ(entry->info.display_name, text_of(source, "displayName")) << name;
    EXPECT_EQ(entry->info.dark, text_of(source, "type") == "dark") << name;
    auto body = decode_value(entry->body);
    ASSERT_TRUE(body) << name << ": " << body.error();
    EXPECT_TRUE(same_tree(*body, theme_body(source), nothing_left_out, 0, std::string(name)));
  }
}

} // namespace
} // namespace textmate
