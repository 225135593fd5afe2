// Extends chains, include cycles and block lineage: what finalisation turns
// the relations between templates into, so that rendering needs no lookups.
#pragma once

#include "vexa/src/errors/error.h"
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

/// Per template name, its collected lineages (as `collect_block_lineage` gave
/// them) plus, for every block only an ancestor defines, the lineage of the
/// nearest ancestor that has it.
using LineageTable = std::map<std::string, std::map<std::string, BlockLineage>>;
LineageTable inherit_block_lineage(const LineageTable &collected,
                                   const std::map<std::string, std::vector<std::string>> &chains);

} // namespace vexa
