// UTF-8 as the Unicode Standard and the WHATWG Encoding Standard read it:
// decoding one character at a time, with one U+FFFD for each maximal subpart
// of an ill-formed sequence; validity checks; lossy conversion; encoding.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

/// U+FFFD REPLACEMENT CHARACTER, which stands for ill-formed bytes.
inline constexpr char32_t replacement_character = 0xFFFD;

/// One step of decoding: a scalar value, or one maximal subpart of an
/// ill-formed sequence (Unicode Table 3-7: no overlong forms, no surrogates,
/// nothing above U+10FFFF). The maximal subpart is what the WHATWG decoder
/// and the Unicode Standard's recommended practice replace by one U+FFFD.
struct Decoded {
  char32_t scalar;    ///< U+FFFD when !valid
  std::size_t length; ///< bytes read: at least 1
  bool valid;
  /// Ill-formed only because the text ends inside a sequence that was
  /// well-formed so far (as against a wrong byte breaking it).
  bool truncated;
};

/// Decodes the character that starts at byte `pos` of `text`
/// (pos < text.size()).
Decoded decode(std::string_view text, std::size_t pos);

/// Decodes the character that ends just before byte `pos` of `text`
/// (0 < pos <= text.size()): the well-formed sequence or the maximal subpart
/// that ends there, or else the last byte alone as an ill-formed step.
Decoded decode_before(std::string_view text, std::size_t pos);

/// The length in bytes of the longest well-formed prefix of `text`.
std::size_t valid_prefix_length(std::string_view text);

/// True when every byte of `text` belongs to a well-formed UTF-8 sequence.
bool is_valid(std::string_view text);

/// `text` with each maximal ill-formed subpart replaced by one U+FFFD.
std::string to_lossy(std::string_view text);

/// Appends the UTF-8 form of the Unicode scalar value `scalar`.
void append(std::string &out, char32_t scalar);

/// The UTF-8 form of the Unicode scalar value `scalar`.
std::string encode(char32_t scalar);

} // namespace utf8
