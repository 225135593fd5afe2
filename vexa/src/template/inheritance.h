// Extends chains, include cycles and block lineage: what finalisation turns
// the relations between templates into, so that rendering needs no lookups.
#pragma once

#include "vexa/include/errors/error.h"
#include "vexa/src/template/name_table.h"
#include "vexa/src/template/template.h"

#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

/// What these operations need from the registry.
class TemplateLookup {
public:
  virtual ~TemplateLookup() = default;
  /// The stored name for a name written in a template, if any template has it.
  virtual std::optional<std::string> resolve_template_name(std::string_view written) const = 0;
  /// The template stored under a resolved name.
  virtual const Template *find_template(std::string_view stored_name) const = 0;
};

/// The extends chain of `start`: root base first, immediate parent last,
/// empty without a parent. Fails with MissingParent when a parent does not
/// resolve, and with CircularExtend when a parent is `start` itself or
/// already in the chain.
std::expected<std::vector<std::string>, Error> resolve_parent_chain(const TemplateLookup &lookup,
                                                                    const Template &start);

/// Walks everything `start` includes, directly or not, in byte order of the
/// included names; fails with CircularInclude on the first include that leads
/// back into the current include path. Names that do not resolve are skipped.
std::expected<void, Error> check_include_cycles(const TemplateLookup &lookup,
                                                const Template &start);

/// The lineage of every block `tpl` defines: its own body, then, while the
/// body just added calls `super()`, the nearest ancestor's body for it.
std::expected<std::map<std::string, BlockLineage>, Error>
collect_block_lineage(const TemplateLookup &lookup, const Template &tpl,
                      std::span<const std::string> extends_chain);

/// Extends chains by template name, as `resolve_parent_chain` gave them.
using ExtendsChains = NameTable<std::vector<std::string>>;
/// Lineages of each template's blocks, by template name.
using LineageTable = NameTable<std::map<std::string, BlockLineage>>;

/// Adds to each template's collected lineages (as `collect_block_lineage`
/// gave them), for every block only an ancestor defines, the lineage of the
/// nearest ancestor that has it. `chains` holds the chain of every template
/// that a chain names.
void inherit_block_lineage(LineageTable &lineages, const ExtendsChains &chains);

} // namespace vexa
