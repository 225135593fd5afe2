#include "src/files/last_removals.h"

#include "src/allocator/last_step.h"
#include "src/files/build_record.h"
#include "src/files/removal.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

namespace zarvo::files {
namespace {

// One prepared folder. A slot is taken, filled and released by its owner
// alone; the end takes it from `ready`, after which the owner no longer
// touches its descriptors.
struct Slot {
  enum State : int { free, filling, ready, ended };
  std::atomic<int> state{free};
  int parent = -1;
  int held = -1;
  BuildRecord *record = nullptr;
  char name[NAME_MAX + 1] = {};
};

// A build has one staging folder at a time and a process one session
// folder; a few more leave room for tests that run several builds.
std::array<Slot, 8> slots;

// The registered records; guarded by `records_mutex`.
std::mutex records_mutex;
std::array<BuildRecord *, 8> records{};

void end_when_out_of_memory() noexcept {
  end_now(false);
}

void close_descriptors(Slot &slot) {
  ::close(slot.parent);
  ::close(slot.held);
  slot.parent = slot.held = -1;
}

} // namespace

LastRemoval::LastRemoval(int parent, std::string_view name, int held, BuildRecord *record) {
  if (name.size() >= sizeof(Slot::name)) {
    return;
  }
  for (std::size_t index = 0; index < slots.size(); ++index) {
    Slot &slot = slots[index];
    int expected = Slot::free;
    if (!slot.state.compare_exchange_strong(expected, Slot::filling)) {
      continue;
    }
    slot.parent = ::fcntl(parent, F_DUPFD_CLOEXEC, 0);
    slot.held = ::fcntl(held, F_DUPFD_CLOEXEC, 0);
    if (slot.parent < 0 || slot.held < 0) {
      close_descriptors(slot);
      slot.state.store(Slot::free);
      return;
    }
    std::memcpy(slot.name, name.data(), name.size());
    slot.name[name.size()] = '\0';
    slot.record = record;
    allocator::set_last_step(end_when_out_of_memory);
    slot.state.store(Slot::ready);
    slot_ = static_cast<int>(index);
    return;
  }
}

LastRemoval::~LastRemoval() {
  if (slot_ < 0) {
    return;
  }
  Slot &slot = slots[static_cast<std::size_t>(slot_)];
  int expected = Slot::ready;
  if (slot.state.compare_exchange_strong(expected, Slot::filling)) {
    close_descriptors(slot);
    slot.record = nullptr;
    slot.state.store(Slot::free);
  }
}

LastRemoval::LastRemoval(LastRemoval &&other) noexcept : slot_(other.slot_) {
  other.slot_ = -1;
}

LastRemoval &LastRemoval::operator=(LastRemoval &&other) noexcept {
  if (this != &other) {
    LastRemoval old(std::move(*this));
    slot_ = other.slot_;
    other.slot_ = -1;
  }
  return *this;
}

void register_record(BuildRecord *record) {
  const std::lock_guard lock(records_mutex);
  for (BuildRecord *&place : records) {
    if (place == nullptr) {
      place = record;
      allocator::set_last_step(end_when_out_of_memory);
      return;
    }
  }
}

void unregister_record(BuildRecord *record) {
  const std::lock_guard lock(records_mutex);
  for (BuildRecord *&place : records) {
    if (place == record) {
      place = nullptr;
    }
  }
}

void end_now(bool wait) noexcept {
  for (Slot &slot : slots) {
    int expected = Slot::ready;
    if (!slot.state.compare_exchange_strong(expected, Slot::ended)) {
      continue;
    }
    if (remove_held_folder(slot.parent, slot.name, slot.held) == 0 && slot.record != nullptr) {
      slot.record->settle();
    }
  }
  std::unique_lock lock(records_mutex, std::defer_lock);
  if (wait) {
    lock.lock();
  } else if (!lock.try_lock()) {
    return;
  }
  for (BuildRecord *record : records) {
    if (record != nullptr) {
      record->end(wait);
    }
  }
  // The records stay registered and locked: the process ends now.
  lock.release();
}

} // namespace zarvo::files
