// A value behind a mutex that becomes unusable when a holder fails while
// holding it: the next lock reports the state as unavailable instead of
// handing out a value that may have been left half changed.
#pragma once

#include <exception>
#include <expected>
#include <mutex>
#include <utility>

namespace zarvo::templates {

// The failure of locking a value that an earlier holder left poisoned.
struct Poisoned {};

template <class T> class Guarded {
public:
  Guarded() = default;
  explicit Guarded(T value) : value_(std::move(value)) {}

  // Exclusive access for one step; leaving the step by an exception
  // poisons the value.
  class Locked {
  public:
    explicit Locked(Guarded &owner)
        : lock_(owner.mutex_), owner_(&owner), exceptions_(std::uncaught_exceptions()) {}
    Locked(Locked &&other) noexcept
        : lock_(std::move(other.lock_)), owner_(std::exchange(other.owner_, nullptr)),
          exceptions_(other.exceptions_) {}
    Locked &operator=(Locked &&) = delete;
    ~Locked() {
      if (owner_ != nullptr && std::uncaught_exceptions() > exceptions_) {
        owner_->poisoned_ = true;
      }
    }

    T &operator*() const { return owner_->value_; }
    T *operator->() const { return &owner_->value_; }

  private:
    std::unique_lock<std::mutex> lock_; // released last
    Guarded *owner_;
    int exceptions_;
  };

  std::expected<Locked, Poisoned> lock() {
    Locked locked(*this);
    if (poisoned_) {
      return std::unexpected(Poisoned{});
    }
    return locked;
  }

private:
  std::mutex mutex_;
  bool poisoned_ = false; // read and written under the mutex
  T value_{};
};

} // namespace zarvo::templates
