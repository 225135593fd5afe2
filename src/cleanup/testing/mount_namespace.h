// Test support: a check that needs a file system mounted somewhere in a
// test's tree (a mount point below an output folder, a bind mount of a
// folder beside it). It runs in a forked child (child_answer.h) with a
// mount namespace of its own, so that no mount it makes shows outside or
// outlives it. Where no namespace can be made or nothing can be mounted
// (an unprivileged run without user namespaces), the answer starts with
// "skip: " and says why.
#pragma once

#include "src/files/testing/child_answer.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace zarvo::cleanup::testing {

// Mounts a new tmpfs at `at`, or (with `bind_from`) the folder `bind_from`;
// a failure text, or nothing. Only in a child of in_mount_namespace.
inline std::string mount_at(const std::filesystem::path &at,
                            const std::filesystem::path &bind_from = {}) {
  const int mounted = bind_from.empty()
                          ? ::mount("tmpfs", at.c_str(), "tmpfs", 0, nullptr)
                          : ::mount(bind_from.c_str(), at.c_str(), nullptr, MS_BIND, nullptr);
  if (mounted != 0) {
    return "skip: no file system can be mounted here: " + std::string(std::strerror(errno));
  }
  return {};
}

// Runs `check` in a child with a mount namespace of its own; its text.
inline std::string in_mount_namespace(const std::function<std::string()> &check) {
  return files::testing::answer_in_child([&]() -> std::string {
    if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
      return "skip: no mount namespace can be made here";
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return "skip: mounts cannot be made private here: " + std::string(std::strerror(errno));
    }
    return check();
  });
}

} // namespace zarvo::cleanup::testing
