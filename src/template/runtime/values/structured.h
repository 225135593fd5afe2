// Structured data (data trees, page contents and extra tables) as engine
// values: null is none, booleans bools, integers from zero up u64 and below
// zero i64, floats f64, texts normal strings, lists arrays, tables maps.
#pragma once

#include "src/structured/structured_value.h"
#include "vexa/include/value/value.h"

#include <map>
#include <memory>
#include <string>

namespace zarvo::templates {

vexa::Value serialize_to_value(const structured::StructuredValue &value);

// The same, but every text too long to sit inside a value views the text of
// `value` instead of copying it; `owner` keeps `value` alive and unchanged
// for as long as the result lives. Without an owner the texts are copied.
vexa::Value serialize_to_value(const structured::StructuredValue &value,
                               const std::shared_ptr<const void> &owner);

// A name-keyed table of structured values (a page's contents) as one map,
// its texts viewed as `serialize_to_value` views them.
vexa::Value serialize_map_to_value(const std::map<std::string, structured::StructuredValue> &table,
                                   const std::shared_ptr<const void> &owner);

} // namespace zarvo::templates
