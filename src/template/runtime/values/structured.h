// Structured data (data trees, page contents and extra tables) as engine
// values: null is none, booleans bools, integers from zero up u64 and below
// zero i64, floats f64, texts normal strings, lists arrays, tables maps.
#pragma once

#include "src/structured/structured_value.h"
#include "vexa/src/value/value.h"

namespace zarvo::templates {

vexa::Value structured_value(const structured::StructuredValue &value);

} // namespace zarvo::templates
