#include "src/files/last_removals.h"

#include "src/allocator/last_step.h"
#include "src/diagnostics/invariant.h"
#include "src/files/build_record.h"
#include "src/files/removal.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <utility>

namespace zarvo::files {
namespace {

// Who may act on a prepared thing. Only its owner moves it out of `free`
// (to fill it), out of `filling` and out of `busy`; the ending moves it
// from `ready` to `ended`, for good, or for a group it kills from `ready`
// to `busy` and back.
enum State : int { free_place, filling, ready, busy, ended };

std::atomic<bool> ending_begun{false};

// A stop signal that came while the thread it reached was in a step: the
// ending waits for the end of that thread's last step.
std::atomic<int> stop_pending{0};

// The steps the calling thread is in, of folders and of records, and the
// preparations of things it is making; a folder step never holds another.
// Read by a stop signal's handler on the same thread.
thread_local std::atomic<int> steps_held{0};
thread_local int folder_steps_held = 0;

[[noreturn]] void stop_for_good() noexcept {
  for (;;) {
    ::pause();
  }
}

sigset_t stop_signals() noexcept {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

// Runs the ending, then ends the process as `signal` would have. A second
// stop signal meanwhile is held back on this thread; on another it stops
// that thread, since the ending has begun.
[[noreturn]] void end_and_raise(int signal) noexcept {
  const sigset_t stops = stop_signals();
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
  if (!end_now(true)) {
    stop_for_good(); // memory ran out first: that ending ends the process
  }
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigaction(signal, &action, nullptr);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal);
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  raise(signal);
  _exit(128 + signal);
}

void enter_step() noexcept {
  steps_held.fetch_add(1);
}

// Where a thread's last step ends: a stop that waited for it begins now, and
// once the ending has begun the thread goes no further.
void leave_step() noexcept {
  if (steps_held.fetch_sub(1) == 1) {
    if (const int signal = stop_pending.exchange(0)) {
      end_and_raise(signal);
    }
    stop_if_ending();
  }
}

// A thing being prepared or given up, which a stop signal waits for as it
// waits for a step.
struct InStep {
  InStep() noexcept { enter_step(); }
  ~InStep() { leave_step(); }
  InStep(const InStep &) = delete;
  InStep &operator=(const InStep &) = delete;
};

// Fills the free place `state` for its new owner: false when it is taken.
bool start_filling(std::atomic<int> &state) noexcept {
  int expected = free_place;
  return state.compare_exchange_strong(expected, filling);
}

void set_state(std::atomic<int> &state, int next) noexcept {
  state.store(next);
  state.notify_all();
}

// The owner's side of a step: waits while another step or the ending holds
// the thing, and stops for good where the ending has taken it, or has begun
// and the thread holds no other step.
void begin_step(std::atomic<int> &state) noexcept {
  // A thread in no step has nothing the ending might wait for: once the
  // ending has begun, it leaves the thing to it.
  if (steps_held.load() == 0) {
    stop_if_ending();
  }
  enter_step();
  for (;;) {
    int now = state.load();
    if (now == ended) {
      stop_for_good();
    }
    if (now == ready) {
      if (state.compare_exchange_weak(now, busy)) {
        return;
      }
      continue;
    }
    state.wait(now);
  }
}

void end_step(std::atomic<int> &state, int next) noexcept {
  set_state(state, next);
  leave_step();
}

// The ending's side: takes a thing its owner is not acting on, for good.
// With `wait` it waits for a step under way to end; without, it passes the
// thing over. It runs only on a thread in no step, so it never waits for
// itself.
bool take_for_ending(std::atomic<int> &state, bool wait) noexcept {
  for (;;) {
    int now = state.load();
    if (now == ready) {
      if (state.compare_exchange_weak(now, ended)) {
        return true;
      }
      continue;
    }
    if (now == free_place || now == ended || !wait) {
      return false;
    }
    state.wait(now);
  }
}

void end_when_out_of_memory() noexcept {
  // A stop signal now would find the ending begun and stop this thread,
  // which is running it.
  const sigset_t stops = stop_signals();
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
  (void)end_now(false);
}

// ---- folders -----------------------------------------------------------

struct Folder {
  std::atomic<int> state{free_place};
  int parent = -1;
  int held = -1;
  BuildRecord *record = nullptr;
  char name[NAME_MAX + 1] = {};
};

// A build has one staging folder at a time and a process one session
// folder; a few more leave room for tests that run several builds.
std::array<Folder, 16> folders;

void close_descriptors(Folder &folder) noexcept {
  ::close(folder.parent);
  ::close(folder.held);
  folder.parent = folder.held = -1;
}

void begin_folder_step(int slot) noexcept {
  if (folder_steps_held != 0) {
    diagnostics::invariant_broken("a thread acts on one prepared folder at a time");
  }
  begin_step(folders[static_cast<std::size_t>(slot)].state);
  ++folder_steps_held;
}

void end_folder_step(int slot, bool forget) noexcept {
  Folder &folder = folders[static_cast<std::size_t>(slot)];
  if (forget) {
    close_descriptors(folder);
    folder.record = nullptr;
  }
  --folder_steps_held;
  end_step(folder.state, forget ? free_place : ready);
}

void remove_folders(bool wait) noexcept {
  for (Folder &folder : folders) {
    if (!take_for_ending(folder.state, wait) || folder.held < 0) {
      continue;
    }
    if (remove_held_folder(folder.parent, folder.name, folder.held) == 0 &&
        folder.record != nullptr) {
      folder.record->settle();
    }
  }
}

// ---- records -----------------------------------------------------------

struct Record {
  std::atomic<int> state{free_place};
  BuildRecord *record = nullptr;
};

std::array<Record, 64> records;

void end_records(bool wait) noexcept {
  for (Record &place : records) {
    if (take_for_ending(place.state, wait)) {
      place.record->end();
    }
  }
}

// ---- process groups ----------------------------------------------------

struct Group {
  std::atomic<int> state{free_place};
  pid_t group = 0;
};

// One renderer program runs at a time on each thread that renders.
std::array<Group, 256> groups;

void kill_group(pid_t group) noexcept {
  ::kill(-group, SIGKILL);
  ::kill(group, SIGKILL); // in case its leader has left the group
}

// Kills every prepared group, each only while its owner has not begun to
// forget it; an owner forgets a group only after killing it itself.
void kill_groups() noexcept {
  for (Group &place : groups) {
    int expected = ready;
    if (place.state.compare_exchange_strong(expected, busy)) {
      kill_group(place.group);
      set_state(place.state, ready);
    }
  }
}

} // namespace

bool ending() noexcept {
  return ending_begun.load();
}

void stop_if_ending() noexcept {
  if (ending()) {
    stop_for_good();
  }
}

void wait_for_ending() noexcept {
  ending_begun.wait(false);
}

void end_on_stop_signal(int signal) noexcept {
  if (steps_held.load() != 0) {
    stop_pending.store(signal);
    return;
  }
  end_and_raise(signal);
}

// ---- LastRemoval -----------------------------------------------------------

LastRemoval::LastRemoval(int parent, std::string_view name, int held, BuildRecord *record) {
  if (name.size() >= sizeof(Folder::name)) {
    return;
  }
  const InStep preparing;
  for (std::size_t index = 0; index < folders.size(); ++index) {
    Folder &folder = folders[index];
    if (!start_filling(folder.state)) {
      continue;
    }
    folder.parent = ::fcntl(parent, F_DUPFD_CLOEXEC, 0);
    folder.held = ::fcntl(held, F_DUPFD_CLOEXEC, 0);
    if (folder.parent < 0 || folder.held < 0) {
      close_descriptors(folder);
      set_state(folder.state, free_place);
      return;
    }
    std::memcpy(folder.name, name.data(), name.size());
    folder.name[name.size()] = '\0';
    folder.record = record;
    allocator::set_last_step(end_when_out_of_memory);
    set_state(folder.state, ready);
    slot_ = static_cast<int>(index);
    return;
  }
}

LastRemoval::~LastRemoval() {
  if (slot_ >= 0) {
    step().done();
  }
}

LastRemoval::LastRemoval(LastRemoval &&other) noexcept : slot_(std::exchange(other.slot_, -1)) {}

LastRemoval &LastRemoval::operator=(LastRemoval &&other) noexcept {
  if (this != &other) {
    LastRemoval old(std::move(*this));
    slot_ = std::exchange(other.slot_, -1);
  }
  return *this;
}

LastRemoval::Step LastRemoval::step() noexcept {
  return Step(slot_ >= 0 ? this : nullptr);
}

LastRemoval::Step::Step(LastRemoval *folder) noexcept : folder_(folder) {
  if (folder_ != nullptr) {
    begin_folder_step(folder_->slot_);
  }
}

LastRemoval::Step::Step(Step &&other) noexcept : folder_(std::exchange(other.folder_, nullptr)) {}

LastRemoval::Step::~Step() {
  if (folder_ != nullptr) {
    end_folder_step(folder_->slot_, false);
  }
}

bool LastRemoval::Step::now_held(int held) noexcept {
  if (folder_ == nullptr) {
    return true;
  }
  Folder &folder = folders[static_cast<std::size_t>(folder_->slot_)];
  const int duplicate = ::fcntl(held, F_DUPFD_CLOEXEC, 0);
  if (duplicate < 0) {
    done();
    return false;
  }
  ::close(std::exchange(folder.held, duplicate));
  return true;
}

void LastRemoval::Step::done() noexcept {
  if (folder_ != nullptr) {
    // The place may be another's as soon as it is free.
    end_folder_step(std::exchange(std::exchange(folder_, nullptr)->slot_, -1), true);
  }
}

// ---- LastDeletion ----------------------------------------------------------

LastDeletion::LastDeletion(BuildRecord *record) noexcept {
  const InStep preparing;
  for (std::size_t index = 0; index < records.size(); ++index) {
    Record &place = records[index];
    if (start_filling(place.state)) {
      place.record = record;
      allocator::set_last_step(end_when_out_of_memory);
      set_state(place.state, ready);
      slot_ = static_cast<int>(index);
      return;
    }
  }
}

LastDeletion::~LastDeletion() {
  if (slot_ < 0) {
    return;
  }
  Record &place = records[static_cast<std::size_t>(slot_)];
  begin_step(place.state);
  place.record = nullptr;
  end_step(place.state, free_place);
}

LastDeletion::Step LastDeletion::step() const noexcept {
  return Step(slot_);
}

LastDeletion::Step::Step(int slot) noexcept : slot_(slot) {
  if (slot_ >= 0) {
    begin_step(records[static_cast<std::size_t>(slot_)].state);
  }
}

LastDeletion::Step::~Step() {
  if (slot_ >= 0) {
    end_step(records[static_cast<std::size_t>(slot_)].state, ready);
  }
}

// ---- LastKill --------------------------------------------------------------

LastKill::LastKill(pid_t group) noexcept {
  if (group <= 0) {
    return; // no program: a kill of 0 or of -1 would reach far more
  }
  const InStep preparing;
  for (std::size_t index = 0; index < groups.size(); ++index) {
    Group &place = groups[index];
    if (start_filling(place.state)) {
      place.group = group;
      set_state(place.state, ready);
      slot_ = static_cast<int>(index);
      break;
    }
  }
  // An ending that began before the group was ready may have passed it
  // over; one that begins after sees it.
  if (ending()) {
    kill_group(group);
  }
}

LastKill::~LastKill() {
  if (slot_ < 0) {
    return;
  }
  const InStep forgetting;
  Group &place = groups[static_cast<std::size_t>(slot_)];
  for (;;) {
    int now = place.state.load();
    if (now == ready) {
      if (place.state.compare_exchange_weak(now, free_place)) {
        break;
      }
      continue;
    }
    place.state.wait(now); // the ending is killing it
  }
  place.state.notify_all();
}

LastKill::LastKill(LastKill &&other) noexcept : slot_(std::exchange(other.slot_, -1)) {}

LastKill &LastKill::operator=(LastKill &&other) noexcept {
  if (this != &other) {
    LastKill old(std::move(*this));
    slot_ = std::exchange(other.slot_, -1);
  }
  return *this;
}

// ---- the ending ------------------------------------------------------------

bool end_now(bool wait) noexcept {
  if (ending_begun.exchange(true)) {
    return false;
  }
  ending_begun.notify_all();
  // The programs first: one may be writing into a folder that goes next.
  kill_groups();
  remove_folders(wait);
  end_records(wait);
  return true;
}

} // namespace zarvo::files
