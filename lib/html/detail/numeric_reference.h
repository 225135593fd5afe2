// The code point that a numeric character reference ("&#128;", "&#x0;")
// stands for.
#pragma once

#include <cstdint>

namespace html::detail {

/// Values above this are all equally out of range, so a reader may stop
/// growing its value once past it ("&#99999999999999;" cannot overflow).
inline constexpr std::uint32_t numeric_reference_cap = 0x110000;

/// The character a reference with this value produces: U+FFFD for zero,
/// surrogates and values beyond U+10FFFF; for the C1 controls that
/// windows-1252 fills, that character (128 -> U+20AC); otherwise the value.
std::uint32_t resolve_numeric_reference(std::uint32_t value);

} // namespace html::detail
