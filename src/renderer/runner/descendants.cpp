#include "src/renderer/runner/descendants.h"

#include "src/files/descriptor.h"
#include "src/files/system_io.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unordered_set>
#include <utility>

namespace zarvo::renderer {
namespace {

// Starts, collections and looks, one at a time: a collection must know
// every program there is, and a look reaps as it goes.
std::mutex children_lock;
// The programs that runs have started and not yet reaped; guarded by
// children_lock.
std::vector<pid_t> programs;

bool is_program(pid_t pid) {
  return std::ranges::find(programs, pid) != programs.end();
}

// How often a listing that keeps changing under the look is read again
// before the look gives up: far more than a process that forks and ends in
// a loop changes it between two readings.
constexpr int readings = 10000;

std::error_code unsteady() {
  return std::make_error_code(std::errc::resource_unavailable_try_again);
}

// Whether an error of a process's entry says that the process is gone.
bool gone(const std::error_code &error) {
  return error == std::errc::no_such_file_or_directory || error == std::errc::no_such_process;
}

// The bytes of the entry at `path` below /proc; nothing where its process
// is gone.
std::expected<std::optional<std::string>, std::error_code> read_entry(const std::string &path) {
  const files::Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) {
    const std::error_code error = files::last_error();
    if (gone(error)) {
      return std::nullopt;
    }
    return std::unexpected(error);
  }
  auto text = files::read_all(fd.get());
  if (!text) {
    if (gone(text.error())) {
      return std::nullopt;
    }
    return std::unexpected(text.error());
  }
  return std::move(*text);
}

// Of a process's status line, what the look reads.
struct Status {
  char state = 0;
  pid_t group = 0;
  unsigned long long start = 0; // its start, in clock ticks after boot: with its id, its identity
};

bool running(const Status &status) {
  return status.state != 'Z' && status.state != 'X';
}

// "<pid> (<name>) <state> <parent> <group> ...", the start being the 22nd
// field: the name may hold anything, spaces and ')' included, so the
// fields count from its last ')'.
std::optional<Status> parse_status(std::string_view line) {
  const std::size_t name_end = line.rfind(')');
  if (name_end == std::string_view::npos) {
    return std::nullopt;
  }
  std::string_view rest = line.substr(name_end + 1);
  Status status;
  for (int field = 3; field <= 22; ++field) {
    const std::size_t begin = rest.find_first_not_of(' ');
    if (begin == std::string_view::npos) {
      return std::nullopt;
    }
    rest.remove_prefix(begin);
    const std::string_view text = rest.substr(0, rest.find(' '));
    rest.remove_prefix(text.size());
    const char *const end = text.data() + text.size();
    if (field == 3) {
      if (text.size() != 1) {
        return std::nullopt;
      }
      status.state = text.front();
    } else if (field == 5) {
      long group = 0;
      if (std::from_chars(text.data(), end, group).ptr != end) {
        return std::nullopt;
      }
      status.group = static_cast<pid_t>(group);
    } else if (field == 22 && std::from_chars(text.data(), end, status.start).ptr != end) {
      return std::nullopt;
    }
  }
  return status;
}

// The status of the process `pid`; nothing where it is gone.
std::expected<std::optional<Status>, std::error_code> status_of(pid_t pid) {
  auto line = read_entry("/proc/" + std::to_string(pid) + "/stat");
  if (!line) {
    return std::unexpected(line.error());
  }
  if (!*line || (*line)->empty()) {
    return std::nullopt; // gone, maybe between the opening and the reading
  }
  const std::optional<Status> status = parse_status(**line);
  if (!status) {
    return std::unexpected(std::make_error_code(std::errc::bad_message));
  }
  return status;
}

// The ids in a text of decimal ids each followed by a space.
std::vector<pid_t> ids_in(std::string_view text) {
  std::vector<pid_t> ids;
  while (!text.empty()) {
    const std::size_t begin = text.find_first_not_of(" \n");
    if (begin == std::string_view::npos) {
      break;
    }
    text.remove_prefix(begin);
    long id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc() || end == text.data()) {
      break;
    }
    ids.push_back(static_cast<pid_t>(id));
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  }
  return ids;
}

// The ids of the threads of the process whose folder is `process`
// ("/proc/self" or "/proc/<pid>"), in order; nothing where it is gone.
std::expected<std::optional<std::vector<pid_t>>, std::error_code>
threads_of(const std::string &process) {
  const int fd = ::open((process + "/task").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    const std::error_code error = files::last_error();
    if (gone(error)) {
      return std::nullopt;
    }
    return std::unexpected(error);
  }
  DIR *listing = ::fdopendir(fd);
  if (listing == nullptr) {
    const std::error_code error = files::last_error();
    ::close(fd);
    return std::unexpected(error);
  }
  std::vector<pid_t> threads;
  std::error_code error;
  for (;;) {
    errno = 0;
    const dirent *entry = ::readdir(listing);
    if (entry == nullptr) {
      error = errno != 0 ? files::last_error() : std::error_code();
      break;
    }
    if (entry->d_name[0] != '.') {
      const std::vector<pid_t> id = ids_in(entry->d_name);
      threads.insert(threads.end(), id.begin(), id.end());
    }
  }
  ::closedir(listing);
  if (error) {
    if (gone(error)) {
      return std::nullopt;
    }
    return std::unexpected(error);
  }
  std::ranges::sort(threads);
  return threads;
}

// How a process's children are read.
enum class Reading {
  once, // as they are at some moment of the reading: enough to collect
  // each thread's list read until two readings agree, within one set of
  // threads: a child that lives through the reading is in it, though the
  // system's list of it may skip one while another child is reaped
  steady,
};

// The children of the process whose folder is `process`; none where it is
// gone. A thread that ends hands its children to another of the process,
// so a steady reading reads the threads before and after, and gives the
// children in order.
std::expected<std::vector<pid_t>, std::error_code> children_of(const std::string &process,
                                                               Reading reading) {
  for (int attempt = 0; attempt < readings; ++attempt) {
    auto threads = threads_of(process);
    if (!threads) {
      return std::unexpected(threads.error());
    }
    if (!*threads) {
      return std::vector<pid_t>();
    }
    std::vector<pid_t> children;
    bool changed = false;
    for (const pid_t thread : **threads) {
      const std::string path = process + "/task/" + std::to_string(thread) + "/children";
      auto list = read_entry(path);
      for (int again = 0; list && *list && reading == Reading::steady; ++again) {
        auto next = read_entry(path);
        if (!next || !*next || **next == **list) {
          list = std::move(next);
          break;
        }
        if (again == readings) {
          return std::unexpected(unsteady());
        }
        list = std::move(next);
      }
      if (!list) {
        return std::unexpected(list.error());
      }
      if (!*list) {
        changed = true; // a thread ended, and its children went to another
        break;
      }
      const std::vector<pid_t> ids = ids_in(**list);
      children.insert(children.end(), ids.begin(), ids.end());
    }
    if (changed) {
      continue;
    }
    if (reading == Reading::once) {
      return children;
    }
    auto after = threads_of(process);
    if (!after) {
      return std::unexpected(after.error());
    }
    if (!*after) {
      return std::vector<pid_t>();
    }
    if (**after == **threads) {
      std::ranges::sort(children);
      children.erase(std::ranges::unique(children).begin(), children.end());
      return children;
    }
  }
  return std::unexpected(unsteady());
}

// Reaps the ended child `pid`, no program; nothing where it still runs.
void collect(pid_t pid) {
  while (::waitpid(pid, nullptr, WNOHANG) < 0 && errno == EINTR) {
  }
}

// Adds to `found` the running members of `group` at and below `root`, up
// to `at_most` of them. `visited` keeps a tree that a reused id seems to
// make a loop from being walked for ever.
std::error_code members_below(pid_t root, pid_t group, std::size_t at_most,
                              std::unordered_set<pid_t> &visited, std::vector<pid_t> &found) {
  std::vector<pid_t> waiting{root};
  while (!waiting.empty() && found.size() < at_most) {
    const pid_t pid = waiting.back();
    waiting.pop_back();
    if (!visited.insert(pid).second) {
      continue;
    }
    // The group before the children: a member that starts a process after
    // this reading is found as a member here.
    const auto status = status_of(pid);
    if (!status) {
      return status.error();
    }
    if (!*status) {
      continue; // ended: its children went to this process, which the look reads again
    }
    if ((*status)->group == group && pid != group && running(**status)) {
      found.push_back(pid);
    }
    auto children = children_of("/proc/" + std::to_string(pid), Reading::steady);
    if (!children) {
      return children.error();
    }
    waiting.insert(waiting.end(), children->begin(), children->end());
  }
  return {};
}

} // namespace

std::error_code adopt_orphans() {
  static const std::error_code refused =
      ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0 ? std::error_code() : files::last_error();
  return refused;
}

StartingProgram::StartingProgram() {
  children_lock.lock();
  // Reserved here, so that started() allocates nothing while the program's
  // signals wait.
  programs.reserve(programs.size() + 1);
}

StartingProgram::~StartingProgram() {
  children_lock.unlock();
}

void StartingProgram::started(pid_t pid) {
  programs.push_back(pid);
}

void program_reaped(pid_t pid) {
  const std::lock_guard held(children_lock);
  std::erase(programs, pid);
}

void collect_adopted() {
  if (adopt_orphans()) {
    return; // nothing was adopted
  }
  const std::lock_guard held(children_lock);
  // Most often no child has ended, or only what a program left: the system
  // says so at once, where a listing would read each thread's children.
  for (;;) {
    siginfo_t ended{};
    if (::waitid(P_ALL, 0, &ended, WEXITED | WNOHANG | WNOWAIT) != 0) {
      if (errno == EINTR) {
        continue;
      }
      return; // no child at all
    }
    if (ended.si_pid == 0) {
      return; // none has ended
    }
    if (is_program(ended.si_pid)) {
      break; // ahead of the rest, a program that its run is still to reap
    }
    collect(ended.si_pid);
  }
  const auto children = children_of("/proc/self", Reading::once);
  if (!children) {
    return;
  }
  for (const pid_t child : *children) {
    if (!is_program(child)) {
      collect(child);
    }
  }
}

std::expected<std::vector<pid_t>, std::error_code> running_in_group(pid_t group,
                                                                    std::size_t at_most) {
  if (const std::error_code refused = adopt_orphans()) {
    return std::unexpected(refused);
  }
  const std::lock_guard held(children_lock);
  std::vector<pid_t> found;
  std::unordered_set<pid_t> visited;
  // This process's children already walked, by identity: a child adopted
  // while the look went on is new, and walked in a later reading.
  std::set<std::pair<pid_t, unsigned long long>> walked;
  for (int attempt = 0; attempt < readings; ++attempt) {
    const auto children = children_of("/proc/self", Reading::steady);
    if (!children) {
      return std::unexpected(children.error());
    }
    bool fresh = false;
    for (const pid_t child : *children) {
      // A program's descendants are its run's; this group's program is a
      // zombie, whose children came to this process as it ended.
      if (is_program(child)) {
        continue;
      }
      const auto status = status_of(child);
      if (!status) {
        return std::unexpected(status.error());
      }
      if (!*status) {
        fresh = true; // reaped meanwhile: what it left came here, and the next reading finds it
        continue;
      }
      if (!walked.emplace(child, (*status)->start).second) {
        continue;
      }
      fresh = true;
      if (!running(**status)) {
        collect(child);
        continue;
      }
      visited.clear();
      if (const std::error_code error = members_below(child, group, at_most, visited, found)) {
        return std::unexpected(error);
      }
      if (found.size() >= at_most) {
        return found;
      }
    }
    if (!fresh) {
      return found;
    }
  }
  return std::unexpected(unsteady());
}

} // namespace zarvo::renderer
