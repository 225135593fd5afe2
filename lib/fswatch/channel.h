// An unbounded channel from any number of senders to one receiver. The
// receiver learns that the channel is closed once every sender is gone and
// every value sent has been received, so a producer ends the conversation
// simply by going away.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <expected>
#include <memory>
#include <mutex>
#include <utility>

namespace fswatch {

// Why a receive gave no value.
enum class RecvError {
  Timeout, // the deadline passed with nothing queued
  Closed,  // nothing queued and no sender is left
};

namespace detail {

template <typename T> struct ChannelState {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<T> queue;
  std::size_t senders = 1;
  bool receiver_alive = true;
};

} // namespace detail

template <typename T> class Receiver;

// A sending end; copies are further senders of the same channel.
template <typename T> class Sender {
public:
  Sender(const Sender &other) : state_(other.state_) { attach(); }
  Sender(Sender &&other) noexcept : state_(std::move(other.state_)) {}
  Sender &operator=(Sender other) noexcept {
    std::swap(state_, other.state_);
    return *this;
  }
  ~Sender() { detach(); }

  // Queues `value` without ever blocking. False (and the value dropped) when
  // the receiver is gone.
  bool send(T value) const {
    {
      std::lock_guard lock(state_->mutex);
      if (!state_->receiver_alive) {
        return false;
      }
      state_->queue.push_back(std::move(value));
    }
    state_->ready.notify_one();
    return true;
  }

private:
  template <typename U> friend std::pair<Sender<U>, Receiver<U>> make_channel();
  explicit Sender(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}

  void attach() {
    std::lock_guard lock(state_->mutex);
    ++state_->senders;
  }
  void detach() {
    if (!state_) {
      return; // moved from
    }
    bool last = false;
    {
      std::lock_guard lock(state_->mutex);
      last = --state_->senders == 0;
    }
    if (last) {
      state_->ready.notify_all();
    }
  }

  std::shared_ptr<detail::ChannelState<T>> state_;
};

// The one receiving end.
template <typename T> class Receiver {
public:
  Receiver(Receiver &&other) noexcept = default;
  Receiver &operator=(Receiver &&other) noexcept = default;
  Receiver(const Receiver &) = delete;
  Receiver &operator=(const Receiver &) = delete;
  ~Receiver() {
    if (state_) {
      std::lock_guard lock(state_->mutex);
      state_->receiver_alive = false;
      state_->queue.clear();
    }
  }

  // Waits as long as it takes for the next value.
  std::expected<T, RecvError> recv() {
    std::unique_lock lock(state_->mutex);
    state_->ready.wait(lock, [&] { return !state_->queue.empty() || state_->senders == 0; });
    return take(lock);
  }

  // Waits for the next value until `deadline` (a steady-clock time).
  std::expected<T, RecvError> recv_until(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(state_->mutex);
    const bool woken = state_->ready.wait_until(
        lock, deadline, [&] { return !state_->queue.empty() || state_->senders == 0; });
    if (!woken) {
      return std::unexpected(RecvError::Timeout);
    }
    return take(lock);
  }

private:
  template <typename U> friend std::pair<Sender<U>, Receiver<U>> make_channel();
  explicit Receiver(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}

  std::expected<T, RecvError> take(std::unique_lock<std::mutex> &) {
    if (state_->queue.empty()) {
      return std::unexpected(RecvError::Closed);
    }
    T value = std::move(state_->queue.front());
    state_->queue.pop_front();
    return value;
  }

  std::shared_ptr<detail::ChannelState<T>> state_;
};

// A new open channel with one sender.
template <typename T> std::pair<Sender<T>, Receiver<T>> make_channel() {
  auto state = std::make_shared<detail::ChannelState<T>>();
  return {Sender<T>(state), Receiver<T>(state)};
}

} // namespace fswatch
