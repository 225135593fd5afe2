// Parses arbitrary text, checks the shape of what the parser returns, then
// formats every message and attribute of it, so that neither the parser nor
// the formatter can crash, hang or blow up on any resource.
#include "lib/fluent/builtins.h"
#include "lib/fluent/bundle.h"
#include "lib/fluent/parse.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

// Aborts rather than using assert, so the checks also hold in builds that define NDEBUG and the
// fuzzer sees a failure as a crash.
void require(bool condition) {
  if (!condition)
    std::abort();
}

fluent::Span entry_span(const fluent::Entry &entry) {
  return std::visit([](const auto &node) { return node.span; }, entry);
}

void check_shape(std::string_view text, const fluent::ParseResult &result) {
  std::size_t junk = 0;
  std::size_t previous_end = 0;
  for (const fluent::Entry &entry : result.resource.body) {
    const fluent::Span span = entry_span(entry);
    // Entries must come in source order without overlapping. Gaps between them are accepted,
    // because the offset may be larger than the previous end.
    require(span.offset >= previous_end && span.end() <= text.size());
    previous_end = span.end();
    if (const auto *node = std::get_if<fluent::Junk>(&entry)) {
      // Junk has to hold the exact bytes its span covers, so that no text is lost or changed when
      // an entry can't be read.
      require(!node->content.empty() && node->content == text.substr(span.offset, span.length));
      ++junk;
    }
  }
  require(junk == result.errors.size());
  for (const fluent::ParseError &error : result.errors)
    require(error.span.end() <= text.size() && !error.message().empty());
}

void format_all(const fluent::Bundle &bundle, const fluent::Resource &resource) {
  const fluent::Arguments arguments = {
      {"n", 1.5}, {"count", 1.0}, {"name", "Anna"}, {"gender", "feminine"}};
  std::vector<fluent::ResolverError> errors;
  for (const fluent::Entry &entry : resource.body) {
    const auto *message = std::get_if<fluent::Message>(&entry);
    if (!message)
      continue;
    if (message->value)
      (void)bundle.format_pattern(*message->value, &arguments, errors);
    // Attributes get a null argument pointer, so formatting without any arguments is exercised as
    // well as the call with arguments above.
    for (const fluent::Attribute &attribute : message->attributes)
      (void)bundle.format_pattern(attribute.value, nullptr, errors);
    errors.clear();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  fluent::ParseResult result = fluent::parse(text);
  check_shape(text, result);
  // A second locale whose plural rules have every category.
  static const std::string_view kLocales[] = {"en", "ar"};
  // The input's length picks the locale, so replaying an input gives the same one: 10 bytes select
  // en, 11 bytes select ar.
  fluent::Bundle bundle = *fluent::Bundle::create(*bcp47::parse(kLocales[size % 2]));
  (void)bundle.add_function("NUMBER", fluent::number_function);
  (void)bundle.add_function(
      "ECHO", [](std::span<const fluent::Value> positional, const fluent::Arguments &) {
        return positional.empty() ? fluent::Value() : positional.front();
      });
  // The move takes the tree out of result, so check_shape must have run before this. The bundle
  // and format_all then work on the same shared tree.
  auto resource = std::make_shared<const fluent::Resource>(std::move(result.resource));
  bundle.add_resource(resource);
  format_all(bundle, *resource);
  return 0;
}
