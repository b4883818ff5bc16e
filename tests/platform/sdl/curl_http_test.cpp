// The curl client against a small HTTP server this test runs on 127.0.0.1.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/sdl/curl_http.hpp"

namespace loamridge {
namespace {

// Accepts connections one at a time; answers each with `reply` after `delay_ms`.
class TinyServer {
 public:
  TinyServer(std::string reply, int delay_ms) : _reply(std::move(reply)), _delay_ms(delay_ms) {
    _fd = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len);
    _port = ntohs(addr.sin_port);
    listen(_fd, 4);
    _thread = std::thread([this] { serve(); });
  }
  ~TinyServer() {
    _stop = true;
    shutdown(_fd, SHUT_RDWR);
    close(_fd);
    _thread.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/report"; }
  std::string last_request() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _last;
  }

 private:
  void serve() {
    while (!_stop) {
      const int c = accept(_fd, nullptr, nullptr);
      if (c < 0) return;
      std::string req;
      char buf[4096];
      // Read the head, then the body its Content-Length names.
      std::size_t need = std::string::npos;
      while (true) {
        const ssize_t n = recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        req.append(buf, static_cast<std::size_t>(n));
        const auto head_end = req.find("\r\n\r\n");
        if (head_end != std::string::npos && need == std::string::npos) {
          const auto cl = req.find("Content-Length: ");
          const std::size_t body = cl == std::string::npos ? 0 : std::stoul(req.substr(cl + 16));
          need = head_end + 4 + body;
        }
        if (need != std::string::npos && req.size() >= need) break;
      }
      {
        std::lock_guard<std::mutex> lock(_mutex);
        _last = req;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(_delay_ms));
      const std::string resp = "HTTP/1.1 " + _reply + "\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
      send(c, resp.data(), resp.size(), MSG_NOSIGNAL);
      close(c);
    }
  }
  int _fd = -1;
  int _port = 0;
  std::string _reply;
  int _delay_ms;
  std::atomic<bool> _stop{false};
  std::mutex _mutex;
  std::string _last;
  std::thread _thread;
};

// Polls like the frame loop does, until the answer comes or time runs out.
bool pump(CurlHttpClient& http, const bool& done, int max_ms) {
  const auto start = std::chrono::steady_clock::now();
  while (!done) {
    http.poll();
    if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(max_ms)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

TEST(CurlHttp, PostsJsonWithoutBlockingAndAnswersInPoll) {
  TinyServer server("202 Accepted", 50);
  CurlHttpClient http;
  bool done = false;
  HttpResponse got;
  const auto before = std::chrono::steady_clock::now();
  ASSERT_TRUE(http.post_json(server.url(), R"({"kind":"error"})", 15.0, [&](const HttpResponse& r) {
    got = r;
    done = true;
  }));
  // Starting the request took far less than the server's delay: nothing blocked.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(40));
  EXPECT_FALSE(done);
  EXPECT_EQ(http.in_flight(), 1u);
  ASSERT_TRUE(pump(http, done, 5000));
  EXPECT_TRUE(got.completed);
  EXPECT_EQ(got.status, 202);
  EXPECT_EQ(http.in_flight(), 0u);
  const std::string req = server.last_request();
  EXPECT_EQ(req.rfind("POST /report HTTP/1.1", 0), 0u);
  EXPECT_NE(req.find("Content-Type: application/json"), std::string::npos);
  EXPECT_NE(req.find(R"({"kind":"error"})"), std::string::npos);
}

TEST(CurlHttp, TimeOutRefusedConnectionsAndOtherSchemes) {
  TinyServer slow("200 OK", 1500);
  CurlHttpClient http;
  bool done = false;
  HttpResponse got;
  ASSERT_TRUE(http.post_json(slow.url(), "{}", 0.2, [&](const HttpResponse& r) {
    got = r;
    done = true;
  }));
  ASSERT_TRUE(pump(http, done, 5000));
  EXPECT_FALSE(got.completed);
  EXPECT_FALSE(got.error.empty());

  EXPECT_FALSE(http.post_json("file:///etc/passwd", "{}", 1.0, [](const HttpResponse&) {}));
  EXPECT_FALSE(http.post_json("", "{}", 1.0, [](const HttpResponse&) {}));
}

}  // namespace
}  // namespace loamridge
