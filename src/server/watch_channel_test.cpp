/*
 * Exercises the channel through its version count: a new channel starts at 0, each accepted send
 * adds one, and a reader compares its own mark with that count. The tests end a sender or receiver
 * early by moving it into a scoped local, whose destructor detaches it. Two tests send from a
 * second thread; in the callback test everything runs on one thread, so a callback has finished
 * when the call that triggers it returns.
 */
#include "src/server/watch_channel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace zarvo::server {
namespace {

TEST(WatchChannel, ReadersSeeTheNewestValueAndWhetherItChanged) {
  auto [sender, receiver] = make_watch_channel(std::string("one"));
  EXPECT_FALSE(receiver.has_changed());
  EXPECT_EQ(receiver.borrow(), "one");
  WatchReceiver<std::string> clone = receiver;

  EXPECT_TRUE(sender.send("two"));
  EXPECT_TRUE(sender.send("three"));
  EXPECT_TRUE(receiver.has_changed());
  // The copy took over mark 0 and the two sends raised the version to 2, so both readers differ
  // from it.
  EXPECT_TRUE(clone.has_changed());
  // Values replaced in between are never seen.
  EXPECT_EQ(receiver.borrow_and_mark_seen(), "three");
  EXPECT_FALSE(receiver.has_changed());
  EXPECT_TRUE(clone.has_changed()) << "each reader keeps its own mark";
  EXPECT_EQ(sender.current(), "three");
}

TEST(WatchChannel, SendIsDiscardedWithoutReaders) {
  auto [sender, receiver] = make_watch_channel(1);
  { auto gone = std::move(receiver); }
  EXPECT_FALSE(sender.send(2));
  EXPECT_EQ(sender.current(), 1);
}

TEST(WatchChannel, BlockingWaitWakesOnChangeAndOnTheWritersEnd) {
  auto [sender, receiver] = make_watch_channel(0);
  std::thread writer([s = std::move(sender)]() mutable { s.send(5); });
  EXPECT_TRUE(receiver.wait_changed());
  EXPECT_EQ(receiver.borrow_and_mark_seen(), 5);
  writer.join(); // the sender is gone now
  // Mark and version are both 1 here, so the wait ends because the writer is gone, and the final
  // has_changed gives false.
  EXPECT_FALSE(receiver.wait_changed());
  EXPECT_FALSE(receiver.writer_alive());
}

TEST(WatchChannel, CallbacksFireOnceAndNotAfterTheReaderIsGone) {
  auto [sender, receiver] = make_watch_channel(0);
  int fired = 0;
  receiver.on_change([&] { ++fired; });
  receiver.on_change([&] { fired += 10; }); // replaces the first
  EXPECT_EQ(fired, 0);
  sender.send(1);
  EXPECT_EQ(fired, 10);
  sender.send(2);
  EXPECT_EQ(fired, 10) << "one-shot";

  // Already changed since last seen: fires at once.
  receiver.on_change([&] { ++fired; });
  EXPECT_EQ(fired, 11);

  std::atomic<bool> dangling{false};
  {
    WatchReceiver<int> reader = receiver;
    // Without this mark the copy would hold 0 against version 2, and on_change would call back at
    // once instead of registering.
    reader.borrow_and_mark_seen();
    reader.on_change([&] { dangling = true; });
  }
  sender.send(3);
  EXPECT_FALSE(dangling);

  receiver.borrow_and_mark_seen();
  receiver.on_change([&] { fired = -1; });
  { auto gone = std::move(sender); }
  EXPECT_EQ(fired, -1) << "the writer's end wakes waiting readers";
}

TEST(WatchChannel, SnapshotsAreNeverMixed) {
  struct Pair {
    std::string a, b;
  };
  auto [sender, receiver] = make_watch_channel(Pair{"0", "0"});
  std::thread writer([&sender] {
    for (int i = 1; i <= 2000; ++i) {
      sender.send(Pair{std::to_string(i), std::to_string(i)});
    }
  });
  for (int i = 0; i < 2000; ++i) {
    const Pair snapshot = receiver.borrow();
    // Both strings are replaced under the exclusive lock and copied under the shared one, so a
    // copy cannot pair texts of two sends.
    ASSERT_EQ(snapshot.a, snapshot.b);
  }
  writer.join();
}

} // namespace
} // namespace zarvo::server
