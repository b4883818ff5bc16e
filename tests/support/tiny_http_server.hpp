// A small HTTP server on 127.0.0.1 for tests of what the game posts.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace loamridge::testing {

// Accepts connections one at a time; answers each with `reply` after `delay_ms`.
class TinyServer {
 public:
  // `accept_delay_ms` holds back accepting each connection, `delay_ms` the reply; a
  // negative `delay_ms` never replies (the connection stays open until the server ends).
  TinyServer(std::string reply, int delay_ms, int accept_delay_ms = 0)
      : _reply(std::move(reply)), _delay_ms(delay_ms), _accept_delay_ms(accept_delay_ms) {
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
    for (int c : _held) close(c);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/report"; }
  std::string last_request() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _last;
  }
  std::vector<std::string> requests() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _all;
  }
  // The bodies of the requests so far (what follows the head).
  std::vector<std::string> bodies() {
    std::vector<std::string> out;
    for (const std::string& r : requests()) {
      const auto head_end = r.find("\r\n\r\n");
      out.push_back(head_end == std::string::npos ? std::string() : r.substr(head_end + 4));
    }
    return out;
  }
  int port() const { return _port; }

 private:
  void serve() {
    while (!_stop) {
      if (_accept_delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(_accept_delay_ms));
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
        _all.push_back(req);
      }
      if (_delay_ms < 0) {
        _held.push_back(c);
        continue;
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
  int _accept_delay_ms;
  std::vector<int> _held;
  std::vector<std::string> _all;
  std::atomic<bool> _stop{false};
  std::mutex _mutex;
  std::string _last;
  std::thread _thread;
};

}  // namespace loamridge::testing
