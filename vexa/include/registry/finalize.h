// Template finalisation: the engine's link step, run once after every
// template is stored and before any render.
#pragma once

#include "vexa/include/registry/registry.h"

#include <expected>

namespace vexa {

/// Resolves extends chains, refuses circular extends and includes and
/// components defined twice (each at once, first template in name order
/// first), builds the engine-wide component table, checks every filter,
/// test, function, component and template name used and every top-level
/// block of a child template (all such problems of all templates gathered,
/// sorted by template and position, into one Msg error that keeps the
/// reports), then sets each
/// template's extends chain, block lineage, size hint and autoescape flag.
/// On failure nothing of the registry changes.
std::expected<void, Error> finalize_templates(Vexa &registry);

} // namespace vexa
