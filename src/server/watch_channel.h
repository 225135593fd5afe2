// A single-value channel with one writer and many readers: the writer
// replaces the whole value at once, and each reader sees consistent
// snapshots and can wait, blocking or by callback, until the value has
// changed since it last looked. Values replaced in between are never seen:
// a reader that falls behind gets only the newest one.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <utility>

namespace zarvo::server {

namespace detail {

template <typename T> struct WatchState {
  explicit WatchState(T first) : value(std::move(first)) {}

  std::shared_mutex value_lock; // guards value and version
  T value;
  std::uint64_t version = 0;

  std::mutex wait_lock; // guards everything below
  std::condition_variable changed;
  bool writer_alive = true;
  std::size_t readers = 0;
  std::uint64_t next_waiter = 0;
  std::map<std::uint64_t, std::function<void()>> waiters; // one-shot callbacks by waiter id
};

} // namespace detail

template <typename T> class WatchReceiver;

// The writing end; there is exactly one.
template <typename T> class WatchSender {
public:
  WatchSender(WatchSender &&) noexcept = default;
  WatchSender &operator=(WatchSender &&) noexcept = default;
  ~WatchSender() {
    if (state_) {
      wake([](detail::WatchState<T> &state) { state.writer_alive = false; });
    }
  }

  // Replaces the value and wakes every waiting reader. False, and the value
  // discarded, when no reader is left.
  bool send(T value) {
    {
      std::lock_guard lock(state_->wait_lock);
      if (state_->readers == 0) {
        return false;
      }
    }
    {
      std::unique_lock lock(state_->value_lock);
      state_->value = std::move(value);
      ++state_->version;
    }
    wake([](detail::WatchState<T> &) {});
    return true;
  }

  // A snapshot of the current value.
  T current() const {
    std::shared_lock lock(state_->value_lock);
    return state_->value;
  }

private:
  template <typename U> friend std::pair<WatchSender<U>, WatchReceiver<U>> make_watch_channel(U);
  explicit WatchSender(std::shared_ptr<detail::WatchState<T>> state) : state_(std::move(state)) {}

  // Applies `update` and runs the pending callbacks outside the lock, so a
  // callback may register again.
  template <typename Update> void wake(Update update) {
    std::map<std::uint64_t, std::function<void()>> waiters;
    {
      std::lock_guard lock(state_->wait_lock);
      update(*state_);
      waiters.swap(state_->waiters);
    }
    state_->changed.notify_all();
    for (auto &[id, callback] : waiters) {
      callback();
    }
  }

  std::shared_ptr<detail::WatchState<T>> state_;
};

// A reading end; copies are further readers that start from the version
// their original has seen.
template <typename T> class WatchReceiver {
public:
  WatchReceiver(const WatchReceiver &other) : state_(other.state_), seen_(other.seen_) { attach(); }
  WatchReceiver(WatchReceiver &&other) noexcept
      : state_(std::move(other.state_)), seen_(other.seen_), waiter_(other.waiter_) {
    other.waiter_.reset();
  }
  WatchReceiver &operator=(WatchReceiver other) noexcept {
    std::swap(state_, other.state_);
    std::swap(seen_, other.seen_);
    std::swap(waiter_, other.waiter_);
    return *this;
  }
  ~WatchReceiver() {
    if (!state_) {
      return;
    }
    std::lock_guard lock(state_->wait_lock);
    --state_->readers;
    if (waiter_) {
      state_->waiters.erase(*waiter_);
    }
  }

  // A snapshot of the current value, without marking it as seen.
  T borrow() const {
    std::shared_lock lock(state_->value_lock);
    return state_->value;
  }

  // A snapshot of the current value, marked as seen.
  T borrow_and_mark_seen() {
    std::shared_lock lock(state_->value_lock);
    seen_ = state_->version;
    return state_->value;
  }

  // True when the value was replaced since this reader last marked one seen.
  bool has_changed() const {
    std::shared_lock lock(state_->value_lock);
    return state_->version != seen_;
  }

  // Blocks until the value has changed since it was last seen (true), or
  // the writer is gone with nothing new (false).
  bool wait_changed() {
    std::unique_lock lock(state_->wait_lock);
    state_->changed.wait(lock, [&] { return has_changed() || !state_->writer_alive; });
    return has_changed();
  }

  // Calls `callback` once, on the writer's thread or at once on this one,
  // as soon as the value has changed since it was last seen or the writer is
  // gone. A later call replaces an earlier one that has not fired; the
  // receiver's destruction cancels it.
  void on_change(std::function<void()> callback) {
    {
      std::lock_guard lock(state_->wait_lock);
      if (waiter_) {
        state_->waiters.erase(*waiter_);
        waiter_.reset();
      }
      if (!has_changed() && state_->writer_alive) {
        waiter_ = state_->next_waiter++;
        state_->waiters.emplace(*waiter_, std::move(callback));
        return;
      }
    }
    callback();
  }

  // True while the writer exists.
  bool writer_alive() const {
    std::lock_guard lock(state_->wait_lock);
    return state_->writer_alive;
  }

private:
  template <typename U> friend std::pair<WatchSender<U>, WatchReceiver<U>> make_watch_channel(U);
  explicit WatchReceiver(std::shared_ptr<detail::WatchState<T>> state) : state_(std::move(state)) {
    attach();
  }
  void attach() {
    std::lock_guard lock(state_->wait_lock);
    ++state_->readers;
  }

  std::shared_ptr<detail::WatchState<T>> state_;
  std::uint64_t seen_ = 0;
  std::optional<std::uint64_t> waiter_; // the pending on_change callback
};

// A channel holding `first`, which counts as seen by the first receiver.
template <typename T> std::pair<WatchSender<T>, WatchReceiver<T>> make_watch_channel(T first) {
  auto state = std::make_shared<detail::WatchState<T>>(std::move(first));
  return {WatchSender<T>(state), WatchReceiver<T>(state)};
}

} // namespace zarvo::server
