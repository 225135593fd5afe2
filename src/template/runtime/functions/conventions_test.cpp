/*
 * Checks the argument and render-state helpers directly, without rendering a template. Small
 * builders make a caller state and keyword arguments by hand, and failures are compared as the
 * full displayed text, so any change of wording shows up here. The runtime cases reuse one state,
 * altering its fields step by step and building a new caller from it each time.
 */
#include "src/template/runtime/functions/conventions.h"

#include "src/template/runtime/testing/template_site.h"
#include "vexa/include/testing/render_fixture.h"
#include "vexa/include/value/map.h"

#include <gtest/gtest.h>

namespace zarvo::templates {
namespace {

using testing::Runtime;
using testing::runtime_value;

// A caller's render state whose context holds `runtime` (or nothing).
vexa::testing::CallerState caller(std::optional<vexa::Value> runtime) {
  vexa::Context context;
  if (runtime) {
    // Without a value the variable is left out altogether, which differs from a runtime map that
    // lacks a field; the helpers have to cope with both.
    context.emplace("__zarvo_runtime", std::move(*runtime));
  }
  return vexa::testing::CallerState(std::move(context));
}

// Wraps the pairs in a map value, the form in which the check of keyword names walks them.
vexa::Kwargs kwargs(std::initializer_list<std::pair<std::string_view, vexa::Value>> entries) {
  vexa::Map map;
  for (const auto &[name, value] : entries) {
    map.insert(vexa::MapKey::from_string(name), value);
  }
  return vexa::Kwargs(vexa::Value::from_map(std::move(map)));
}

std::string message(const vexa::Error &error) {
  return error.display();
}

TEST(CheckTemplateKwargs, NamesTheFirstUnacceptedKeyAndTheAcceptedList) {
  // "value" is accepted, so the check has to go past it and stop at "colour". The argument values
  // play no part in it: a number and none are both ignored.
  const auto two = kwargs({{"value", vexa::Value::from_u64(1)}, {"colour", vexa::Value::none()}});
  EXPECT_EQ(message(check_template_kwargs("format_date", two, {"value", "style"}).error()),
            "format_date() does not accept keyword argument colour; it accepts value, style");
  const auto text = kwargs({{"text", vexa::Value::none()}});
  EXPECT_EQ(message(check_template_kwargs("markdown", text, {"content"}).error()),
            "markdown() does not accept keyword argument text; it accepts only content");
  EXPECT_EQ(message(check_template_kwargs("highlight_css", text, {}).error()),
            "highlight_css() does not accept keyword argument text; it accepts no keyword "
            "arguments");
  // A Kwargs built without arguments passes even when nothing is accepted.
  EXPECT_TRUE(check_template_kwargs("highlight_css", vexa::Kwargs(), {}));
  EXPECT_TRUE(check_template_kwargs("page", kwargs({{"id", vexa::Value::none()}}), {"id"}));
}

TEST(StringKwargs, RefuseOtherKindsAndMissingRequiredOnes) {
  // A boolean is not turned into text: the reader reports the wrong type for a key that is
  // present, and gives an empty optional for one that is absent.
  const auto args = kwargs({{"id", vexa::Value::from_bool(true)}});
  EXPECT_EQ(message(optional_string_kwarg(args, "id").error()),
            "Invalid type for the value, expected `&str` but got `bool`");
  EXPECT_EQ(optional_string_kwarg(args, "other"), std::nullopt);
  EXPECT_EQ(message(required_string_kwarg(args, "other").error()),
            "Missing keyword argument `other`");
}

TEST(RuntimeFields, ReadTheHiddenRenderState) {
  Runtime runtime;
  runtime.locale = "pt-BR";
  runtime.page_id = "guide/intro";
  const auto full = caller(runtime_value(runtime));
  // The state's default root, which the test did not set.
  EXPECT_EQ(runtime_string_field(full.state(), "root"), "./");
  EXPECT_EQ(current_render_locale(full.state())->region, "BR");
  EXPECT_EQ(runtime_page_id(full.state()).value()->spelling(), "guide/intro");

  // From here the state stands for a task without a page. The same missing field gives nothing
  // through runtime_page_id but an error through the general string reader.
  runtime.page_id.reset();
  const auto taxonomy = caller(runtime_value(runtime));
  EXPECT_EQ(runtime_page_id(taxonomy.state()), std::nullopt);
  EXPECT_EQ(message(runtime_string_field(taxonomy.state(), "page_id").error()),
            "Zarvo internal render context has no page_id");

  const auto none = caller(std::nullopt);
  EXPECT_EQ(message(runtime_string_field(none.state(), "root").error()),
            "Zarvo internal render context has no root");
  // With no runtime variable at all, the page ID is still nothing and not an error.
  EXPECT_EQ(runtime_page_id(none.state()), std::nullopt);

  // Both fields are strings now, so the failures come from parsing and not from missing values.
  runtime.locale = "not a locale";
  runtime.page_id = "../up";
  const auto bad = caller(runtime_value(runtime));
  EXPECT_EQ(message(current_render_locale(bad.state()).error()),
            "Zarvo render context has an invalid locale code");
  EXPECT_EQ(message(runtime_page_id(bad.state()).error()),
            "Zarvo internal render context has an invalid page ID");
}

TEST(ResolveLocaleArgument, TakesAConfiguredLocale) {
  // Neither configured locale has a region, and the default state renders in "en", which the call
  // without a locale falls back to.
  const std::vector<bcp47::Locale> configured = {{"en", {}, {}, {}}, {"de", {}, {}, {}}};
  const auto state = caller(runtime_value(Runtime{}));
  EXPECT_EQ(resolve_locale_argument(configured, state.state(), std::nullopt)->language, "en");
  EXPECT_EQ(resolve_locale_argument(configured, state.state(), "de")->language, "de");
  // The two refusals differ in spelling: unparseable text is repeated as given, while "fr_ca"
  // parses and comes back as fr-CA.
  EXPECT_EQ(message(resolve_locale_argument(configured, state.state(), "xx-invalid!").error()),
            "locale xx-invalid! is not configured");
  EXPECT_EQ(message(resolve_locale_argument(configured, state.state(), "fr_ca").error()),
            "locale fr-CA is not configured");
}

TEST(AvailableNamesError, ListsTenNamesAtMost) {
  std::vector<std::string> names;
  EXPECT_EQ(available_names_error("no feeds are configured", "feeds", names),
            "no feeds are configured");
  // Ten names, a to j, sit exactly on the limit, so no "more" clause may appear. Adding k and l
  // makes twelve and leaves two to count.
  for (char c = 'a'; c <= 'j'; ++c) {
    names.emplace_back(1, c);
  }
  EXPECT_EQ(available_names_error("", "feeds", names),
            "available feeds: a, b, c, d, e, f, g, h, i, j");
  names.emplace_back("k");
  names.emplace_back("l");
  EXPECT_EQ(available_names_error("", "feeds", names),
            "available feeds: a, b, c, d, e, f, g, h, i, j; and 2 more");
}

} // namespace
} // namespace zarvo::templates
