#include "src/allocator/allocator.h"

#include <mimalloc.h>

#include <gtest/gtest.h>

namespace zarvo::allocator {
namespace {

// Where the user set none of the allocator's variables.
TEST(Defaults, LargePagesWithoutADataLimitAndCommitAsUsedUnderOne) {
  configure_allocator(false);
  EXPECT_EQ(mi_option_get(mi_option_large_os_pages), 1);
  configure_allocator(true);
  EXPECT_EQ(mi_option_get(mi_option_eager_commit), 0);
}

// Run with MIMALLOC_LARGE_OS_PAGES=0 and MIMALLOC_EAGER_COMMIT=1, the
// opposites of the program's defaults: the user's settings win.
TEST(UserVariables, WinOverTheProgramsDefaults) {
  configure_allocator(false);
  EXPECT_EQ(mi_option_get(mi_option_large_os_pages), 0);
  configure_allocator(true);
  EXPECT_EQ(mi_option_get(mi_option_eager_commit), 1);
}

} // namespace
} // namespace zarvo::allocator
