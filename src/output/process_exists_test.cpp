#include "src/output/process_exists.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace zarvo::output {
namespace {

TEST(ProcessExists, RunningProcessesOnlyAndNoGroupIdentifiers) {
  EXPECT_TRUE(process_exists(::getpid()));
  EXPECT_TRUE(process_exists(1)); // init: running, whoever owns it
  // Zero and negative identifiers name process groups, never one process.
  EXPECT_FALSE(process_exists(0));
  EXPECT_FALSE(process_exists(-1));
  EXPECT_FALSE(process_exists(-::getpid()));
}

} // namespace
} // namespace zarvo::output
