#include "src/localization/assemble.h"

#include "src/localization/plural_selectors.h"

namespace zarvo::localization {
namespace {

using UsageTable =
    ByLocale<std::map<std::string, std::shared_ptr<const MessageUsage>, std::less<>>>;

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
                     const errors::Locale &provider, const std::string &id,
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
  UsageTable usages;
  FluentEntryIndex index;
  ByLocale<std::map<std::string, CatalogEntry, std::less<>>> messages;
  // Names come in order, so each locale's entries are filled at their end
  // and each usage table is searched once per name: a large catalogue would
  // otherwise search every table several times for every name.
  for (const auto &[locale, declared] : catalog.declarations) {
    // `providers` lists every declared ID; a gap is a broken invariant.
    const auto &providers = catalog.providers.at(locale);
    auto &entries = messages[locale];
    for (const auto &[id, origin] : declared) {
      const errors::Locale &provider = providers.at(id);
      auto &of_provider = usages[provider];
      auto place = of_provider.lower_bound(id);
      if (place == of_provider.end() || place->first != id) {
        place = of_provider.emplace_hint(
            place, id,
            std::make_shared<const MessageUsage>(analyse(catalog, index, provider, id, origin)));
      }
      entries.emplace_hint(entries.end(), id, CatalogEntry{provider, place->second});
    }
  }
  catalog.messages = std::move(messages);
}

} // namespace zarvo::localization
