/*
 * Keeps the name tables of one locale's bundle and turns patterns, numbers and plural choices into
 * text. Adding a resource enters pointers into its tree, the lookups hand these pointers out, and
 * format_pattern runs a pattern through a Resolver that is given this bundle. Numbers and plurals
 * go to the LocaleServices made in the constructor.
 */
#include "lib/fluent/bundle.h"

#include "lib/fluent/detail/locale_services.h"
#include "lib/fluent/detail/resolver.h"

namespace fluent {

std::string FunctionExistsError::message() const {
  return "function " + name + " is already registered";
}

std::expected<Bundle, bcp47::IcuRefusal> Bundle::create(bcp47::Locale locale) {
  // Converted before `locale` is moved into the bundle, so a refusal leaves no half-made bundle
  // behind.
  auto services_locale = bcp47::to_icu_locale(locale);
  if (!services_locale)
    return std::unexpected(std::move(services_locale.error()));
  return Bundle(std::move(locale), *services_locale);
}

Bundle::Bundle(bcp47::Locale locale, const icu::Locale &services_locale)
    : locale_(std::move(locale)),
      services_(std::make_unique<detail::LocaleServices>(services_locale)) {}

// Defined here because the header only declares LocaleServices, and unique_ptr needs the complete
// type to delete it.
Bundle::~Bundle() = default;
Bundle::Bundle(Bundle &&) noexcept = default;
Bundle &Bundle::operator=(Bundle &&) noexcept = default;

std::expected<void, FunctionExistsError> Bundle::add_function(std::string name, Function function) {
  if (functions_.contains(name))
    return std::unexpected(FunctionExistsError{std::move(name)});
  functions_.emplace(std::move(name), std::move(function));
  return {};
}

void Bundle::add_resource(std::shared_ptr<const Resource> resource) {
  // When a name is already present, insert_or_assign changes the value but keeps the old key,
  // which still views the name inside the earlier resource. Replaced resources must therefore stay
  // in `resources_` as well.
  for (const fluent::Entry &entry : resource->body) {
    if (const auto *message = std::get_if<Message>(&entry))
      entries_.insert_or_assign(message->id.name, Entry(message));
    else if (const auto *term = std::get_if<Term>(&entry))
      entries_.insert_or_assign(term->id.name, Entry(term));
  }
  // Moving the shared_ptr does not move the Resource, so the pointers entered above stay valid.
  resources_.push_back(std::move(resource));
}

const Message *Bundle::find_message(std::string_view id) const {
  const auto found = entries_.find(id);
  if (found == entries_.end())
    return nullptr;
  // The name may be held by a term, in which case get_if gives null and the message counts as not
  // found.
  const auto *message = std::get_if<const Message *>(&found->second);
  return message ? *message : nullptr;
}

const Term *Bundle::find_term(std::string_view name) const {
  const auto found = entries_.find(name);
  if (found == entries_.end())
    return nullptr;
  const auto *term = std::get_if<const Term *>(&found->second);
  return term ? *term : nullptr;
}

const Function *Bundle::find_function(std::string_view name) const {
  const auto found = functions_.find(name);
  return found == functions_.end() ? nullptr : &found->second;
}

std::string Bundle::format_pattern(const Pattern &pattern, const Arguments *arguments,
                                   std::vector<ResolverError> &errors) const {
  if (pattern.elements.size() == 1)
    if (const auto *text = std::get_if<TextElement>(&pattern.elements.front()))
      return text->value;
  std::string out;
  detail::Resolver(*this, arguments, errors).write_top(pattern, out);
  return out;
}

std::string Bundle::format_number(const Number &number) const {
  if (number_formatter_)
    if (auto text = number_formatter_(number, locale_))
      return std::move(*text);
  if (auto text = services_->format(number))
    return std::move(*text);
  return detail::plain_number(number);
}

std::string Bundle::plural_category(const Number &number) const {
  return services_->plural_category(number);
}

} // namespace fluent
