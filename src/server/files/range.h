// The Range header of a GET: one byte range, or none, or one that the file
// cannot satisfy.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace zarvo::server {

struct WholeFile {
  friend bool operator==(const WholeFile &, const WholeFile &) = default;
};
struct ByteRange {
  std::uint64_t start = 0; // inclusive
  std::uint64_t end = 0;   // inclusive; start <= end < file length

  friend bool operator==(const ByteRange &, const ByteRange &) = default;
};
struct Unsatisfiable {
  friend bool operator==(const Unsatisfiable &, const Unsatisfiable &) = default;
};

using RangeRequest = std::variant<WholeFile, ByteRange, Unsatisfiable>;

// Reads the value of the first Range header (nothing when there is none)
// against a file of `length` bytes. Only a single "bytes=" range counts;
// several ranges, another unit or a malformed header mean the whole file.
// An unreadable number makes "S-E" the whole file but "S-" and "-N"
// unsatisfiable.
RangeRequest parse_range(std::optional<std::string_view> header, std::uint64_t length);

} // namespace zarvo::server
