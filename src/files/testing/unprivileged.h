// Test support: checks of what an ordinary user meets where permissions
// refuse (a folder it may not list, a file it may not read or delete).
// Permission bits do not bind the superuser, and CI runs as one, so there
// the check runs in a forked child that has become the user "nobody" and
// owns the test's tree. The child's answer comes back as text through a
// pipe: GoogleTest's assertions made in a child never reach the parent, so
// a check describes what it saw and the test compares the text.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zarvo::files::testing {

struct UnprivilegedUser {
  uid_t uid;
  gid_t gid;
};

inline UnprivilegedUser nobody_user() {
  const passwd *entry = ::getpwnam("nobody");
  if (entry == nullptr) {
    return {65534, 65534};
  }
  return {entry->pw_uid, entry->pw_gid};
}

inline std::string system_failure(const std::string &what) {
  return what + ": " + std::strerror(errno);
}

// Makes `user` the owner of `tree` and of everything below it, links
// themselves rather than their targets. Gives a failure text, or nothing.
inline std::string give_tree_to(const std::filesystem::path &tree, UnprivilegedUser user) {
  namespace fs = std::filesystem;
  if (::lchown(tree.c_str(), user.uid, user.gid) != 0) {
    return system_failure("could not give away " + tree.string());
  }
  std::error_code error;
  for (fs::recursive_directory_iterator entry(tree, error), end; !error && entry != end;
       entry.increment(error)) {
    if (::lchown(entry->path().c_str(), user.uid, user.gid) != 0) {
      return system_failure("could not give away " + entry->path().string());
    }
  }
  if (error) {
    return "could not list " + tree.string() + ": " + error.message();
  }
  return {};
}

// The child's side: become `user`, run the check, and write its text.
template <class Check>
[[noreturn]] void answer_as(UnprivilegedUser user, const std::filesystem::path &tree, int pipe_end,
                            Check &check) {
  std::string answer;
  if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0) {
    answer = system_failure("could not become an unprivileged user");
  } else if (::access(tree.c_str(), X_OK) != 0) {
    answer = system_failure("the unprivileged user cannot reach " + tree.string());
  } else {
    try {
      answer = check();
    } catch (const std::exception &thrown) {
      answer = std::string("the check threw: ") + thrown.what();
    } catch (...) {
      answer = "the check threw";
    }
  }
  std::string_view rest = answer;
  while (!rest.empty()) {
    const ssize_t put = ::write(pipe_end, rest.data(), rest.size());
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put < 0) {
      ::_exit(3);
    }
    rest.remove_prefix(static_cast<std::size_t>(put));
  }
  // No exit handlers: they belong to the test program that the parent goes
  // on running.
  ::_exit(0);
}

inline std::string read_to_end(int pipe_end) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(pipe_end, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return text;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

// Runs `check` (a callable giving a std::string) as a user whom permissions
// bind, and gives back its text, or a text telling why it could not run.
// An ordinary user runs it directly. The superuser first gives `tree` to
// "nobody", so that the owner's permission bits that the test set are the
// ones that bind, and runs it in a child process; the test removes the tree
// as usual afterwards.
template <class Check>
std::string run_as_unprivileged_user(const std::filesystem::path &tree, Check &&check) {
  if (::geteuid() != 0) {
    return check();
  }
  const UnprivilegedUser user = nobody_user();
  if (std::string failed = give_tree_to(tree, user); !failed.empty()) {
    return failed;
  }
  int ends[2];
  if (::pipe(ends) != 0) {
    return system_failure("could not make a pipe");
  }
  // Output still buffered would otherwise be written by both processes.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    std::string failed = system_failure("could not start a child process");
    ::close(ends[0]);
    ::close(ends[1]);
    return failed;
  }
  if (child == 0) {
    ::close(ends[0]);
    answer_as(user, tree, ends[1], check);
  }
  ::close(ends[1]);
  std::string answer = read_to_end(ends[0]);
  ::close(ends[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      return system_failure("could not wait for the child process");
    }
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    answer += "\n(the child process ended abnormally, wait status " + std::to_string(status) + ")";
  }
  return answer;
}

} // namespace zarvo::files::testing
