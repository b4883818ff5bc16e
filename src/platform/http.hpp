// HTTP: a JSON POST with a time-out, answered later on the main thread. The curl client
// lives in sdl/; FakeHttpClient is for tests.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace loamridge {

struct HttpResponse {
  bool completed = false;  // a reply arrived (of any status)
  int status = 0;
  std::string body;
  std::string error;  // why it did not complete
};

class HttpClient {
 public:
  using Callback = std::function<void(const HttpResponse&)>;
  virtual ~HttpClient() = default;
  // Starts the request and returns at once; false when it cannot start (done is then not
  // called). `done` runs inside a later poll(), on the thread that polls.
  virtual bool post_json(const std::string& url, const std::string& body, double timeout_seconds,
                         Callback done) = 0;
  // Moves requests along without blocking; the shell calls it once per frame.
  virtual void poll() = 0;
  virtual std::size_t in_flight() const = 0;
};

class FakeHttpClient : public HttpClient {
 public:
  struct Request {
    std::string url;
    std::string body;
    double timeout_seconds;
    Callback done;
  };
  bool refuse = false;  // make post_json fail to start
  std::deque<Request> pending;
  std::vector<Request> sent;  // every request started, in order (without callbacks)

  bool post_json(const std::string& url, const std::string& body, double timeout_seconds, Callback done) override;
  void poll() override {}
  std::size_t in_flight() const override { return pending.size(); }
  // Answers the oldest pending request; false when none waits.
  bool complete_next(const HttpResponse& response);
};

}  // namespace loamridge
