#include "src/renderer/runner/wait.h"

#include "src/diagnostics/invariant.h"
#include "src/files/system_io.h"
#include "src/renderer/detail/file_io.h"
#include "src/renderer/runner/descendants.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>
#include <optional>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zarvo::renderer {
namespace {

using std::chrono::milliseconds;

// A program may leave many processes behind; only so many are watched
// through a handle at a time, so that they cannot use up this process's
// descriptors. The look finds the rest once one of these ends.
constexpr std::size_t watched_members = 64;

// The pauses after which the wait asks again what no handle tells it: a
// program's end without a handle of its own, and whether the group's
// members still run, or left the group. Short at first, since most
// programs and helpers end within a few milliseconds, and growing while
// nothing changes, so that a long wait costs a look a few dozen times a
// second at most.
constexpr milliseconds first_pause{1};
constexpr milliseconds longest_pause{32};

std::string wait_failure(const std::error_code &error) {
  return "could not wait for renderer: " + detail::error_text(error);
}

// The text of a program that exited while a process it started held its
// result open until the time-out came.
std::string held_text(std::uint64_t timeout_seconds) {
  return "renderer exited but a process it started was still writing its output at its " +
         std::to_string(timeout_seconds) + "-second timeout";
}

// The wait status of a child that has ended, without reaping it; nothing
// while it runs.
std::expected<std::optional<int>, std::error_code> ended_status(pid_t pid) {
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
    if (errno != EINTR) {
      return std::unexpected(files::last_error());
    }
  }
  if (info.si_pid == 0) {
    return std::nullopt;
  }
  switch (info.si_code) {
  case CLD_EXITED:
    return W_EXITCODE(info.si_status, 0);
  case CLD_DUMPED:
    return info.si_status | WCOREFLAG;
  default:
    return info.si_status;
  }
}

// Milliseconds to wait in a poll: until the deadline, rounded up so that
// the wait never ends before it (no bound for no deadline), or the pause
// where one is given and ends first.
int poll_timeout(Deadline deadline, std::optional<milliseconds> pause) {
  int timeout = -1;
  if (deadline != Deadline::max()) {
    const auto left = deadline - std::chrono::steady_clock::now();
    const auto rounded =
        std::chrono::ceil<milliseconds>(std::max(left, Deadline::duration::zero()));
    timeout =
        static_cast<int>(std::min<long long>(rounded.count(), std::numeric_limits<int>::max()));
  }
  if (pause) {
    const int paused = static_cast<int>(pause->count());
    timeout = timeout < 0 ? paused : std::min(timeout, paused);
  }
  return timeout;
}

} // namespace

std::string timeout_text(std::uint64_t timeout_seconds) {
  return "renderer exceeded its " + std::to_string(timeout_seconds) + "-second timeout";
}

std::expected<int, std::string> wait_renderer_with_timeout(ChildProcess &child,
                                                           const WholeResult &whole,
                                                           std::uint64_t timeout_seconds,
                                                           Deadline deadline) {
  if (child.reaped) {
    diagnostics::invariant_broken("a renderer program is waited for before it is reaped");
  }
  std::vector<int> open_pipes(whole.pipes.begin(), whole.pipes.end());
  // What the last look at the group found: whether any member runs, and a
  // handle on each member it could watch. A look is due once the program
  // has exited, and again when a watched member ends or a pause passes.
  bool look_due = whole.group;
  bool members_run = false;
  std::vector<files::Descriptor> members;
  bool ask_program = true; // at the start, then when its handle wakes the wait
  milliseconds pause = first_pause;
  std::vector<pollfd> watched;
  for (;;) {
    if (!child.status && (ask_program || !child.handle.valid())) {
      auto ended = ended_status(child.pid);
      if (!ended) {
        return std::unexpected(wait_failure(ended.error()));
      }
      child.status = *ended;
      ask_program = false;
    }
    if (child.status && look_due) {
      auto found = running_in_group(child.pid, watched_members);
      if (!found) {
        return std::unexpected(wait_failure(found.error()));
      }
      members_run = !found->empty();
      members.clear();
      for (const pid_t member : *found) {
        if (files::Descriptor handle = process_handle(member); handle.valid()) {
          members.push_back(std::move(handle));
        }
      }
      look_due = false;
    }
    if (child.status && open_pipes.empty() && !members_run) {
      return *child.status;
    }
    // After every wake, whatever woke it: a wait that something keeps
    // waking still ends at its deadline.
    if (std::chrono::steady_clock::now() >= deadline) {
      if (!child.status) {
        if (auto ended = ended_status(child.pid); ended && *ended) {
          child.status = **ended;
        }
      }
      const bool exited = child.status.has_value();
      kill_and_reap(child);
      return std::unexpected(exited ? held_text(timeout_seconds) : timeout_text(timeout_seconds));
    }

    const bool watch_program = !child.status && child.handle.valid();
    // What no handle tells is asked again after a pause: the end of a
    // program without one, and whether the members still run in the group,
    // which a member may leave at any moment without a word.
    const bool pausing = (!child.status && !child.handle.valid()) || members_run;
    watched.clear();
    if (watch_program) {
      watched.push_back({child.handle.get(), POLLIN, 0});
    }
    for (const int pipe : open_pipes) {
      watched.push_back({pipe, 0, 0}); // its end of file comes as POLLHUP
    }
    for (const files::Descriptor &member : members) {
      watched.push_back({member.get(), POLLIN, 0});
    }
    if (watched.size() != (watch_program ? 1U : 0U) + open_pipes.size() + members.size() ||
        (watched.empty() && !pausing)) {
      diagnostics::invariant_broken("a renderer wait watches each thing it waits for, and some");
    }
    const int woken = ::poll(watched.data(), watched.size(),
                             poll_timeout(deadline, pausing ? std::optional(pause) : std::nullopt));
    if (woken < 0) {
      if (errno == EINTR) {
        continue;
      }
      return std::unexpected(wait_failure(files::last_error()));
    }
    bool changed = false;
    std::size_t at = 0;
    if (watch_program && watched[at++].revents != 0) {
      ask_program = true;
      changed = true;
    }
    std::size_t still_open = 0;
    for (const int pipe : open_pipes) {
      if (watched[at++].revents == 0) {
        open_pipes[still_open++] = pipe;
      } else {
        changed = true;
      }
    }
    open_pipes.resize(still_open);
    for (std::size_t member = 0; member < members.size(); ++member) {
      if (watched[at++].revents != 0) {
        look_due = true; // what it started may have taken its place
        changed = true;
      }
    }
    if (at != watched.size()) {
      diagnostics::invariant_broken("every watched thing of a renderer wait is accounted for");
    }
    if (changed) {
      pause = first_pause;
    } else if (woken == 0 && pausing) {
      look_due = look_due || members_run;
      pause = std::min(pause * 2, longest_pause);
    }
  }
}

} // namespace zarvo::renderer
