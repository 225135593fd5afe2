// Choosing the variant of a select expression.
#include "lib/fluent/detail/resolver.h"

namespace fluent::detail {

namespace {

/// Compares a selector with a variant key: text with a name by equality, a
/// number with a number key by value and with a name by plural category.
class KeyMatcher {
public:
  KeyMatcher(const Bundle &bundle, const Value &selector) : bundle_(bundle), selector_(selector) {}

  bool matches(const VariantKey &key) {
    if (const auto *name = std::get_if<Identifier>(&key.kind)) {
      if (const std::string *text = selector_.text())
        return *text == name->name;
      if (const Number *number = selector_.number())
        return category(*number) == name->name;
      return false;
    }
    const Number *number = selector_.number();
    return number &&
           number_from_literal(std::get<NumberLiteral>(key.kind).value).value == number->value;
  }

private:
  const std::string &category(const Number &number) {
    if (!category_)
      category_ = bundle_.plural_category(number);
    return *category_;
  }

  const Bundle &bundle_;
  const Value &selector_;
  std::optional<std::string> category_;
};

} // namespace

const Pattern *Resolver::select_variant(const SelectExpression &select) {
  const Value selector = resolve_inline(select.selector);
  const Variant *fallback = nullptr;
  KeyMatcher matcher(bundle_, selector);
  for (const Variant &variant : select.variants) {
    if (variant.is_default && !fallback)
      fallback = &variant;
    if (!selector.is_none() && matcher.matches(variant.key))
      return &variant.value;
  }
  if (!fallback) {
    report(ResolverErrorKind::no_default);
    return nullptr;
  }
  return &fallback->value;
}

} // namespace fluent::detail
