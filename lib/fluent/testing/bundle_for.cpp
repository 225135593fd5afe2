/*
 * Lets a test go from Fluent source to formatted text in two calls: one builds a bundle, the other
 * formats a message from it. Bad input to the first throws std::invalid_argument, while problems
 * during formatting are returned as strings beside the text.
 */
#include "lib/fluent/testing/bundle_for.h"

#include "lib/fluent/builtins.h"
#include "lib/fluent/parse.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace fluent::testing {

Bundle bundle_for(std::string_view locale, const std::vector<std::string_view> &sources) {
  auto id = bcp47::parse(locale);
  if (!id)
    throw std::invalid_argument(id.error().message);
  auto created = Bundle::create(std::move(*id));
  if (!created)
    throw std::invalid_argument(created.error().message);
  Bundle bundle = std::move(*created);
  (void)bundle.add_function("NUMBER", number_function);
  for (std::string_view source : sources) {
    ParseResult parsed = parse(source);
    // The first parse error is enough to throw, so a mistyped test source cannot pass as junk
    // entries.
    if (!parsed.errors.empty())
      throw std::invalid_argument(parsed.errors.front().message());
    bundle.add_resource(std::make_shared<const Resource>(std::move(parsed.resource)));
  }
  return bundle;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Formatted.
void PrintTo(const Formatted &formatted, std::ostream *out) {
  *out << '"' << formatted.text << '"';
  for (const std::string &error : formatted.errors)
    *out << " [" << error << "]";
}

Formatted format(const Bundle &bundle, std::string_view id, const Arguments &arguments,
                 std::string_view attribute) {
  const Message *message = bundle.find_message(id);
  if (!message)
    return {"<not found>", {}};
  const Pattern *pattern = nullptr;
  // A message may have only attributes; its value is then empty and the pointer stays null.
  if (attribute.empty())
    pattern = message->value ? &*message->value : nullptr;
  else
    pattern = find_attribute(message->attributes, attribute);
  if (!pattern)
    return {"<not found>", {}};
  std::vector<ResolverError> errors;
  Formatted result{bundle.format_pattern(*pattern, &arguments, errors), {}};
  std::transform(errors.begin(), errors.end(), std::back_inserter(result.errors),
                 [](const ResolverError &error) { return error.message(); });
  return result;
}

} // namespace fluent::testing
