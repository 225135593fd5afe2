// The plural-selector rule and the argument usage of one message part: a
// variable that selects plural variants may be shown by NUMBER() only with
// the default fraction digits, anywhere in the part or in the messages and
// terms it references, because a number shown as 1.0 would be written in
// the "one" variant's words.
#pragma once

#include "src/localization/message_usage.h"
#include "src/localization/resources/locale_resources.h"

#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zarvo::localization {

// The declarations used in each locale, as the catalogue holds them.
using LocaleDeclarations = std::map<bcp47::Locale, DeclarationTable>;

// The messages and terms of Fluent files by name, each file indexed on its
// first use: searching a whole file for every part made a large file
// quadratic.
class FluentEntryIndex {
public:
  // The entries of `resource` named `id` (a term as "-name"), in file order.
  std::span<const fluent::Entry *const> named(const fluent::Resource &resource,
                                              std::string_view id);

private:
  struct Names {
    std::unordered_map<std::string_view, std::vector<const fluent::Entry *>> messages;
    std::unordered_map<std::string_view, std::vector<const fluent::Entry *>> terms;
  };
  std::unordered_map<const fluent::Resource *, Names> by_resource_;
};

// Walks the part `attribute` (the value when absent) of the message or
// term `id` ("-name" for a term) as `locale` declares it, following every
// message and term reference. Gives its PartUsage, or the PartFailure
// "NUMBER() for a plural selector must use the default fraction-digit
// policy; the referenced Fluent message {id} declares a conflicting
// presentation at {path}:{line}:{column}" for the smallest conflicting
// variable (bytewise), naming the message or term that first shows it
// through non-default NUMBER() and the place of that declaration. Missing
// messages, terms and attributes contribute nothing.
PartCheck check_plural_number_selectors(const LocaleDeclarations &declarations,
                                        const bcp47::Locale &locale, std::string_view id,
                                        std::optional<std::string_view> attribute);
// The same, finding parts through `index`, which may be shared by many calls.
PartCheck check_plural_number_selectors(const LocaleDeclarations &declarations,
                                        const bcp47::Locale &locale, std::string_view id,
                                        std::optional<std::string_view> attribute,
                                        FluentEntryIndex &index);

} // namespace zarvo::localization
