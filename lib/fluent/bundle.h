// A Fluent bundle: the messages, terms and functions of one locale, and the
// formatter that resolves their patterns.
#pragma once

#include "lib/bcp47/bcp47.h"
#include "lib/bcp47/icu_locale.h"
#include "lib/fluent/ast.h"
#include "lib/fluent/resolver_error.h"
#include "lib/fluent/value.h"

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace fluent {

namespace detail {
class LocaleServices;
}

/// A function name that is already taken in a bundle.
struct FunctionExistsError {
  std::string name;

  /// "function NUMBER is already registered"
  std::string message() const;
};

/// Holds parsed resources and formats their messages for one locale.
///
/// Messages and terms share one table of names, a term entered under its
/// name without "-": a later message `x` replaces an earlier term `-x` and
/// the other way round. Functions have a table of their own, so no message
/// can hide one.
///
/// Once set up, a bundle is read-only apart from its internal caches, which
/// are locked, so it may be shared between threads.
class Bundle {
public:
  /// Writes a number in place of the built-in formatting, or returns nothing
  /// to leave it to the built-in formatting (ICU's for the bundle's locale).
  using NumberFormatter =
      std::function<std::optional<std::string>(const Number &number, const bcp47::Locale &locale)>;

  /// A bundle of `locale`, whose plural rules and number formats come from
  /// ICU; refused when ICU cannot be handed the locale.
  static std::expected<Bundle, bcp47::IcuRefusal> create(bcp47::Locale locale);

  ~Bundle();
  Bundle(Bundle &&) noexcept;
  Bundle &operator=(Bundle &&) noexcept;

  const bcp47::Locale &locale() const { return locale_; }

  /// Whether placeables are wrapped in U+2068 FIRST STRONG ISOLATE and
  /// U+2069 POP DIRECTIONAL ISOLATE; on by default. Only patterns of more
  /// than one element are isolated, and message references, term references
  /// and string literals never are.
  void set_use_isolating(bool on) { use_isolating_ = on; }
  bool use_isolating() const { return use_isolating_; }

  void set_number_formatter(NumberFormatter formatter) { number_formatter_ = std::move(formatter); }

  /// Makes `function` callable as NAME(...); refuses a name already taken.
  std::expected<void, FunctionExistsError> add_function(std::string name, Function function);

  /// Enters every message and term of the resource, replacing entries of
  /// the same name from earlier resources or from earlier in this one.
  /// Comments and junk are skipped. The resource is kept alive by the bundle.
  void add_resource(std::shared_ptr<const Resource> resource);

  /// The message of that identifier, or null (also when the name is a term).
  const Message *find_message(std::string_view id) const;
  /// The term of that name (without "-"), or null.
  const Term *find_term(std::string_view name) const;
  const Function *find_function(std::string_view name) const;

  /// Formats a pattern of this bundle's messages or terms with the given
  /// variables (none when null). Problems are appended to `errors`, in the
  /// order they are met, and their places in the text hold fallbacks such
  /// as {$name} or {message}; the text is complete only when no error was
  /// added. A pattern of one text element is returned as it is.
  std::string format_pattern(const Pattern &pattern, const Arguments *arguments,
                             std::vector<ResolverError> &errors) const;

  /// A number as this bundle writes it: the number formatter's text, else
  /// ICU's for the locale, else plain digits.
  std::string format_number(const Number &number) const;

  /// The cardinal plural category of the number in this locale.
  std::string plural_category(const Number &number) const;

private:
  using Entry = std::variant<const Message *, const Term *>;

  Bundle(bcp47::Locale locale, const icu::Locale &services_locale);

  bcp47::Locale locale_;
  bool use_isolating_ = true;
  NumberFormatter number_formatter_;
  std::unique_ptr<detail::LocaleServices> services_;
  std::vector<std::shared_ptr<const Resource>> resources_;
  // Keyed by names inside `resources_`, which keep them alive. Hashed: a
  // bundle of many messages spends its set-up entering them.
  std::unordered_map<std::string_view, Entry> entries_;
  std::map<std::string, Function, std::less<>> functions_;
};

} // namespace fluent
