// What a process that must end at once still does before it ends, and how
// the threads that go on meanwhile keep out of its way.
//
// The ending runs when memory has run out (the allocator's last step, on
// the thread whose allocation failed) and when the process is told to stop
// (stop_signals.h: on the thread the signal reached, or at the end of that
// thread's last step when it reached one in a step). It kills the process
// groups of the renderer programs that run, removes the folders a build
// made that may be large (a full build's staging folder, or the previous
// output once an exchange has put it under that name; the renderer
// workspace session), and deletes each build record that names nothing
// left.
//
// Each of these things has one owner, the thread that made it, and the
// ending takes a thing only out of its owner's hands, never from under
// them. The owner acts on a thing only within a step (LastRemoval::Step,
// LastDeletion::Step), and the ending takes it only between steps: told to
// stop, it waits for the step under way to end; when memory has run out it
// passes over a thing in the middle of a step, since the failing thread may
// be the one taking it. A thing the ending passes over stays named in its
// record, which then stays too, for the next build. So each thing is
// settled once, by one of them, and a record is deleted only when nothing
// it names is left.
//
// An owner that comes back for a thing the ending has taken, or that
// begins a step or ends its last one once the ending has begun, stops there
// for good: the process is ending, and what the owner would do next
// (publish, report a failure that the ending caused, exit with a status of
// its own) is the ending's to decide. A thread in the middle of a step
// stops only at a thing the ending has taken; a thread holds at most one
// folder's step at a time, and the ending takes folders before records; so
// nothing the ending waits for can wait for it.
//
// Everything the ending needs is prepared while memory is there: the
// ending allocates nothing.
#pragma once

#include <sys/types.h>

#include <string_view>

namespace zarvo::files {

class BuildRecord;

// Whether the process has begun to end at once.
bool ending() noexcept;

// Stops the calling thread for good once the process has begun to end at
// once; returns at once otherwise. For a thread about to do what only a
// process that goes on may do: report a failure, or exit.
void stop_if_ending() noexcept;

// Waits until the process has begun to end at once: for a thread that must
// let the ending act first (a test's seam).
void wait_for_ending() noexcept;

// What a stop signal's handler does: runs the ending and ends the process
// as `signal` would have, now where the calling thread is in no step (nor
// preparing or giving up a thing), else as that thread's last step ends,
// returning meanwhile. Allocates nothing.
void end_on_stop_signal(int signal) noexcept;

// A held folder that the ending removes, for as long as the object lives.
// Its removal there settles it in the record that named it.
class LastRemoval {
public:
  LastRemoval() = default;
  // Prepares the folder held open as `held`, named `name` in the folder
  // open as `parent`, which `record` (or nobody, when null) named and which
  // outlives this object. The descriptors are duplicated. When nothing can
  // be prepared (no free place, no descriptor left), the ending leaves the
  // folder, and its record with it, to the next build.
  LastRemoval(int parent, std::string_view name, int held, BuildRecord *record);
  // Takes the folder out of the ending's reach, as a step does.
  ~LastRemoval();
  LastRemoval(LastRemoval &&other) noexcept;
  LastRemoval &operator=(LastRemoval &&other) noexcept;
  LastRemoval(const LastRemoval &) = delete;
  LastRemoval &operator=(const LastRemoval &) = delete;

  // One step of the owner's on the folder: a write into it, a rename, an
  // exchange, its removal. While it lives the ending leaves the folder
  // alone; beginning one stops the thread for good once the ending has
  // taken the folder.
  class Step {
  public:
    Step(Step &&other) noexcept;
    Step &operator=(Step &&) = delete;
    Step(const Step &) = delete;
    Step &operator=(const Step &) = delete;
    // Gives the folder back to the ending, unless done() took it away.
    ~Step();
    // The folder held open as `held` is now the one under the name: an
    // exchange put it there. False when it could not be prepared: the
    // ending then leaves what is under the name to the next build.
    bool now_held(int held) noexcept;
    // Nothing under the name is the ending's any more: the owner moved it
    // into place or removed it, or leaves it to the next build.
    void done() noexcept;

  private:
    friend class LastRemoval;
    explicit Step(LastRemoval *folder) noexcept;
    LastRemoval *folder_; // null once done, or for a folder not prepared
  };
  [[nodiscard]] Step step() noexcept;

private:
  int slot_ = -1;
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

  // One step of naming in the record, which also keeps other threads
  // from naming at the same moment. Beginning one stops the thread for
  // good once the ending has taken the record.
  class Step {
  public:
    ~Step();
    Step(Step &&) = delete;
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

// The process group that a renderer program leads, which the ending kills,
// for as long as the object lives. Its leader stays unreaped meanwhile, so
// that the group's id cannot pass to another.
class LastKill {
public:
  LastKill() = default;
  // Prepares the group `group`. Where the process has begun to end
  // already, kills it now and stops the thread for good.
  explicit LastKill(pid_t group) noexcept;
  // Forgets the group, once its owner has killed it itself and before the
  // leader is reaped; stops the thread for good once the process has begun
  // to end, since the ending killed the program or is about to.
  ~LastKill();
  LastKill(LastKill &&other) noexcept;
  LastKill &operator=(LastKill &&other) noexcept;
  LastKill(const LastKill &) = delete;
  LastKill &operator=(const LastKill &) = delete;

private:
  int slot_ = -1;
};

// The ending: kills every prepared process group, removes every prepared
// folder, then ends every record (BuildRecord::end). With `wait` (told to
// stop) it waits for each step under way to end; without it (memory has run
// out, maybe on a thread in the middle of a step) it passes over whatever a
// step holds. Runs once in a process: false, with nothing done, where an
// ending has begun already.
bool end_now(bool wait) noexcept;

} // namespace zarvo::files
