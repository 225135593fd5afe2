#include "lib/fswatch/channel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace fswatch {
namespace {

using namespace std::chrono_literals;

TEST(Channel, DeliversInOrderThenClosesWhenEverySenderIsGone) {
  auto [sender, receiver] = make_channel<int>();
  {
    Sender<int> second = sender;
    EXPECT_TRUE(sender.send(1));
    EXPECT_TRUE(second.send(2));
  }
  std::thread producer([s = std::move(sender)] { s.send(3); });
  producer.join();
  EXPECT_EQ(receiver.recv(), 1);
  EXPECT_EQ(receiver.recv(), 2);
  EXPECT_EQ(receiver.recv(), 3);
  // Values still queued are received before the closing is noticed.
  EXPECT_EQ(receiver.recv(), std::unexpected(RecvError::Closed));
  EXPECT_EQ(receiver.recv_until(std::chrono::steady_clock::now() + 1s),
            std::unexpected(RecvError::Closed));
}

TEST(Channel, TimesOutWhileSendersLiveAndWakesForALateValue) {
  auto [sender, receiver] = make_channel<int>();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(receiver.recv_until(start + 20ms), std::unexpected(RecvError::Timeout));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);

  // The pause only makes it likely that the value comes while the receiver
  // waits; the outcome does not depend on it. The deadline is far enough
  // off that only a receiver that is never woken could reach it.
  std::thread late([&sender] {
    std::this_thread::sleep_for(20ms);
    sender.send(7);
  });
  EXPECT_EQ(receiver.recv_until(std::chrono::steady_clock::now() + 24h), 7);
  late.join();
}

TEST(Channel, SendFailsOnceTheReceiverIsGone) {
  auto [sender, receiver] = make_channel<int>();
  { auto gone = std::move(receiver); }
  EXPECT_FALSE(sender.send(1));
}

} // namespace
} // namespace fswatch
