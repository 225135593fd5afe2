// What a process that must end at once still does before it ends, and how
// the threads that go on meanwhile keep out of its way.
//
// The ending runs when memory has run out (the allocator's last step, on
// the thread whose allocation failed) and when the process is told to stop
// (stop_signals.h). It kills the process groups of the renderer programs
// that run, removes the folders a build made that may be large (a full
// build's staging folder, the previous output once the swap has put it
// under the staging or backup name, the renderer workspace session), and
// deletes each build record that names nothing left.
//
// Each of these things has one owner, the thread that made it, and the
// ending takes a thing only out of its owner's hands, never from under
// them. The owner acts on a thing only within a step (LastRemoval::Step,
// BuildRecord::Step), and names a thing in its record, makes it and hands
// it to its slot here in one step; it settles the thing in its record
// (moved into place, removed) in the step that ends the thing, before the
// step lets go of it. So between steps everything that exists is named
// and prepared here, and nothing named is unsettled that is not.
//
// The rules that keep the ending from waiting on anything that waits for it:
//
// - A stop never waits. Its handler runs the ending at once where no step
//   is under way in any thread; otherwise it only leaves the signal for the
//   thread whose step ends last, which runs the ending there (as ninja's
//   handler leaves its interrupt to its loop). So a thread that a stop
//   interrupts while it holds the allocator's lock, stdio's or a mutex never
//   waits, in the handler, for a step that needs that lock.
// - Once a stop waits, a thread that holds no step begins none: it stops
//   for good. A thread within a step finishes it, with any step it nests.
// - A thread holds at most one folder's step at a time, and a folder step
//   may hold a record step, never the reverse (both asserted where a step
//   begins): two owners never wait for each other.
// - When memory has run out, the ending runs at once on the thread whose
//   allocation failed, which may be in the middle of a step, and passes over
//   whatever a step holds. What it passes over stays named in its record,
//   and the record stays too, for the next build (as SQLite's journal).
// - The ending allocates nothing: everything it needs is prepared while
//   memory is there.
//
// An owner that comes back for a thing the ending has taken, or that
// begins a step or ends its last one once the ending has begun or a stop
// waits, stops there for good: the process is ending, and what the owner
// would do next (publish, report a failure that the ending caused, exit
// with a status of its own) is the ending's to decide.
#pragma once

#include <sys/types.h>

#include <string_view>

namespace zarvo::cleanup {

class BuildRecord;

// Whether the process has begun to end at once, or a stop waits for the
// steps under way to end.
bool ending() noexcept;

// Stops the calling thread for good once the process has begun to end at
// once or a stop waits; returns at once otherwise. For a thread about to do
// what only a process that goes on may do: report a failure, or exit.
void stop_if_ending() noexcept;

// What a stop signal's handler does: runs the ending and ends the process
// as `signal` would have, now where no step is under way in any thread,
// else as the last step under way ends, returning meanwhile. A second stop
// while the first waits changes nothing. Allocates nothing and never waits.
void end_on_stop_signal(int signal) noexcept;

// A folder beside which the ending removes whatever the owner has put in
// its hands (Step::hold), for as long as the object lives. Its removal
// there settles it in the record that named it. The object stays where it
// was made: its steps point at it.
class LastRemoval {
public:
  // Prepares a folder in the folder open as `parent`, which `record` (or
  // nobody, when null) names, and which outlives this object. Nothing is in
  // the ending's hands until a step holds it. The descriptor is duplicated.
  // When nothing can be prepared (no free place, no descriptor left), the
  // ending leaves what the owner makes, and its record with it, to the next
  // build.
  LastRemoval(int parent, BuildRecord *record);
  // Lets go of what is under the name, as a step's left() does.
  ~LastRemoval();
  LastRemoval(const LastRemoval &) = delete;
  LastRemoval &operator=(const LastRemoval &) = delete;

  // One step of the owner's on the folder: its naming and making, a write
  // into it, a rename, an exchange, its removal. While it lives the ending
  // leaves the folder alone; beginning one stops the thread for good once
  // the ending has taken the folder. It ends where it was begun.
  class Step {
  public:
    Step(const Step &) = delete;
    Step &operator=(const Step &) = delete;
    // Gives the folder back to the ending, unless settled() or left() let
    // go of it.
    ~Step();
    // The folder held open as `held` is now the one under `name` beside the
    // parent: the owner made it there, named in the record first, or an
    // exchange or a rename put it there. The ending removes it and settles
    // its entry. False when it could not be prepared: the ending then
    // leaves it, and its record, to the next build.
    bool hold(std::string_view name, int held) noexcept;
    // Nothing under the name is the ending's any more: the owner moved it
    // into place or removed it. Settles its entry in the record, then lets
    // go, so that an ending that waited for this step finds it settled;
    // settles it, too, where nothing could be prepared.
    void settled() noexcept;
    // The owner leaves what is under the name to the next build, still
    // named in the record: it could not be removed.
    void left() noexcept;

  private:
    friend class LastRemoval;
    explicit Step(LastRemoval *folder) noexcept;
    void let_go(bool settle) noexcept;
    LastRemoval *folder_; // null once this step has let go
  };
  [[nodiscard]] Step step() noexcept;

private:
  BuildRecord *record_;
  int slot_ = -1; // -1 where nothing could be prepared, or once let go
};

// A build record that the ending deletes when it names nothing left
// (BuildRecord::end), for as long as the object lives. From then on nothing
// more is named in it.
class LastDeletion {
public:
  LastDeletion() = default;
  // False from valid() when there is no room for one more record: a
  // record without one is never made.
  explicit LastDeletion(BuildRecord *record) noexcept;
  // Takes the record out of the ending's reach, as a step does.
  ~LastDeletion();
  LastDeletion(LastDeletion &&) = delete;
  LastDeletion &operator=(LastDeletion &&) = delete;

  bool valid() const noexcept { return slot_ >= 0; }

  // One step on the record: the naming of a thing, or the whole life of a
  // file made only for a moment, from its naming to its settling. It also
  // keeps other threads from naming at the same moment. A thread may nest
  // steps of one record; beginning the first stops the thread for good once
  // the ending has taken the record.
  class Step {
  public:
    Step() noexcept : slot_(-1) {}
    ~Step();
    Step(Step &&other) noexcept;
    Step &operator=(Step &&) = delete;
    Step(const Step &) = delete;
    Step &operator=(const Step &) = delete;

  private:
    friend class LastDeletion;
    explicit Step(int slot) noexcept;
    int slot_;
  };
  [[nodiscard]] Step step() const noexcept;

private:
  int slot_ = -1;
};

// Kills the process group `group` and its leader, in case that has left
// it. The caller keeps the leader unreaped, so that the id is still the
// group's.
void kill_group(pid_t group) noexcept;

// The process group that a renderer program leads, which the ending kills,
// for as long as the object lives. Its leader stays unreaped meanwhile, so
// that the group's id cannot pass to another.
//
// The group is named before it is made: its place is prepared before the
// program starts and given the group before a stop that came while it
// started can be handled, so that no moment is left in which a program
// runs that the ending does not know of.
class LastKill {
public:
  LastKill() = default;
  // Prepares a place for the group of a program about to start, within a
  // step that lasts until hold() or the object's end: a stop that comes
  // meanwhile waits for the group. Where the thread is in no other step and
  // the process has begun to end, or a stop waits, the thread stops for
  // good here, and no program starts. Within another step of the thread's
  // a waiting stop does not stop it: the ending waits for that step, and
  // finds the group then.
  static LastKill before_start() noexcept;
  // The program has started, as the leader of `group`: from now on the
  // ending kills the group. Ends the step of before_start(); called before
  // the signals held back while the program started are let through. Where
  // an ending that memory running out began has passed the place over, it
  // kills the group itself, and the thread stops for good as its last step
  // ends.
  void hold(pid_t group) noexcept;
  // Forgets the group, once its owner has killed it itself and before the
  // leader is reaped (or gives up a place that was never held, when the
  // program did not start); stops the thread for good once the process has
  // begun to end, since the ending killed the program or is about to.
  ~LastKill();
  LastKill(LastKill &&other) noexcept;
  LastKill &operator=(LastKill &&other) noexcept;
  LastKill(const LastKill &) = delete;
  LastKill &operator=(const LastKill &) = delete;

private:
  explicit LastKill(int slot) noexcept : slot_(slot), starting_(true) {}
  int slot_ = -1;
  bool starting_ = false; // within the step of before_start()
};

// The ending: kills every prepared process group, removes every folder in
// its hands, then ends every record (BuildRecord::end). With `wait` it
// waits for each step under way to end (a stop runs it only where none is,
// so it finds none); without it (memory has run out, maybe on a thread in
// the middle of a step) it passes over whatever a step holds. Runs once in
// a process: false, with nothing done, where an ending has begun already.
bool end_now(bool wait) noexcept;

} // namespace zarvo::cleanup
