// A heap cell with value semantics, for the recursive nodes of the syntax
// tree: copying a Box copies what it holds.
#pragma once

#include <memory>
#include <utility>

namespace fluent {

/// Always holds a value (moved-from boxes aside); `T` may be incomplete where
/// the Box is declared.
template <class T> class Box {
public:
  Box(T value) : cell_(std::make_unique<T>(std::move(value))) {}
  Box(const Box &other) : cell_(std::make_unique<T>(*other.cell_)) {}
  Box(Box &&) noexcept = default;
  Box &operator=(const Box &other) {
    if (this != &other)
      cell_ = std::make_unique<T>(*other.cell_);
    return *this;
  }
  Box &operator=(Box &&) noexcept = default;
  ~Box() = default;

  T &operator*() { return *cell_; }
  const T &operator*() const { return *cell_; }
  T *operator->() { return cell_.get(); }
  const T *operator->() const { return cell_.get(); }

private:
  std::unique_ptr<T> cell_;
};

} // namespace fluent
