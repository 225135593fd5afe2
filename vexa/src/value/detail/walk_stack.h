// The containers that a walk over a value's nesting is inside. A template can
// nest arrays and maps as deep as it has time to loop, far deeper than the
// machine stack could recurse, so every walk that descends into elements
// keeps its place here, on the heap. The first levels sit inside the stack
// object itself: the shallow values of everyday templates never allocate.
#pragma once

#include <array>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace vexa::value::detail {

template <class Frame, std::size_t InlineDepth = 16> class WalkStack {
  static_assert(std::is_trivially_copyable_v<Frame> && std::is_trivially_destructible_v<Frame>,
                "frames are plain records, copied in and out");

public:
  WalkStack() = default;
  WalkStack(const WalkStack &) = delete;
  WalkStack &operator=(const WalkStack &) = delete;

  bool empty() const { return size_ == 0; }

  /// The innermost frame; valid until the next push or pop.
  Frame &top() { return size_ <= InlineDepth ? inline_[size_ - 1] : spilled_.back(); }

  void push(const Frame &frame) {
    if (size_ < InlineDepth)
      inline_[size_] = frame;
    else
      spilled_.push_back(frame);
    ++size_;
  }

  void pop() {
    if (size_ > InlineDepth)
      spilled_.pop_back();
    --size_;
  }

private:
  std::array<Frame, InlineDepth> inline_;
  std::vector<Frame> spilled_;
  std::size_t size_ = 0;
};

} // namespace vexa::value::detail
