/*
 * Copying and appending both go through `push_back`, which fills the inline slot first and then a
 * heap array that doubles when full.
 */
#include "vexa/src/parsing/span_list.h"

#include <algorithm>

namespace vexa {

SpanList::SpanList(std::optional<Span> span) {
  if (span)
    push_back(*span);
}

SpanList::SpanList(const SpanList &other) {
  append(other);
}

SpanList &SpanList::operator=(const SpanList &other) {
  if (this != &other) {
    // Resetting only the size lets the existing heap array be reused.
    size_ = 0;
    append(other);
  }
  return *this;
}

void SpanList::push_back(const Span &span) {
  if (size_ == 0) {
    first_ = span;
    size_ = 1;
    return;
  }
  // The heap holds `size_ - 1` spans, so equality means full; capacity runs 0, 2, 4, 8.
  if (size_ - 1 == rest_capacity_) {
    const std::uint32_t capacity = std::max<std::uint32_t>(2, rest_capacity_ * 2);
    auto grown = std::make_unique<Span[]>(capacity);
    std::copy(rest_.get(), rest_.get() + rest_capacity_, grown.get());
    rest_ = std::move(grown);
    rest_capacity_ = capacity;
  }
  rest_[size_ - 1] = span;
  ++size_;
}

void SpanList::append(const SpanList &other) {
  for (std::size_t i = 0; i < other.size(); ++i)
    push_back(other[i]);
}

} // namespace vexa
