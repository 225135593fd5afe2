// An optional value kept in a heap cell of its own. Pages hold several
// large parts that most pages lack or give away early (a table of
// contents, a margin-footnote plan, a translation ID, a pagination, the
// render task); boxing them keeps the records of a large site small, since
// every page's record stays alive for the whole build. Copying copies the
// value, as std::optional does.
#pragma once

#include <memory>
#include <optional>
#include <utility>

namespace zarvo::site {

template <class T> class BoxedOptional {
public:
  BoxedOptional() = default;
  BoxedOptional(std::nullopt_t) {}
  BoxedOptional(T value) : cell_(std::make_unique<T>(std::move(value))) {}
  BoxedOptional(std::optional<T> value) {
    if (value) {
      cell_ = std::make_unique<T>(std::move(*value));
    }
  }
  BoxedOptional(const BoxedOptional &other)
      : cell_(other.cell_ ? std::make_unique<T>(*other.cell_) : nullptr) {}
  BoxedOptional(BoxedOptional &&) noexcept = default;
  BoxedOptional &operator=(const BoxedOptional &other) {
    if (this != &other) {
      cell_ = other.cell_ ? std::make_unique<T>(*other.cell_) : nullptr;
    }
    return *this;
  }
  BoxedOptional &operator=(BoxedOptional &&) noexcept = default;
  ~BoxedOptional() = default;

  bool has_value() const { return cell_ != nullptr; }
  explicit operator bool() const { return has_value(); }
  T &operator*() { return *cell_; }
  const T &operator*() const { return *cell_; }
  T *operator->() { return cell_.get(); }
  const T *operator->() const { return cell_.get(); }
  void reset() { cell_.reset(); }
  template <class... Args> T &emplace(Args &&...args) {
    cell_ = std::make_unique<T>(std::forward<Args>(args)...);
    return *cell_;
  }

  friend bool operator==(const BoxedOptional &a, const BoxedOptional &b) {
    return a.has_value() == b.has_value() && (!a.has_value() || *a == *b);
  }
  friend bool operator==(const BoxedOptional &a, std::nullopt_t) { return !a.has_value(); }

private:
  std::unique_ptr<T> cell_;
};

} // namespace zarvo::site
