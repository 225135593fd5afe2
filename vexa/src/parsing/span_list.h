// The spans an instruction reports at, without a heap block for the usual
// single span.
#pragma once

#include "vexa/include/errors/span.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace vexa {

/// None, one, or (for paths) one span per element. The first span lives
/// inline; only paths of two or more elements use a heap array.
class SpanList {
public:
  SpanList() = default;
  explicit SpanList(std::optional<Span> span);
  SpanList(const SpanList &other);
  SpanList(SpanList &&other) noexcept = default;
  SpanList &operator=(const SpanList &other);
  SpanList &operator=(SpanList &&other) noexcept = default;
  ~SpanList() = default;

  void push_back(const Span &span);
  void append(const SpanList &other);

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Span &front() const { return first_; }
  const Span &operator[](std::size_t i) const { return i == 0 ? first_ : rest_[i - 1]; }

private:
  Span first_;
  std::uint32_t size_ = 0;
  std::uint32_t rest_capacity_ = 0;
  std::unique_ptr<Span[]> rest_;
};

} // namespace vexa
