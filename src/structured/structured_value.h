// StructuredValue: the value tree that templates see for structured data
// (declared TOML or JSON content, segmented text, the data tree) and for the
// `extra` tables of pages and directories.
//
// It is the JSON value tree: null, boolean, number (an unsigned 64-bit
// integer for every integer from zero up, a signed 64-bit integer for a
// negative one, else a finite double), string, array, and object whose
// keys are unique and held in ascending byte order. Whatever the source
// format, every object has that key order; the order of keys in a file is
// not kept.
#pragma once

#include "lib/json/value.h"

namespace zarvo::structured {

using StructuredValue = json::Value;

} // namespace zarvo::structured
