// Variable resolution: the one order in which a run's scopes are searched,
// the whole-context snapshot, and the reports for undefined names.
#pragma once

#include "vexa/include/vm/variables.h"
#include "vexa/src/vm/state.h"

#include <string_view>

namespace vexa {

/// `lookup_variable` on the state, then on each calling state while the
/// result is undefined.
Value lookup_variable_in_parents(const VmState &state, std::string_view name);

/// The map of every variable of the state's own scopes (`__vexa_context`):
/// engine-wide variables, then the context, the run's variables and each
/// loop's own variables from the outermost, later ones replacing earlier.
Value collect_context_value(const VmState &state);

/// Stores a variable in the innermost loop's own variables when a loop is
/// active, else in the run's variables.
void set_variable(VmState &state, std::string_view name, Value value);

/// The RenderingError of a path whose variable is undefined: "Variable
/// `{name}` is not defined." with the visible names after " Available
/// variables: ", or "... exists but its value is undefined".
Error report_undefined_variable(const RenderRun &run, const VmState &state,
                                std::string_view chunk_name, std::string_view name,
                                const Span &span);

/// The RenderingError of a missing field: "Field `{name}` is not defined."
/// with the map's keys after " Available fields: ".
Error report_undefined_field(const RenderRun &run, const Value &container,
                             std::string_view chunk_name, std::string_view field, const Span &span);

} // namespace vexa
