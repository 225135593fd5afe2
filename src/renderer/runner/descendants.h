// What runs below this process: the renderer programs it started, the
// orphans of theirs it adopts, and the look for the processes of a
// program's group that still run.
//
// This process adopts every orphan of its descendants (adopt_orphans), so
// every process a program started either still has a living parent below
// this process or is a child of this process itself; none slips away to
// the system's first process. That makes the tree below this process a
// thing that can be looked at soundly, where a listing of all processes is
// only a moment: a process that a member starts while the look goes on has
// a parent that the look meets, and a process whose parent ends while the
// look goes on becomes this process's child, which the look reads again
// until no new child comes.
//
// A program stays unreaped until its run ends, so that its id stays its
// group's (child_process.h). Every other child of this process, adopted
// whatever its group, is collected as soon as a look or a collection finds
// it ended, so that none stays a zombie for good.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <expected>
#include <system_error>
#include <vector>

namespace zarvo::renderer {

// Makes this process adopt the orphans of its descendants, once per
// process; the system's refusal, where it refuses (every call then gives
// that error again).
std::error_code adopt_orphans();

// Held while a program starts, from before its process exists until it is
// named a program with started(), or the start has failed and the caller
// has reaped what it made: no collection runs meanwhile, so a program that
// ends at once is never taken for an adopted orphan and reaped under its
// run. One at a time in the process; a collection waits for it.
class StartingProgram {
public:
  StartingProgram();
  ~StartingProgram();
  StartingProgram(const StartingProgram &) = delete;
  StartingProgram &operator=(const StartingProgram &) = delete;

  // The program `pid` runs: it is left to its run, which tells
  // program_reaped() once it has reaped it.
  void started(pid_t pid);
};

// The program `pid`, named by StartingProgram::started, has been reaped by
// its run; its id may now go to another process.
void program_reaped(pid_t pid);

// Reaps every child of this process that has ended and is no program:
// whatever it adopted, in any group. Never waits for one that still runs.
// Passes over what it cannot look at; the next collection tries again.
void collect_adopted();

// The processes of the group `group` that run, its leader apart: up to
// `at_most` of them (at least one where any runs), or none once the look
// has found that none does. Found below this process's children, each
// process's group read before its children are, so that a process a
// member starts while the look goes on is found through that member. A
// zombie runs no more and is not counted; ended children are collected on
// the way. A process that joined the group from outside this process's
// tree is not seen. Fails where a process's entries cannot be read for a
// reason other than its end, or where the process cannot adopt orphans:
// the look could miss a member then.
std::expected<std::vector<pid_t>, std::error_code> running_in_group(pid_t group,
                                                                    std::size_t at_most);

} // namespace zarvo::renderer
