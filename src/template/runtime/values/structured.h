// Structured data (data trees, page contents and extra tables) as engine
// values: null is none, booleans bools, integers from zero up u64 and below
// zero i64, floats f64, texts normal strings, lists arrays, tables maps.
#pragma once

#include "src/structured/structured_value.h"
#include "vexa/src/value/value.h"

#include <memory>

namespace zarvo::templates {

vexa::Value structured_value(const structured::StructuredValue &value);

// The same, but every text too long to sit inside a value views the text of
// `value` instead of copying it; `owner` keeps `value` alive and unchanged
// for as long as the result lives. Without an owner the texts are copied.
vexa::Value structured_value(const structured::StructuredValue &value,
                             const std::shared_ptr<const void> &owner);

} // namespace zarvo::templates
