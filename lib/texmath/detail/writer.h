// Writes the formula tree as presentation MathML (MathML Core elements).
#pragma once

#include <string>
#include <string_view>

#include "lib/texmath/texmath.h"

namespace texmath::detail {

/// Appends one <math> element for the nodes; `tex` is the annotation text.
void write_formula(std::string &out, const Nodes &nodes, std::string_view tex,
                   const WriteOptions &options);

/// Appends text with &, < and > escaped for XML, and no-break spaces as
/// character references.
void append_escaped(std::string &out, std::string_view text);

} // namespace texmath::detail
