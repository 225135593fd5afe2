/*
 * Tests the server over real loopback connections, from the request's bytes to the bytes of the
 * answer. The fixture fills a temporary output directory, binds a port, and runs serve() on a
 * thread of its own while the test acts as the client. Generation 42 is published at the start,
 * and the sender stays with the fixture so that a test can publish more or end the streams.
 * Teardown must stop the server before it joins the thread, since serve() does not return by
 * itself.
 */
#include "src/server/http/server.h"

#include "src/files/testing/test_tree.h"
#include "src/server/listener.h"
#include "src/server/testing/http_client.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace zarvo::server {
namespace {

namespace fs = std::filesystem;
using testing::Client;

class HttpServerTest : public ::testing::Test {
protected:
  void SetUp() override {
    out_ = tree_.root();
    std::ofstream(out_ / "index.html") << "<head></head>home";
    // The file is far larger than the session's 4096-byte chunk: it takes at least 25 reads, 24
    // full ones making 98,304 bytes and a last one of 1,696. A chunk is no multiple of the
    // 26-letter pattern, so a lost or repeated chunk would shift the letters.
    big_.resize(100'000);
    for (std::size_t i = 0; i < big_.size(); ++i) {
      big_[i] = static_cast<char>('a' + i % 26);
    }
    std::ofstream(out_ / "big.txt", std::ios::binary) << big_;

    HostAddress loopback;
    loopback.bytes = {127, 0, 0, 1};
    auto listener = bind_first_free_port(loopback, 0);
    ASSERT_TRUE(listener.has_value());
    // Port 0 was asked for, so the number the clients need is read back from the socket.
    auto address = local_address(listener->fd.get());
    ASSERT_TRUE(address.has_value());
    port_ = address->port;
    // release() gives the descriptor away, because create closes it even on failure and a second
    // owner would close it twice.
    auto server = HttpServer::create(listener->fd.release(), *address);
    ASSERT_TRUE(server.has_value()) << server.error().message();
    server_ = std::move(*server);

    auto [sender, receiver] = make_watch_channel(ReloadGeneration{"/", out_, 42});
    // An optional lets a test destroy the sender early, which is how the writer's end is played.
    sender_.emplace(std::move(sender));
    auto state = std::make_shared<const ServerState>(ServerState{std::move(receiver)});
    // serve() blocks, so it needs this thread; with a count of 2 it starts one worker beside it.
    thread_ = std::thread([this, state] { served_ = server_->serve(state, 2).has_value(); });
  }
  void TearDown() override {
    server_->stop();
    thread_.join();
    // The serving thread writes served_, so it may be read only after the join.
    EXPECT_TRUE(served_);
  }

  files::testing::TempTree tree_;
  fs::path out_;
  std::string big_;
  std::uint16_t port_ = 0;
  std::unique_ptr<HttpServer> server_;
  std::optional<ReloadSender> sender_;
  std::thread thread_;
  bool served_ = false;
};

// All requests share one connection, so a body longer or shorter than announced would spoil the
// response after it.
TEST_F(HttpServerTest, ServesFilesOverKeptAliveConnections) {
  Client client(port_);
  ASSERT_TRUE(client.connected());
  client.send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
  auto [head, body] = client.response();
  EXPECT_TRUE(head.starts_with("HTTP/1.1 200 OK\r\n")) << head;
  EXPECT_NE(head.find("Content-Type: text/html; charset=utf-8\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("Cache-Control: no-store\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("X-Content-Type-Options: nosniff\r\n"), std::string::npos) << head;
  // The page on disk has no script; the tag is put in before </head> and carries the published
  // generation 42.
  EXPECT_EQ(body,
            R"(<head><script defer src="/__zarvo/reload.js?generation=42"></script></head>home)");

  // HEAD sends no body: the next response on the connection starts cleanly.
  client.send("HEAD /big.txt HTTP/1.1\r\nHost: x\r\nRange: bytes=0-1\r\n\r\n");
  auto [head_only, nothing] = client.response(true);
  // The Range header has no effect on HEAD, as handle_head passes no headers on: the status stays
  // 200 and the length is that of the whole file.
  EXPECT_TRUE(head_only.starts_with("HTTP/1.1 200 OK\r\n")) << head_only;
  EXPECT_NE(head_only.find("Content-Length: 100000\r\n"), std::string::npos) << head_only;

  client.send("GET /big.txt HTTP/1.1\r\nHost: x\r\n\r\n");
  auto [big_head, big_body] = client.response();
  EXPECT_NE(big_head.find("Content-Type: text/plain\r\n"), std::string::npos) << big_head;
  EXPECT_EQ(big_body, big_);

  client.send("GET /big.txt HTTP/1.1\r\nHost: x\r\nRange: bytes=99990-\r\n\r\n");
  auto [part_head, part_body] = client.response();
  EXPECT_TRUE(part_head.starts_with("HTTP/1.1 206 Partial Content\r\n")) << part_head;
  // The open range runs to the last byte, number 99999, so 10 bytes come back.
  EXPECT_NE(part_head.find("Content-Range: bytes 99990-99999/100000\r\n"), std::string::npos);
  EXPECT_EQ(part_body, big_.substr(99990));

  client.send("GET /__zarvo/reload.js HTTP/1.1\r\nHost: x\r\n\r\n");
  auto [script_head, script] = client.response();
  EXPECT_NE(script_head.find("Content-Type: text/javascript; charset=utf-8\r\n"),
            std::string::npos);
  EXPECT_TRUE(script.starts_with("(() => {")) << script;
}

TEST_F(HttpServerTest, RefusalsCarryTheNoStoreHeaders) {
  Client client(port_);
  ASSERT_TRUE(client.connected());
  // These requests share a connection too. The "abc" of the POST has to be consumed although it is
  // refused, or it would be read as the start of the next request. "%2e%2e" is an encoded "..",
  // and the path gives 404 although index.html exists.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc", "405 Method Not Allowed"},
      {"DELETE /index.html HTTP/1.1\r\nHost: x\r\n\r\n", "405 Method Not Allowed"},
      {"GET /missing HTTP/1.1\r\nHost: x\r\n\r\n", "404 Not Found"},
      {"GET /a/%2e%2e/index.html HTTP/1.1\r\nHost: x\r\n\r\n", "404 Not Found"},
      {"GET /__zarvo HTTP/1.1\r\nHost: x\r\n\r\n", "404 Not Found"},
  };
  for (const auto &[request, status] : cases) {
    client.send(request);
    auto [head, body] = client.response();
    EXPECT_TRUE(head.starts_with("HTTP/1.1 " + std::string(status) + "\r\n")) << head;
    EXPECT_NE(head.find("Cache-Control: no-store\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("X-Content-Type-Options: nosniff\r\n"), std::string::npos) << head;
    EXPECT_EQ(body, "");
  }
  // This request ends its connection, so it gets a client of its own.
  Client closing(port_);
  closing.send("GET /index.html HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  auto [head, body] = closing.response();
  EXPECT_NE(head.find("Connection: close\r\n"), std::string::npos) << head;
  EXPECT_FALSE(closing.read_until("HTTP/1.1")) << "the server closes the connection";
}

TEST_F(HttpServerTest, TheResponseTellsHowTheConnectionGoesOn) {
  struct Case {
    const char *request;
    const char *connection; // the header sent back; nullptr: none
    bool kept;
  } cases[] = {
      {"GET / HTTP/1.1\r\nHost: x\r\n\r\n", nullptr, true},
      {"GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "close", false},
      {"GET / HTTP/1.0\r\n\r\n", "close", false},
      {"GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", "keep-alive", true},
      {"HEAD / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", "keep-alive", true},
  };
  // HTTP/1.1 says nothing when the connection stays open, while HTTP/1.0 has to be told.
  // "Keep-Alive" in the HEAD case shows that the request's spelling does not matter.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.request);
    Client client(port_);
    ASSERT_TRUE(client.connected());
    // Only a second answer on the same connection proves that it was kept; a closing case has one
    // round.
    for (int round = 0; round < (c.kept ? 2 : 1); ++round) {
      client.send(c.request);
      // A HEAD answer announces a length but has no body, so the client is told not to wait for
      // one.
      auto [head, body] = client.response(std::string_view(c.request).starts_with("HEAD"));
      EXPECT_TRUE(head.starts_with("HTTP/1.1 200 OK\r\n")) << head;
      const auto header = head.find("\r\nConnection: ");
      if (c.connection) {
        // The line breaks on both sides make sure that the whole header line matches, not a part
        // of another value.
        EXPECT_NE(head.find("\r\nConnection: " + std::string(c.connection) + "\r\n"),
                  std::string::npos)
            << head;
      } else {
        EXPECT_EQ(header, std::string::npos) << head;
      }
    }
    if (!c.kept) {
      EXPECT_FALSE(client.read_until("HTTP/1.1")) << "the server closes the connection";
    }
  }
}

// Follows two streams: `current` names no generation and gets 42 at once, while `waiting` already
// has 42 and gets nothing until 43. Both then have to end when the sender is destroyed.
TEST_F(HttpServerTest, EventStreamSendsNewGenerationsAndEndsWithTheWriter) {
  Client current(port_);
  current.send("GET /__zarvo/events HTTP/1.1\r\nHost: x\r\n\r\n");
  ASSERT_TRUE(current.read_until("\r\n\r\n"));
  const std::string head = current.pending();
  EXPECT_TRUE(head.starts_with("HTTP/1.1 200 OK\r\n")) << head;
  EXPECT_NE(head.find("Content-Type: text/event-stream\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("Cache-Control: no-store\r\n"), std::string::npos) << head;
  EXPECT_EQ(head.find("no-cache"), std::string::npos) << head;
  EXPECT_NE(head.find("Transfer-Encoding: chunked\r\n"), std::string::npos) << head;
  // Without a requested generation the current value comes at once.
  EXPECT_TRUE(current.read_until(R"(data: {"base_path":"/","generation":42})"));

  Client waiting(port_);
  waiting.send("GET /__zarvo/events?generation=42 HTTP/1.1\r\nHost: x\r\n\r\n");
  ASSERT_TRUE(waiting.read_until("\r\n\r\n"));
  // It does not matter whether the session has already passed over 42 when this arrives: it looks
  // at the latest value, so `waiting` sees just 43 either way.
  sender_->send(ReloadGeneration{"/docs/", out_, 43});
  const std::string event = "event: reload\ndata: {\"base_path\":\"/docs/\",\"generation\":43}\n\n";
  ASSERT_TRUE(waiting.read_until(event));
  EXPECT_EQ(waiting.pending().find("\"generation\":42"), std::string::npos)
      << "the page's own generation is passed over";
  // The same stream that sent 42 goes on with 43, so one event does not end it.
  ASSERT_TRUE(current.read_until(event));

  // A client that went away is dropped; the others go on and end with the writer.
  {
    // The client closes at the end of this block without reading, so its session may find the
    // connection gone at any step.
    Client gone(port_);
    gone.send("GET /__zarvo/events HTTP/1.1\r\nHost: x\r\n\r\n");
  }
  // Without a writer no further value can come, so the waiting sessions send the last chunk and
  // close.
  sender_.reset();
  // The first "\r\n" ends the chunk before it; "0\r\n\r\n" is the empty chunk that closes the body
  // properly, which a dropped connection would not send.
  EXPECT_TRUE(waiting.read_until("\r\n0\r\n\r\n"));
  EXPECT_TRUE(current.read_until("\r\n0\r\n\r\n"));
}

} // namespace
} // namespace zarvo::server
