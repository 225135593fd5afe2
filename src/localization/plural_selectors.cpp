/*
 * Walks the Fluent patterns reachable from one message part and gathers which caller variables
 * select variants, which are given to DATETIME, and which are shown by NUMBER with other than the
 * default fraction digits. The walk recurses from a part into its expressions, calls and term
 * references, which lead on to further parts, and records what it finds in one shared collector.
 * Selections and presentations are compared after the walk ends, because either may come first in
 * the text. Bindings travel along with the recursion so that names used inside a term are recorded
 * as the caller's variables.
 */
#include "src/localization/plural_selectors.h"

#include "src/diagnostics/path_display.h"
#include "src/localization/ftl/call_options.h"

#include "lib/utf8/utf8.h"

#include <set>
#include <tuple>

namespace zarvo::localization {
namespace {

// A term parameter bound to a caller variable, or to nothing when the
// argument was not a variable.
using VariableBindings = std::map<std::string, std::optional<std::string>, std::less<>>;

// The message or term being walked when a presentation is found.
struct PresentationOrigin {
  // This is a copy because the id of a term is a temporary "-name" string that is gone before the
  // collected record is read.
  std::string id;
  // Borrowed from the declarations, which must stay in place until the failure text is built.
  const MessageOrigin *origin;
};

using PartKey = std::tuple<std::string, std::optional<std::string>, VariableBindings>;

struct UsageCollector {
  std::set<PartKey> active_parts; // cuts reference cycles
  PartUsage usage;
  // The map is ordered by variable name, which makes the smallest conflicting variable the one
  // reported.
  std::map<std::string, PresentationOrigin, std::less<>> number_presentations;
};

// A name without a binding stands for the caller's variable of the same name. A name bound to
// nothing gives an empty result, so its uses are not recorded: in -u(x: 5), $x inside the term
// belongs to no caller variable, while an unpassed $y is still the caller's y.
std::optional<std::string> resolve_bound_variable(const VariableBindings &bindings,
                                                  std::string_view name) {
  const auto found = bindings.find(name);
  return found == bindings.end() ? std::optional(std::string(name)) : found->second;
}

// One option that is not a string literal, has an unknown style or is not a date or time style
// leaves the whole call without a kind, and so does a call with no options. The caller then
// records no DATETIME usage for it.
std::optional<DateTimeKind>
datetime_kind_from_options(const std::vector<fluent::NamedArgument> &named) {
  std::optional<FormatStyle> date;
  std::optional<FormatStyle> time;
  for (const fluent::NamedArgument &option : named) {
    const auto *text = std::get_if<fluent::StringLiteral>(&option.value->kind);
    if (text == nullptr) {
      return std::nullopt;
    }
    const auto style = parse_format_style(text->value, option.name.name);
    if (!style) {
      return std::nullopt;
    }
    if (option.name.name == "dateStyle") {
      date = *style;
    } else if (option.name.name == "timeStyle") {
      time = *style;
    } else {
      return std::nullopt;
    }
  }
  if (date && time) {
    return DateAndTime{*date, *time};
  }
  if (date) {
    return DateOnly{*date};
  }
  return time ? std::optional<DateTimeKind>(TimeOnly{*time}) : std::nullopt;
}

// The pattern of the part in the declaring file: the first message (or, for
// "-name", term) of that name that has it.
const fluent::Pattern *find_part(FluentEntryIndex &index, const fluent::Resource &resource,
                                 std::string_view id, const std::optional<std::string> &attribute) {
  for (const fluent::Entry *entry : index.named(resource, id)) {
    const fluent::Pattern *value = nullptr;
    const std::vector<fluent::Attribute> *attributes = nullptr;
    if (const auto *message = std::get_if<fluent::Message>(entry)) {
      // A message may consist of attributes alone, so its value can be missing; a term always has
      // one.
      value = message->value ? &*message->value : nullptr;
      attributes = &message->attributes;
    } else {
      const auto &term = std::get<fluent::Term>(*entry);
      value = &term.value;
      attributes = &term.attributes;
    }
    const fluent::Pattern *part =
        attribute ? fluent::find_attribute(*attributes, *attribute) : value;
    if (part != nullptr) {
      return part;
    }
  }
  return nullptr;
}

// Holds references only, so a walk must not outlive the call that set it up.
class UsageWalk {
public:
  UsageWalk(const LocaleDeclarations &declarations, const bcp47::Locale &locale,
            UsageCollector &collector, FluentEntryIndex &index)
      : declarations_(declarations), locale_(locale), collector_(collector), index_(index) {}

  void part(const std::string &id, const std::optional<std::string> &attribute,
            const VariableBindings &bindings) {
    // The bindings belong to the key because the same term reached with other arguments can show
    // other variables. Meeting an active key again means the references loop, as in m = { m }, and
    // the walk turns back.
    PartKey key{id, attribute, bindings};
    if (!collector_.active_parts.insert(key).second) {
      return;
    }
    if (const MessageOrigin *origin = declaration(id)) {
      if (const fluent::Pattern *pattern = find_part(index_, *origin->resource, id, attribute)) {
        const PresentationOrigin presentation{id, origin};
        for (const fluent::PatternElement &element : pattern->elements) {
          if (const auto *placeable = std::get_if<fluent::Placeable>(&element)) {
            expression(*placeable->expression, bindings, presentation);
          }
        }
      }
    }
    // Only the parts on the current path stay active, so a part referenced twice side by side is
    // walked both times.
    collector_.active_parts.erase(key);
  }

private:
  const MessageOrigin *declaration(std::string_view id) const {
    const auto in_locale = declarations_.find(locale_);
    if (in_locale == declarations_.end()) {
      return nullptr;
    }
    // The table is searched by the bare name, so a term's hyphen is dropped here; find_part gets
    // the id with its hyphen and uses it to tell terms from messages.
    const auto found = in_locale->second.find(id.starts_with('-') ? id.substr(1) : id);
    return found == in_locale->second.end() ? nullptr : found->second;
  }

  void expression(const fluent::Expression &expression, const VariableBindings &bindings,
                  const PresentationOrigin &origin) {
    if (const auto *inline_expression = std::get_if<fluent::InlineExpression>(&expression.kind)) {
      presentations(*inline_expression, bindings, origin);
      return;
    }
    const auto &select = std::get<fluent::SelectExpression>(expression.kind);
    // A bare variable counts as a plural selector, but a call such as NUMBER($n) in that place
    // does not. The selector is still walked below, so the calls in it are recorded.
    if (const std::string *variable = variable_name(select.selector)) {
      if (auto name = resolve_bound_variable(bindings, *variable)) {
        collector_.usage.plural_selectors.insert(std::move(*name));
      }
    }
    presentations(select.selector, bindings, origin);
    // The value that would pick a variant is unknown here, so all of them are walked.
    for (const fluent::Variant &variant : select.variants) {
      for (const fluent::PatternElement &element : variant.value.elements) {
        if (const auto *placeable = std::get_if<fluent::Placeable>(&element)) {
          this->expression(*placeable->expression, bindings, origin);
        }
      }
    }
  }

  void arguments(const fluent::CallArguments &arguments, const VariableBindings &bindings,
                 const PresentationOrigin &origin) {
    for (const fluent::InlineExpression &argument : arguments.positional) {
      presentations(argument, bindings, origin);
    }
    for (const fluent::NamedArgument &argument : arguments.named) {
      presentations(*argument.value, bindings, origin);
    }
  }

  void call(const fluent::FunctionReference &call, const VariableBindings &bindings,
            const PresentationOrigin &origin) {
    const auto &positional = call.arguments.positional;
    // A call is tied to a variable only when that variable is its single positional argument; for
    // other calls just the arguments are walked.
    const std::string *variable = positional.size() == 1 ? variable_name(positional[0]) : nullptr;
    const auto name = variable ? resolve_bound_variable(bindings, *variable) : std::nullopt;
    if (name && call.id.name == "NUMBER" && !keeps_default_fraction_digits(call.arguments.named)) {
      // An existing entry is kept, so the message named in the failure is the first one the walk
      // met for this variable.
      collector_.number_presentations.try_emplace(*name, origin);
    }
    if (name && call.id.name == "DATETIME") {
      if (const auto kind = datetime_kind_from_options(call.arguments.named)) {
        collector_.usage.datetime_arguments[*name].insert(*kind);
      }
    }
    arguments(call.arguments, bindings, origin);
  }

  void term(const fluent::TermReference &term, const VariableBindings &bindings,
            const PresentationOrigin &origin) {
    // Starting from the caller's bindings lets variables that the reference does not pass keep
    // their meaning inside the term.
    VariableBindings bound = bindings;
    if (term.arguments) {
      for (const fluent::NamedArgument &argument : term.arguments->named) {
        const std::string *variable = variable_name(*argument.value);
        // Arguments are resolved against the caller's bindings and not the copy being filled. With
        // x given as $y and y given as $x the two swap; reading from the copy would turn both into
        // y.
        bound.insert_or_assign(argument.name.name, variable
                                                       ? resolve_bound_variable(bindings, *variable)
                                                       : std::nullopt);
      }
      // The arguments are written in the caller's text, so they are walked with the caller's
      // bindings.
      arguments(*term.arguments, bindings, origin);
    }
    const auto attribute =
        term.attribute ? std::optional(term.attribute->name) : std::optional<std::string>();
    part("-" + term.id.name, attribute, bound);
  }

  void presentations(const fluent::InlineExpression &expression, const VariableBindings &bindings,
                     const PresentationOrigin &origin) {
    if (const auto *placeable = std::get_if<fluent::Placeable>(&expression.kind)) {
      this->expression(*placeable->expression, bindings, origin);
    } else if (const auto *function = std::get_if<fluent::FunctionReference>(&expression.kind)) {
      call(*function, bindings, origin);
    } else if (const auto *message = std::get_if<fluent::MessageReference>(&expression.kind)) {
      const auto attribute = message->attribute ? std::optional(message->attribute->name)
                                                : std::optional<std::string>();
      // A message reference carries no arguments, so the current bindings pass on unchanged, even
      // from inside a term.
      part(message->id.name, attribute, bindings);
    } else if (const auto *reference = std::get_if<fluent::TermReference>(&expression.kind)) {
      term(*reference, bindings, origin);
    }
  }

  const LocaleDeclarations &declarations_;
  const bcp47::Locale &locale_;
  UsageCollector &collector_;
  FluentEntryIndex &index_;
};

// "{path}:{line}:{column}" of the declaration, the column in characters.
std::string place_of(const MessageOrigin &origin) {
  const std::string_view text(*origin.text);
  // An offset past the end of the text is cut to its length, which keeps both loops within the
  // text.
  const std::size_t offset = std::min(origin.span.offset, text.size());
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  std::size_t column = 1;
  for (std::size_t i = line_start; i < offset; i += utf8::decode(text, i).length) {
    ++column;
  }
  return diagnostics::display_path(*origin.path) + ":" + std::to_string(line) + ":" +
         std::to_string(column);
}

} // namespace

// The index is keyed by the address of the resource and stores pointers and name views into its
// body, so a resource must stay alive, unmoved and unchanged while the index is in use.
std::span<const fluent::Entry *const> FluentEntryIndex::named(const fluent::Resource &resource,
                                                              std::string_view id) {
  // The insertion succeeds on the first request alone, so a file without entries also counts as
  // indexed afterwards.
  auto [names, added] = by_resource_.try_emplace(&resource);
  if (added) {
    for (const fluent::Entry &entry : resource.body) {
      if (const auto *message = std::get_if<fluent::Message>(&entry)) {
        names->second.messages[message->id.name].push_back(&entry);
      } else if (const auto *term = std::get_if<fluent::Term>(&entry)) {
        names->second.terms[term->id.name].push_back(&entry);
      }
    }
  }
  const bool term = id.starts_with('-');
  const auto &of_kind = term ? names->second.terms : names->second.messages;
  const auto found = of_kind.find(term ? id.substr(1) : id);
  if (found == of_kind.end()) {
    return {};
  }
  // The span views a vector inside the index. An unordered_map leaves its elements in place when
  // it grows, so indexing another file does not invalidate it.
  return found->second;
}

PartCheck check_plural_number_selectors(const LocaleDeclarations &declarations,
                                        const bcp47::Locale &locale, std::string_view id,
                                        std::optional<std::string_view> attribute) {
  // This index is gone when the call returns, so each such call indexes again the files it
  // touches; a caller with many parts to check should share one through the other overload.
  FluentEntryIndex index;
  return check_plural_number_selectors(declarations, locale, id, attribute, index);
}

PartCheck check_plural_number_selectors(const LocaleDeclarations &declarations,
                                        const bcp47::Locale &locale, std::string_view id,
                                        std::optional<std::string_view> attribute,
                                        FluentEntryIndex &index) {
  UsageCollector collector;
  UsageWalk(declarations, locale, collector, index)
      .part(std::string(id), attribute ? std::optional<std::string>(*attribute) : std::nullopt, {});
  for (const auto &[variable, origin] : collector.number_presentations) {
    if (collector.usage.plural_selectors.contains(variable)) {
      return PartFailure{"NUMBER() for a plural selector must use the default fraction-digit "
                         "policy; the referenced Fluent message " +
                         origin.id + " declares a conflicting presentation at " +
                         place_of(*origin.origin)};
    }
  }
  // The move is written out because usage is a member of a local and would otherwise be copied.
  return std::move(collector.usage);
}

} // namespace zarvo::localization
