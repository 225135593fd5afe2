// The built-in filters that produce or reshape text. Each says whether its
// result is a normal string, a safe one, or keeps the input's mark.
#pragma once

#include "vexa/include/args/callable.h"

namespace vexa::filters {

using Result = std::expected<Value, Error>;

// Case: the mark of the input is kept.
Result upper(const Value &input, Kwargs kwargs, const VmState &state);
Result lower(const Value &input, Kwargs kwargs, const VmState &state);
Result capitalize(const Value &input, Kwargs kwargs, const VmState &state);
Result title(const Value &input, Kwargs kwargs, const VmState &state);

// Trimming white space or repetitions of `pat`: the mark is kept.
Result trim(const Value &input, Kwargs kwargs, const VmState &state);
Result trim_start(const Value &input, Kwargs kwargs, const VmState &state);
Result trim_end(const Value &input, Kwargs kwargs, const VmState &state);

// Safe when autoescaping meets a safe input or argument, else normal.
Result replace(const Value &input, Kwargs kwargs, const VmState &state);
Result indent(const Value &input, Kwargs kwargs, const VmState &state);

// Normal results (wordcount a u64).
Result truncate(const Value &input, Kwargs kwargs, const VmState &state);
Result wordcount(const Value &input, Kwargs kwargs, const VmState &state);
Result newlines_to_br(const Value &input, Kwargs kwargs, const VmState &state);
Result pluralize(const Value &input, Kwargs kwargs, const VmState &state);
Result escape_html(const Value &input, Kwargs kwargs, const VmState &state);
Result escape_xml(const Value &input, Kwargs kwargs, const VmState &state);
Result str(const Value &input, Kwargs kwargs, const VmState &state);

// Safe results.
Result escape(const Value &input, Kwargs kwargs, const VmState &state);
Result safe(const Value &input, Kwargs kwargs, const VmState &state);

} // namespace vexa::filters
