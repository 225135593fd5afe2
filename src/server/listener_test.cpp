/*
 * Runs the port search against real sockets of this machine, so the tests take ports that are free
 * at that moment instead of assuming fixed ones. Listeners are held in local variables, which
 * keeps their ports occupied until the test ends. Results are checked both through the returned
 * address and by asking the socket itself.
 */
#include "src/server/listener.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

namespace zarvo::server {
namespace {

// A colon appears only in IPv6 text, so it picks the family; inet_pton then fills 16 bytes or the
// first 4.
HostAddress host(const char *text) {
  HostAddress address;
  address.v6 = std::string_view(text).find(':') != std::string_view::npos;
  inet_pton(address.v6 ? AF_INET6 : AF_INET, text, address.bytes.data());
  return address;
}

TEST(Listener, SkipsPortsInUseAndNeverGoesBelowTheStart) {
  // Port 0 asks the system for any free port: a port we then hold.
  auto held = bind_first_free_port(host("127.0.0.1"), 0);
  ASSERT_TRUE(held.has_value());
  const std::uint16_t taken = local_address(held->fd.get())->port;
  // From 65535 the second search would have no higher port to move to.
  ASSERT_LT(taken, 65535);
  // The first listener is still open, so the search must step over its port.
  auto next = bind_first_free_port(host("127.0.0.1"), taken);
  ASSERT_TRUE(next.has_value()) << next.error().message();
  EXPECT_GT(next->address.port, taken);
  EXPECT_EQ(local_address(next->fd.get())->to_string(),
            "127.0.0.1:" + std::to_string(next->address.port));
}

TEST(Listener, EveryPortInUseUpToTheLastIsNoAvailablePort) {
  [[maybe_unused]] auto last = bind_first_free_port(host("127.0.0.1"), 65535);
  // Whoever holds 65535 (we or another process), the search has nowhere to go.
  auto again = bind_first_free_port(host("127.0.0.1"), 65535);
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error().message(),
            "could not bind a development server on 127.0.0.1 at or above port 65535");
  EXPECT_EQ(again.error().help(), "stop a process using those ports or choose another --port");
}

TEST(Listener, AnAddressOfAnotherMachineFailsAtTheFirstPort) {
  // 192.0.2.1 is reserved for documentation: never an address of this machine.
  auto foreign = bind_first_free_port(host("192.0.2.1"), 20000);
  ASSERT_FALSE(foreign.has_value());
  EXPECT_EQ(foreign.error().kind(), ServerError::Kind::Bind);
  EXPECT_EQ(foreign.error().message(), "could not bind development server on 192.0.2.1:20000");
}

TEST(Listener, BindsIpv6Loopback) {
  auto bound = bind_first_free_port(host("::1"), 0);
  if (!bound) {
    GTEST_SKIP() << "no IPv6 loopback here: " << bound.error().message();
  }
  const std::string shown = local_address(bound->fd.get())->to_string();
  // The brackets keep the address's own colons apart from the one before the port.
  EXPECT_TRUE(shown.starts_with("[::1]:")) << shown;
}

} // namespace
} // namespace zarvo::server
