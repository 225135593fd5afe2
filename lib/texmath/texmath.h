// TeX math to presentation MathML.
//
// A formula is parsed completely before anything is written, so that a
// caller can check a formula without producing MathML (parse) and so that a
// malformed formula never yields partial output. Every failure is a value
// naming the fault and the byte where it was found.
//
// The accepted TeX is the math of LaTeX and amsmath that technical writing
// uses: scripts and primes, fractions, roots, Greek letters and symbols,
// large operators and operator names with limits, \left ... \right and
// \big delimiters, accents and braces, \text, the font commands (\mathbb and
// kin, as Unicode mathematical alphanumerics), the matrix, cases, aligned,
// gathered and array environments, and the spacing commands. Macros cannot
// be defined; an unknown command is an error, never passed through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "lib/texmath/node.h"

namespace texmath {

/// Whether a formula stands within a line of text or as a block of its own.
enum class Display : std::uint8_t { inline_math, block };

struct ParseOptions {
  /// How deeply groups, arguments and environments may nest. Deeper input is
  /// refused, so that no input can exhaust the stack.
  std::size_t max_depth = 64;
};

struct WriteOptions {
  Display display = Display::inline_math;
  /// Wrap the formula in semantics with its TeX source as an
  /// application/x-tex annotation.
  bool annotate = true;
};

/// Why a formula was refused.
struct ParseError {
  std::size_t offset = 0; ///< byte offset of the fault in the TeX source
  std::string reason;     ///< what is wrong, e.g. "unknown command \foo"

  /// The reason followed by " at byte " and the offset: the text shown to authors.
  std::string text() const;
};

/// A parsed formula.
struct Formula {
  Nodes nodes;
};

/// Parses a TeX formula (the text between the math delimiters).
std::expected<Formula, ParseError> parse(std::string_view tex, const ParseOptions &options = {});

/// Writes a parsed formula as one well-formed <math> element. `tex` is the
/// source it was parsed from, used for the annotation.
std::string write_mathml(const Formula &formula, std::string_view tex,
                         const WriteOptions &options = {});

/// Parses and writes in one step.
std::expected<std::string, ParseError> tex_to_mathml(std::string_view tex,
                                                     const WriteOptions &options = {});

} // namespace texmath
