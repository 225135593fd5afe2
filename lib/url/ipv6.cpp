/*
 * Parses an IPv6 address in one pass over a Reader and writes one back in compressed form.
 * read_pieces fills the pieces from the left and hands over to read_embedded_ipv4 at the first
 * dot; parse_ipv6 then shifts whatever followed "::" to the right end. Without a "::", exactly
 * eight pieces must have been read.
 */
#include "lib/url/ipv6.h"

#include "lib/ascii/ascii.h"

#include <optional>
#include <utility>

namespace url {

namespace {

// The reading state: the text, the position, the pieces filled so far and
// where "::" stood.
struct Reader {
  std::string_view input;
  std::size_t pos = 0;
  Ipv6Address address;
  std::size_t piece = 0;
  std::optional<std::size_t> compress;

  bool at_end() const { return pos >= input.size(); }
  // The '\0' given at the end is no digit, ':' or '.', so tests on peek() need no bounds check. A
  // NUL in the text looks the same, so at_end() must decide whether the input is over.
  char peek() const { return at_end() ? '\0' : input[pos]; }
};

// Reads a dotted IPv4 address into the next two pieces.
bool read_embedded_ipv4(Reader &r) {
  if (r.piece > 6) {
    return false;
  }
  int numbers_seen = 0;
  while (!r.at_end()) {
    if (numbers_seen > 0) {
      if (r.peek() != '.' || numbers_seen >= 4) {
        return false;
      }
      ++r.pos;
    }
    if (!ascii::is_digit(r.peek())) {
      return false;
    }
    int value = -1;
    for (; ascii::is_digit(r.peek()); ++r.pos) {
      if (value == 0) {
        return false; // no leading zeros
      }
      value = (value < 0 ? 0 : value * 10) + (r.peek() - '0');
      if (value > 255) {
        return false;
      }
    }
    // Two numbers share a piece: 192 and then 0 give 0xC0 and then 0xC000.
    r.address.pieces[r.piece] =
        static_cast<std::uint16_t>(r.address.pieces[r.piece] * 0x100 + value);
    ++numbers_seen;
    if (numbers_seen == 2 || numbers_seen == 4) {
      ++r.piece;
    }
  }
  return numbers_seen == 4;
}

// Reads the pieces; returns false on any malformed input.
bool read_pieces(Reader &r) {
  if (r.peek() == ':') {
    if (r.pos + 1 >= r.input.size() || r.input[r.pos + 1] != ':') {
      return false;
    }
    r.pos += 2;
    // The "::" itself takes up one zero piece, and compress is the index after it: in "::1"
    // compress is 1 and the 1 is first stored in piece 1.
    r.compress = ++r.piece;
  }
  while (!r.at_end()) {
    if (r.piece == 8) {
      return false;
    }
    if (r.peek() == ':') {
      if (r.compress) {
        return false;
      }
      ++r.pos;
      r.compress = ++r.piece;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    for (; length < 4 && ascii::hex_value(r.peek()) >= 0; ++length, ++r.pos) {
      value = value * 16 + static_cast<unsigned>(ascii::hex_value(r.peek()));
    }
    if (r.peek() == '.') {
      if (length == 0) {
        return false;
      }
      // The digits were read as hex, so step back and read them again as decimal.
      r.pos -= length;
      return read_embedded_ipv4(r);
    }
    if (r.peek() == ':') {
      ++r.pos;
      // A single ':' may not end the text; in "1::" a second ':' follows, and the next round
      // handles it.
      if (r.at_end()) {
        return false;
      }
    } else if (!r.at_end()) {
      return false;
    }
    r.address.pieces[r.piece++] = static_cast<std::uint16_t>(value);
  }
  return true;
}

} // namespace

std::expected<Ipv6Address, ParseError> parse_ipv6(std::string_view input) {
  Reader r;
  r.input = input;
  if (!read_pieces(r)) {
    return std::unexpected(ParseError::invalid_ipv6_address);
  }
  if (r.compress) {
    // Move the pieces read after "::" to the end, zeros taking their place.
    std::size_t swaps = r.piece - *r.compress;
    // For "::1" piece is 2 and compress is 1, so a single swap exchanges pieces 7 and 1.
    for (std::size_t last = 7; last != 0 && swaps > 0; --last, --swaps) {
      std::swap(r.address.pieces[last], r.address.pieces[*r.compress + swaps - 1]);
    }
  } else if (r.piece != 8) {
    return std::unexpected(ParseError::invalid_ipv6_address);
  }
  return r.address;
}

std::string serialize(const Ipv6Address &address) {
  // The first longest run of at least two zero pieces is compressed.
  std::size_t best_start = 8;
  // Starting at 1 with a strict comparison below leaves a lone zero piece alone and lets the first
  // of equal runs win.
  std::size_t best_length = 1;
  for (std::size_t i = 0; i < 8;) {
    std::size_t j = i;
    while (j < 8 && address.pieces[j] == 0) {
      ++j;
    }
    if (j - i > best_length) {
      best_start = i;
      best_length = j - i;
    }
    i = j == i ? i + 1 : j;
  }
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < 8; ++i) {
    if (i == best_start) {
      // A piece before the run has already written one ':', so only a run at the start needs both.
      out += i == 0 ? "::" : ":";
      i += best_length - 1;
      continue;
    }
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned nibble = (address.pieces[i] >> shift) & 0xF;
      // The last nibble is written regardless, so a zero piece prints as "0" and 0x0201 as "201".
      started = started || nibble != 0 || shift == 0;
      if (started) {
        out += digits[nibble];
      }
    }
    if (i != 7) {
      out += ':';
    }
  }
  return out;
}

} // namespace url
