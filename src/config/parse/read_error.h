// The failure of a table reader, and values kept with the place they were
// written: the vocabulary shared by every reader built on record_reader.h.
#pragma once

#include "lib/toml/document.h"

#include <expected>
#include <optional>
#include <string>
#include <utility>

namespace zarvo::config {

// Why a TOML value does not have the shape a reader expects: one message and
// the byte range it is about. The span is absent only while the failure
// travels up from a reader that had no place for it; the enclosing reader
// then gives it the span of the value it was reading.
struct ReadError {
  std::string message;
  std::optional<toml::Span> span;

  friend bool operator==(const ReadError &, const ReadError &) = default;
};

template <class T> using ReadResult = std::expected<T, ReadError>;

inline std::unexpected<ReadError> read_failure(std::string message,
                                               std::optional<toml::Span> span = std::nullopt) {
  return std::unexpected(ReadError{std::move(message), span});
}

// A value together with the span of the TOML value it was read from. A
// default that a reader supplies for an absent key has the empty span (0, 0).
template <class T> struct Spanned {
  T value{};
  toml::Span span{};

  friend bool operator==(const Spanned &, const Spanned &) = default;
};

} // namespace zarvo::config
