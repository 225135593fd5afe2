// Test support: checks of what an ordinary user meets where permissions
// refuse (a folder it may not list, a file it may not read or delete).
// Permission bits do not bind the superuser, and CI runs as one, so there
// the check runs in a forked child that has become the user "nobody" and
// owns the test's tree (child_answer.h).
#pragma once

#include "src/files/testing/child_answer.h"

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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
  return answer_in_child([&]() -> std::string {
    if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0) {
      return system_failure("could not become an unprivileged user");
    }
    if (::access(tree.c_str(), X_OK) != 0) {
      return system_failure("the unprivileged user cannot reach " + tree.string());
    }
    return check();
  });
}

} // namespace zarvo::files::testing
