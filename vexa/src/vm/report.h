// Rendering errors: a message at a source range of the template a chunk was
// compiled from, and the "called from" notes they gain on the way out.
#pragma once

#include "vexa/src/vm/state.h"

#include <optional>
#include <string>
#include <string_view>

namespace vexa {

/// A RenderingError with `message` at `span` of the template named
/// `chunk_name` (the run's template or a stored one).
Error rendering_error(const RenderRun &run, std::string_view chunk_name, std::string message,
                      const Span &span);

/// The source range of instructions `first` to `last` of `chunk`: from the
/// start of the first's span to the end of the last's; the span of `fallback`
/// when either has none, and an empty span at the start when that has none
/// either.
Span range_span(const Chunk &chunk, std::uint32_t first, std::uint32_t last,
                std::uint32_t fallback);

/// Appends a "called from" note at `span` of the template `chunk_name` to a
/// RenderingError; other kinds pass unchanged.
Error add_called_from(const RenderRun &run, std::string_view chunk_name,
                      const std::optional<Span> &span, Error error);

} // namespace vexa
