#include "src/localization/assemble.h"

#include "src/localization/plural_selectors.h"

namespace zarvo::localization {
namespace {

// The first message of that name in the declaring file, if any.
const fluent::Message *find_message(FluentEntryIndex &index, const fluent::Resource &resource,
                                    std::string_view id) {
  for (const fluent::Entry *entry : index.named(resource, id)) {
    if (const auto *message = std::get_if<fluent::Message>(entry)) {
      return message;
    }
  }
  return nullptr;
}

MessageUsage analyse(const LocalizationCatalog &catalog, FluentEntryIndex &index,
                     const bcp47::Locale &provider, const std::string &id,
                     const MessageOrigin &origin) {
  MessageUsage usage;
  const fluent::Message *message = find_message(index, *origin.resource, id);
  if (message == nullptr) {
    return usage;
  }
  if (message->value) {
    usage.value =
        check_plural_number_selectors(catalog.declarations, provider, id, std::nullopt, index);
  }
  for (const fluent::Attribute &attribute : message->attributes) {
    usage.attributes.insert_or_assign(attribute.id.name,
                                      check_plural_number_selectors(catalog.declarations, provider,
                                                                    id, attribute.id.name, index));
  }
  return usage;
}

} // namespace

void assemble_message_catalog(LocalizationCatalog &catalog) {
  // A locale is analysed in its own declarations, and a name it takes from
  // the default locale shares the default locale's record of that name.
  const bcp47::Locale &fallback = catalog.default_locale;
  FluentEntryIndex index;
  const auto analysed = [&](const bcp47::Locale &provider, const std::string &id) {
    const MessageOrigin &origin = *catalog.declarations.at(provider).at(id);
    return std::make_shared<const MessageUsage>(analyse(catalog, index, provider, id, origin));
  };
  for (auto &[locale, entries] : catalog.messages) {
    for (auto &[id, entry] : entries) {
      if (entry.usage) {
        continue;
      }
      if (!entry.from_default_locale || locale == fallback) {
        entry.usage = analysed(locale, id);
        continue;
      }
      // The default locale's entry, analysed now when its turn comes later.
      CatalogEntry &shared = catalog.messages.at(fallback).at(id);
      if (!shared.usage) {
        shared.usage = analysed(fallback, id);
      }
      entry.usage = shared.usage;
    }
  }
}

} // namespace zarvo::localization
