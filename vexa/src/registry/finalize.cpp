/*
 * Checks the templates of a registry against each other and stores the derived data on them. A
 * first pass, in name order, resolves parent chains, looks for include cycles and picks an owner
 * for each component; structural errors end it at once. A second pass needs those complete tables
 * to check names and blocks, and collects its findings as reports so that many can be shown
 * together. The registry is written only in the last step, so a failure in either pass leaves it
 * as it was.
 */
#include "vexa/include/registry/finalize.h"

#include "vexa/include/registry/lookup.h"
#include "vexa/src/template/inheritance.h"

#include <algorithm>

namespace vexa {
namespace {

// Lets the inheritance code query the registry through the TemplateLookup interface. It holds a
// reference, so the registry must outlive it, and the pointers it returns point into the
// registry's own table.
class RegistryLookup final : public TemplateLookup {
public:
  explicit RegistryLookup(const Vexa &registry) : registry_(registry) {}

  std::optional<std::string> resolve_template_name(std::string_view written) const override {
    // The qualifier is needed: inside the class the plain name would find this one-argument
    // member, not the free function.
    const auto resolved = vexa::resolve_template_name(registry_, written);
    if (!resolved)
      return std::nullopt;
    return std::string(*resolved);
  }
  const Template *find_template(std::string_view stored_name) const override {
    const auto found = registry_.templates.find(stored_name);
    return found == registry_.templates.end() ? nullptr : &found->second;
  }

private:
  const Vexa &registry_;
};

// A finding with its sort key kept beside it: template name first, then start position.
struct Report {
  std::string template_name;
  std::uint32_t start;
  ReportError report;
};

// The template whose definition of a component currently wins, with its prefix priority; a lower
// number wins.
struct ComponentOwner {
  std::string template_name;
  std::size_t priority;
};

// What one call works with. The tables keyed by template name hold one
// entry per template, so they are sized for all of them at once.
struct Tables {
  explicit Tables(std::size_t templates) {
    chains.reserve(templates);
    sizes.reserve(templates);
    lineages.reserve(templates);
  }

  ExtendsChains chains;
  NameTable<std::uint64_t> sizes;
  NameTable<ComponentOwner> owners;
  LineageTable lineages;
  std::vector<Report> reports;
};

// 1-based position of the first prefix the name starts with; 0 for none.
std::size_t priority_of(const Vexa &registry, std::string_view name) {
  // With the prefixes `a/` and `b/`, the name `b/x` gives 2, `a/x` gives 1 and `x` gives 0. An
  // empty prefix matches any name, so later prefixes would not be reached.
  for (std::size_t i = 0; i < registry.template_prefixes.size(); ++i)
    if (name.starts_with(registry.template_prefixes[i]))
      return i + 1;
  return 0;
}

std::expected<void, Error> record_components(const Vexa &registry, const Template &tpl,
                                             Tables &tables) {
  const std::size_t priority = priority_of(registry, tpl.name);
  for (const auto &[component, definition] : tpl.components) {
    // try_emplace leaves an existing owner in place, and the code below then compares the two
    // priorities.
    auto [it, inserted] = tables.owners.try_emplace(component, ComponentOwner{tpl.name, priority});
    if (inserted || priority > it->second.priority)
      continue;
    // The new template ranks better, so it takes the component over. A template without a prefix
    // has priority 0 and beats any prefixed one.
    if (priority < it->second.priority) {
      it->second = ComponentOwner{tpl.name, priority};
      continue;
    }
    // Equal priorities are a conflict. Sorting the two names makes the message independent of
    // which template came first.
    const auto [first, second] = std::minmax(it->second.template_name, tpl.name);
    return std::unexpected(make_msg_error("Component `" + component + "` is defined in both `" +
                                          first + "` and `" + second + "`"));
  }
  return {};
}

std::expected<void, Error> link_template(const Vexa &registry, const TemplateLookup &lookup,
                                         const Template &tpl, Tables &tables) {
  auto chain = resolve_parent_chain(lookup, tpl);
  if (!chain)
    return std::unexpected(std::move(chain).error());
  if (auto included = check_include_cycles(lookup, tpl); !included)
    return included;
  if (auto recorded = record_components(registry, tpl, tables); !recorded)
    return recorded;
  // The size hint is the template's own source plus that of each ancestor: a child of 100 bytes
  // with one parent of 300 gives 400. The unchecked find relies on the chain holding names that
  // exist in the registry.
  std::uint64_t size = tpl.source.size();
  for (const std::string &ancestor : *chain)
    size += registry.templates.find(ancestor)->second.source.size();
  tables.sizes[tpl.name] = size;
  tables.chains[tpl.name] = std::move(*chain);
  return {};
}

void report(Tables &tables, const Template &tpl, std::string message, const Span &span) {
  tables.reports.push_back(
      Report{tpl.name, span.start, make_report(std::move(message), tpl.name, tpl.source, span)});
}

template <class Known>
void check_uses(Tables &tables, const Template &tpl, const UseTable &uses, std::string_view what,
                Known known) {
  for (const auto &[name, spans] : uses) {
    if (known(name))
      continue;
    // One report per use, so an unknown filter used three times gives three reports, each with its
    // own span.
    for (const Span &span : spans)
      report(tables, tpl, "Unknown " + std::string(what) + " `" + name + "`", span);
  }
}

void check_names(const Vexa &registry, const Template &tpl, Tables &tables) {
  check_uses(tables, tpl, tpl.filter_uses, "filter",
             [&](const std::string &name) { return registry.filters.contains(name); });
  check_uses(tables, tpl, tpl.test_uses, "test",
             [&](const std::string &name) { return registry.tests.contains(name); });
  check_uses(tables, tpl, tpl.function_uses, "function", [&](const std::string &name) {
    // `super` is accepted without being registered as a function.
    return name == "super" || registry.functions.contains(name);
  });
  // Looks in the owners gathered by the first pass, as registry.components is not rebuilt until
  // commit.
  check_uses(tables, tpl, tpl.component_uses, "component",
             [&](const std::string &name) { return tables.owners.contains(name); });
  check_uses(tables, tpl, tpl.include_uses, "template", [&](const std::string &name) {
    return resolve_template_name(registry, name).has_value();
  });
}

void check_child_blocks(const Vexa &registry, const Template &tpl,
                        const std::vector<std::string> &chain, Tables &tables) {
  for (const auto &[block, span] : tpl.top_level_blocks) {
    // Any ancestor will do, not just the direct parent.
    const bool defined = std::any_of(chain.begin(), chain.end(), [&](const std::string &name) {
      return registry.templates.find(name)->second.blocks.contains(block);
    });
    if (!defined)
      report(tables, tpl, "Block `" + block + "` is not defined in any parent template", span);
  }
}

std::expected<void, Error> check_template(const Vexa &registry, const TemplateLookup &lookup,
                                          const Template &tpl, Tables &tables) {
  check_names(registry, tpl, tables);
  // at() relies on the first pass having stored a chain for this template, even an empty one.
  const std::vector<std::string> &chain = tables.chains.at(tpl.name);
  if (!chain.empty())
    check_child_blocks(registry, tpl, chain, tables);
  auto lineage = collect_block_lineage(lookup, tpl, chain);
  // This error ends the pass at once, and the reports gathered so far are not returned.
  if (!lineage)
    return std::unexpected(std::move(lineage).error());
  tables.lineages[tpl.name] = std::move(*lineage);
  return {};
}

Error joined_reports(std::vector<Report> reports) {
  // The stable sort keeps findings with the same template and start in the order in which they
  // were made.
  std::stable_sort(reports.begin(), reports.end(), [](const Report &a, const Report &b) {
    if (a.template_name != b.template_name)
      return a.template_name < b.template_name;
    return a.start < b.start;
  });
  std::vector<ReportError> sorted;
  sorted.reserve(reports.size());
  for (Report &entry : reports)
    sorted.push_back(std::move(entry.report));
  return make_joined_reports_error(std::move(sorted));
}

bool has_autoescape_suffix(const Vexa &registry, std::string_view name) {
  // An empty suffix list turns autoescaping off, while an empty suffix matches every name.
  return std::any_of(registry.autoescape_suffixes.begin(), registry.autoescape_suffixes.end(),
                     [&](const std::string &suffix) { return name.ends_with(suffix); });
}

void commit(Vexa &registry, Tables &tables) {
  // Must run before the loop, which moves the chains and lineages out of the tables.
  inherit_block_lineage(tables.lineages, tables.chains);
  for (auto &[name, tpl] : registry.templates) {
    // The tables were filled under tpl.name but are read by the registry's key, so the two must be
    // equal.
    tpl.size_hint = tables.sizes.at(name);
    tpl.extends_chain = std::move(tables.chains.at(name));
    tpl.block_lineage = std::move(tables.lineages[name]);
    tpl.autoescape = has_autoescape_suffix(registry, name);
  }
  // Rebuilt from nothing, so components that no template defines any longer disappear.
  registry.components.clear();
  for (auto &[component, owner] : tables.owners)
    registry.components.emplace(component, ComponentSource{std::move(owner.template_name)});
}

// The registry keeps no order; the first structural problem reported is
// that of the first template by name.
std::vector<const Template *> by_name(const Vexa &registry) {
  std::vector<const Template *> sorted;
  sorted.reserve(registry.templates.size());
  for (const auto &[name, tpl] : registry.templates)
    sorted.push_back(&tpl);
  std::sort(sorted.begin(), sorted.end(),
            [](const Template *a, const Template *b) { return a->name < b->name; });
  return sorted;
}

} // namespace

std::expected<void, Error> finalize_templates(Vexa &registry) {
  const RegistryLookup lookup(registry);
  Tables tables(registry.templates.size());
  for (const Template *tpl : by_name(registry))
    if (auto linked = link_template(registry, lookup, *tpl, tables); !linked)
      return linked;
  // Starts after the first pass is complete, because a template may use a component whose owner
  // comes later by name. Visiting order does not affect the reports, which are sorted afterwards.
  for (const auto &[name, tpl] : registry.templates)
    if (auto checked = check_template(registry, lookup, tpl, tables); !checked)
      return checked;
  if (!tables.reports.empty())
    return std::unexpected(joined_reports(std::move(tables.reports)));
  commit(registry, tables);
  return {};
}

} // namespace vexa
