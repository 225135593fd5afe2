/*
 * Turns JSON text into the Value trees and registries the tests work on, and token lists back into
 * short strings. JSON is parsed by nlohmann and then copied node by node into a Value, so the
 * library's own types stay inside this code. Malformed JSON, or a grammar or theme without a
 * required member, throws a nlohmann exception and so fails the test that passed it.
 */
#include "lib/textmate/testing/registries.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

namespace textmate::testing {
namespace {

// Recurses once per nesting level and builds a container's children before the container itself.
Value convert(const nlohmann::json &j) {
  switch (j.type()) {
  case nlohmann::json::value_t::null:
    return Value();
  case nlohmann::json::value_t::boolean:
    return Value(j.get<bool>());
  // Signed and unsigned integers both end as std::int64_t, so a test need not care which of the
  // two the parser chose.
  case nlohmann::json::value_t::number_integer:
  case nlohmann::json::value_t::number_unsigned:
    return Value(j.get<std::int64_t>());
  case nlohmann::json::value_t::number_float:
    return Value(j.get<double>());
  case nlohmann::json::value_t::string:
    return Value(j.get<std::string>());
  case nlohmann::json::value_t::array: {
    Value::Array items;
    for (auto &e : j)
      items.push_back(convert(e));
    return Value(std::move(items));
  }
  case nlohmann::json::value_t::object: {
    Value::Object members;
    for (auto &[k, v] : j.items())
      members.emplace_back(k, convert(v));
    return Value(std::move(members));
  }
  default:
    return Value();
  }
}

} // namespace

Value json_value(std::string_view json) {
  return convert(nlohmann::ordered_json::parse(json));
}

std::string read_file(std::string_view path) {
  std::ifstream in{std::string(path), std::ios::binary};
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A grammar must have "scopeName", which also serves as its name when "name" is left out. A theme
// must have "name" and counts as light unless its "type" is exactly "dark".
std::shared_ptr<const Registry> registry_of(const std::vector<std::string> &grammars,
                                            const std::vector<std::string> &themes) {
  std::vector<std::pair<LanguageInfo, Value>> g;
  for (auto &text : grammars) {
    auto j = nlohmann::ordered_json::parse(text);
    LanguageInfo info;
    info.scope_name = j.at("scopeName").get<std::string>();
    info.name = j.value("name", info.scope_name);
    info.display_name = info.name;
    g.emplace_back(std::move(info), convert(j));
  }
  std::vector<std::pair<ThemeInfo, Value>> t;
  for (auto &text : themes) {
    auto j = nlohmann::ordered_json::parse(text);
    ThemeInfo info{j.at("name").get<std::string>(), j.at("name").get<std::string>(),
                   j.value("type", "light") == "dark"};
    t.emplace_back(std::move(info), convert(j));
  }
  return Registry::from_values(std::move(g), std::move(t));
}

const Registry &builtin() {
  static const std::shared_ptr<const Registry> registry = [] {
    auto r = Registry::builtin();
    if (!r)
      ADD_FAILURE() << r.error().message();
    return r ? *r : nullptr;
  }();
  return *registry;
}

std::string describe(const std::vector<ScopedToken> &line, std::size_t depth) {
  std::string out;
  for (auto &token : line) {
    if (!out.empty())
      out += '|';
    out += token.text + "=";
    // The sizes are unsigned, so the comparison keeps the subtraction from wrapping when a token
    // has fewer scopes than `depth`; then all are printed. With 3 scopes and depth 1, `from` is 2
    // and only the last scope is left.
    std::size_t from = token.scopes.size() > depth ? token.scopes.size() - depth : 0;
    for (std::size_t i = from; i < token.scopes.size(); ++i) {
      if (i > from)
        out += ' ';
      out += token.scopes[i];
    }
  }
  return out;
}

} // namespace textmate::testing
