#include "src/cleanup/last_removals.h"

#include "src/allocator/last_step.h"
#include "src/cleanup/build_record.h"
#include "src/cleanup/removal.h"
#include "src/cleanup/stop_signals.h"
#include "src/diagnostics/invariant.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <utility>

namespace zarvo::cleanup {
namespace {

// Who may act on a prepared thing. Only its owner moves it out of `free`
// (to fill it), out of `filling` and out of `busy`; the ending moves it
// from `ready` to `ended`, for good, or for a group it kills from `ready`
// to `busy` and back.
enum State : int { free_place, filling, ready, busy, ended };

std::atomic<bool> ending_begun{false};

// The threads that are in a step (low bits), and the stop signal that
// waits for the last of those steps to end (high bits). One word, so that
// a stop and the end of the last step can never miss each other.
std::atomic<std::uint64_t> under_way{0};
constexpr unsigned signal_shift = 56;
constexpr std::uint64_t threads_mask = (std::uint64_t{1} << signal_shift) - 1;

int waiting_signal(std::uint64_t word) noexcept {
  return static_cast<int>(word >> signal_shift);
}

// The steps the calling thread is in (of folders, of records, and the
// preparations of things it is making), and of them the folder and the
// record steps, which nest only one way.
thread_local int steps_held = 0;
thread_local int folder_steps_held = 0;
thread_local int record_steps_held = 0;

// Tells one thread from another, for the steps of a record that it nests.
thread_local const char this_thread = 0;

[[noreturn]] void stop_for_good() noexcept {
  for (;;) {
    ::pause();
  }
}

sigset_t stop_signals() noexcept {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : stop_signal_numbers) {
    sigaddset(&set, signal);
  }
  return set;
}

// Runs the ending, then ends the process as `signal` would have. A second
// stop signal meanwhile is held back on this thread; on another it finds
// this one waiting and changes nothing.
[[noreturn]] void end_and_raise(int signal) noexcept {
  // Only here does a stop's ending run, and only once the last step under
  // way has ended: it waits for no step, and cuts none short.
  if ((under_way.load() & threads_mask) != 0 || steps_held != 0) {
    diagnostics::invariant_broken("a stop's ending runs only where no thread is in a step");
  }
  const sigset_t stops = stop_signals();
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
  if (!end_now(true)) {
    stop_for_good(); // an ending that memory running out began ends the process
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

// Enters a step: false, with nothing entered, where the thread is in no
// step yet and a stop waits or the ending has begun. The thread then has
// nothing the ending might wait for, and leaves every thing to it.
bool try_enter_step() noexcept {
  if (steps_held == 0) {
    std::uint64_t now = under_way.load();
    do {
      if (waiting_signal(now) != 0 || ending_begun.load()) {
        return false;
      }
    } while (!under_way.compare_exchange_weak(now, now + 1));
  }
  ++steps_held;
  return true;
}

void enter_step() noexcept {
  if (!try_enter_step()) {
    stop_for_good();
  }
}

// Where a thread's last step ends: a stop that waited for it and for every
// other thread's steps runs the ending now, and once the ending has begun
// or waits the thread goes no further.
void leave_step() noexcept {
  if (steps_held <= 0) {
    diagnostics::invariant_broken("a thread leaves only a step it is in");
  }
  if (--steps_held != 0) {
    return;
  }
  const std::uint64_t before = under_way.fetch_sub(1);
  if ((before & threads_mask) == 0) {
    diagnostics::invariant_broken("the count of threads in a step never goes below zero");
  }
  if ((before & threads_mask) == 1 && waiting_signal(before) != 0) {
    end_and_raise(waiting_signal(before));
  }
  stop_if_ending();
}

// A thing being prepared or given up, which a stop waits for as it waits
// for a step.
struct InStep {
  InStep() noexcept { enter_step(); }
  ~InStep() { leave_step(); }
  InStep(const InStep &) = delete;
  InStep &operator=(const InStep &) = delete;
};

// The first free place of `places`, taken for its new owner to fill: its
// index, or -1 where every place is taken.
template <typename Places> int take_free_place(Places &places) noexcept {
  for (std::size_t index = 0; index < places.size(); ++index) {
    int expected = free_place;
    if (places[index].state.compare_exchange_strong(expected, filling)) {
      return static_cast<int>(index);
    }
  }
  return -1;
}

void set_state(std::atomic<int> &state, int next) noexcept {
  state.store(next);
  state.notify_all();
}

// The owner's side of a step: waits while another step or the ending holds
// the thing, and stops for good where the ending has taken it.
void begin_step(std::atomic<int> &state) noexcept {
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
  int held = -1; // what is under `name`, in the ending's hands; -1 for nothing yet
  BuildRecord *record = nullptr;
  char name[NAME_MAX + 1] = {};
};

// A build has one staging folder at a time and a process one session
// folder; a few more leave room for tests that run several builds.
std::array<Folder, 16> folders;

Folder &folder_at(int slot) noexcept {
  return folders[static_cast<std::size_t>(slot)];
}

void begin_folder_step(int slot) noexcept {
  if (folder_steps_held != 0) {
    diagnostics::invariant_broken("a thread acts on one prepared folder at a time");
  }
  if (record_steps_held != 0) {
    diagnostics::invariant_broken("a folder step is never begun within a record step");
  }
  begin_step(folder_at(slot).state);
  ++folder_steps_held;
}

void end_folder_step(int slot, bool forget) noexcept {
  Folder &folder = folder_at(slot);
  if (forget) {
    for (int *fd : {&folder.parent, &folder.held}) {
      if (*fd >= 0) {
        ::close(std::exchange(*fd, -1));
      }
    }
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
  // The thread within a step of the record, and how deep; read and written
  // only by that thread while the record is busy.
  std::atomic<const char *> owner{nullptr};
  int depth = 0;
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

void kill_group(pid_t group) noexcept {
  ::kill(-group, SIGKILL);
  ::kill(group, SIGKILL); // in case its leader has left the group
}

bool ending() noexcept {
  return ending_begun.load() || waiting_signal(under_way.load()) != 0;
}

void stop_if_ending() noexcept {
  if (ending()) {
    stop_for_good();
  }
}

// Declared for tests alone, in src/cleanup/testing/ending.h.
namespace testing {
void wait_for_ending() noexcept {
  ending_begun.wait(false);
}
} // namespace testing

void end_on_stop_signal(int signal) noexcept {
  std::uint64_t now = under_way.load();
  do {
    if (waiting_signal(now) != 0) {
      return; // the first stop's ending ends the process
    }
  } while (!under_way.compare_exchange_weak(
      now, now | (static_cast<std::uint64_t>(signal) << signal_shift)));
  if ((now & threads_mask) == 0) {
    end_and_raise(signal);
  }
}

// ---- LastRemoval -----------------------------------------------------------

LastRemoval::LastRemoval(int parent, BuildRecord *record) : record_(record) {
  const InStep preparing;
  const int slot = take_free_place(folders);
  if (slot < 0) {
    return;
  }
  Folder &folder = folder_at(slot);
  folder.parent = ::fcntl(parent, F_DUPFD_CLOEXEC, 0);
  if (folder.parent < 0) {
    set_state(folder.state, free_place);
    return;
  }
  folder.held = -1;
  folder.name[0] = '\0';
  folder.record = record;
  allocator::set_last_step(end_when_out_of_memory);
  set_state(folder.state, ready);
  slot_ = slot;
}

LastRemoval::~LastRemoval() {
  step().left();
}

LastRemoval::Step LastRemoval::step() noexcept {
  return Step(this);
}

LastRemoval::Step::Step(LastRemoval *folder) noexcept : folder_(folder) {
  if (folder_->slot_ >= 0) {
    begin_folder_step(folder_->slot_);
  }
}

LastRemoval::Step::~Step() {
  if (folder_ != nullptr && folder_->slot_ >= 0) {
    end_folder_step(folder_->slot_, false);
  }
}

bool LastRemoval::Step::hold(std::string_view name, int held) noexcept {
  if (folder_ == nullptr || folder_->slot_ < 0) {
    return false;
  }
  Folder &folder = folder_at(folder_->slot_);
  const int duplicate = ::fcntl(held, F_DUPFD_CLOEXEC, 0);
  if (name.size() >= sizeof folder.name || duplicate < 0) {
    if (duplicate >= 0) {
      ::close(duplicate);
    }
    left();
    return false;
  }
  ::close(std::exchange(folder.held, duplicate));
  std::memcpy(folder.name, name.data(), name.size());
  folder.name[name.size()] = '\0';
  return true;
}

void LastRemoval::Step::let_go(bool settle) noexcept {
  if (folder_ == nullptr) {
    return;
  }
  LastRemoval &owner = *std::exchange(folder_, nullptr);
  // Settled before the place is free: an ending that waits for this step
  // must find nothing unsettled of it.
  if (settle && owner.record_ != nullptr) {
    owner.record_->settle();
  }
  if (owner.slot_ >= 0) {
    end_folder_step(std::exchange(owner.slot_, -1), true);
  }
}

void LastRemoval::Step::settled() noexcept {
  let_go(true);
}

void LastRemoval::Step::left() noexcept {
  let_go(false);
}

// ---- LastDeletion ----------------------------------------------------------

LastDeletion::LastDeletion(BuildRecord *record) noexcept {
  const InStep preparing;
  const int slot = take_free_place(records);
  if (slot < 0) {
    return;
  }
  Record &place = records[static_cast<std::size_t>(slot)];
  place.record = record;
  allocator::set_last_step(end_when_out_of_memory);
  set_state(place.state, ready);
  slot_ = slot;
}

LastDeletion::~LastDeletion() {
  if (slot_ < 0) {
    return;
  }
  Record &place = records[static_cast<std::size_t>(slot_)];
  if (place.owner.load() == &this_thread) {
    diagnostics::invariant_broken("a record is let go of outside its steps");
  }
  begin_step(place.state);
  place.record = nullptr;
  end_step(place.state, free_place);
}

LastDeletion::Step LastDeletion::step() const noexcept {
  return Step(slot_);
}

LastDeletion::Step::Step(int slot) noexcept : slot_(slot) {
  if (slot_ < 0) {
    return;
  }
  Record &place = records[static_cast<std::size_t>(slot_)];
  if (place.owner.load() != &this_thread) {
    begin_step(place.state);
    place.owner.store(&this_thread);
  }
  ++place.depth;
  ++record_steps_held;
}

LastDeletion::Step::Step(Step &&other) noexcept : slot_(std::exchange(other.slot_, -1)) {}

LastDeletion::Step::~Step() {
  if (slot_ < 0) {
    return;
  }
  Record &place = records[static_cast<std::size_t>(slot_)];
  --record_steps_held;
  if (--place.depth == 0) {
    place.owner.store(nullptr);
    end_step(place.state, ready);
  }
}

// ---- LastKill --------------------------------------------------------------

LastKill LastKill::before_start() noexcept {
  enter_step();
  return LastKill(take_free_place(groups));
}

void LastKill::hold(pid_t group) noexcept {
  if (!starting_ || group <= 0) {
    diagnostics::invariant_broken("a group is held once, in the place prepared for it");
  }
  starting_ = false;
  if (slot_ >= 0) {
    Group &place = groups[static_cast<std::size_t>(slot_)];
    place.group = group;
    set_state(place.state, ready);
  }
  // An ending that memory running out began before the group was ready
  // may have passed it over; one that begins after sees it.
  if (ending_begun.load()) {
    kill_group(group);
  }
  leave_step();
}

LastKill::~LastKill() {
  if (starting_) {
    // No program started: the place goes back unused.
    if (slot_ >= 0) {
      set_state(groups[static_cast<std::size_t>(slot_)].state, free_place);
    }
    leave_step();
    return;
  }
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

LastKill::LastKill(LastKill &&other) noexcept
    : slot_(std::exchange(other.slot_, -1)), starting_(std::exchange(other.starting_, false)) {}

LastKill &LastKill::operator=(LastKill &&other) noexcept {
  if (this != &other) {
    LastKill old(std::move(*this));
    slot_ = std::exchange(other.slot_, -1);
    starting_ = std::exchange(other.starting_, false);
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

} // namespace zarvo::cleanup
