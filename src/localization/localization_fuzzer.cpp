// Fuzzes the readers of author text in localization: one Fluent file
// through the resource checks, the plural-selector walk of every message
// part and its formatting, and the date and instant readers.
#include "src/localization/bundle_setup.h"
#include "src/localization/ftl/resource_checks.h"
#include "src/localization/plural_selectors.h"
#include "src/localization/temporal/date_value.h"

#include "lib/utf8/utf8.h"

#include <cstdint>
#include <cstdlib>

using namespace zarvo;
using namespace zarvo::localization;

namespace {

const bcp47::Locale english{"en", std::nullopt, std::nullopt, {}};

// Aborts so that the fuzzer reports the input as a crash. Unlike `assert`, it also works in builds
// that define NDEBUG.
void check(bool holds) {
  if (!holds) {
    std::abort();
  }
}

void read_dates(std::string_view text) {
  // Static, so the zone is looked up once and not for every input. The loop below dereferences it,
  // so the lookup has to succeed.
  static const std::optional<config::SiteTimeZone> berlin = config::find_time_zone("Europe/Berlin");
  for (const config::SiteTimeZone *zone :
       {static_cast<const config::SiteTimeZone *>(nullptr), &*berlin}) {
    if (const auto date = parse_date_value(zone, text)) {
      // The day is held only to 1 to 31, whatever the month.
      check(date->month >= 1 && date->month <= 12 && date->day >= 1 && date->day <= 31);
    }
    if (const auto time = parse_time_value(zone, text)) {
      // A time may be read only with a zone, so a success with the null zone aborts too.
      check(zone != nullptr && time->hour < 24 && time->minute < 60 && time->second < 60);
    }
  }
}

// Every part of every message: the walk must end, and the bundle must
// format it without crashing.
void walk_messages(const ParsedFluentResource &parsed, std::string_view text) {
  DeclarationMap declared;
  const auto shared = std::make_shared<const std::string>(text);
  const auto file = std::make_shared<const std::filesystem::path>("f.ftl");
  for (const FluentDeclaration &declaration : parsed.declarations) {
    // The bounds come first, because `substr` throws when the offset lies past the end and cuts a
    // length that is too long.
    check(declaration.span.offset + declaration.span.length <= text.size());
    check(text.substr(declaration.span.offset, declaration.span.length) == declaration.id);
    // The first of several declarations of one name is kept.
    declared.try_emplace(declaration.name,
                         MessageOrigin{file, shared, parsed.resource, declaration.span});
  }
  LocaleDeclarations declarations;
  for (const auto &[name, origin] : declared) {
    // These pointers lead into `declared`, which must therefore outlive `declarations`.
    declarations[english].emplace(name, &origin);
  }
  auto bundle = make_locale_bundle(english, std::nullopt, "locales");
  check(bundle.has_value());
  add_locale_resources(*bundle, {LocaleFile{"f.ftl", shared, parsed.resource}});
  for (const fluent::Entry &entry : parsed.resource->body) {
    const auto *message = std::get_if<fluent::Message>(&entry);
    if (message == nullptr) {
      continue;
    }
    check_plural_number_selectors(declarations, english, message->id.name, std::nullopt);
    std::vector<fluent::ResolverError> errors;
    if (message->value) {
      // No arguments are given, so a message that uses a variable collects errors. They are
      // ignored: only a crash or a hang counts here.
      bundle->format_pattern(*message->value, nullptr, errors);
    }
    for (const fluent::Attribute &attribute : message->attributes) {
      check_plural_number_selectors(declarations, english, message->id.name, attribute.id.name);
      bundle->format_pattern(attribute.value, nullptr, errors);
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  // Runs before the UTF-8 check, so the date readers also meet arbitrary bytes.
  read_dates(text);
  if (!utf8::is_valid(text)) {
    return 0; // files are read as UTF-8 or refused
  }
  const auto parsed = parse_fluent_resource("/site/locales/en/f.ftl", text, "/site");
  // A refused file is an ordinary outcome; only a parsed one has messages to walk.
  if (parsed) {
    walk_messages(*parsed, text);
  }
  return 0;
}
