// The error reporter over the real curl client and a server on 127.0.0.1: what arrives,
// and that neither a slow nor a silent server ever holds up a frame.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/sdl/curl_http.hpp"
#include "support/tiny_http_server.hpp"
#include "telemetry/telemetry.hpp"

namespace loamridge {
namespace {

class CurlHost : public FakeHost {
 public:
  CurlHttpClient curl;
  HttpClient& http() override { return curl; }
};

struct Rig {
  CurlHost host;
  std::unique_ptr<NodeTree> tree;
  Telemetry* telemetry = nullptr;

  explicit Rig(const std::string& url) {
    Log::set_quiet(true);
    host.headless = false;
    host.settings["loamridge/telemetry/endpoint"] = url;
    tree = std::make_unique<NodeTree>(host);
    telemetry = tree->root().add_child(std::make_unique<Telemetry>(std::make_unique<MemoryStorage>()));
  }
  ~Rig() {
    tree.reset();
    Log::set_quiet(false);
  }
  void frame() {
    tree->process_frame(1.0 / 60.0);
    host.curl.poll();
  }
  // Frames until `done` holds, at most `max_ms` of real time.
  template <typename Pred>
  bool frames_until(Pred done, int max_ms) {
    const auto start = std::chrono::steady_clock::now();
    while (!done()) {
      if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(max_ms)) return false;
      frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
};

TEST(TelemetryHttp, TheBodyAndItsHeaderArrive) {
  testing::TinyServer server("204 No Content", 0);
  Rig rig(server.url());
  Log::error("the bin refused a stack");
  ASSERT_TRUE(rig.frames_until([&] { return !server.requests().empty() && !rig.telemetry->request_in_flight(); }, 5000));
  const std::string request = server.last_request();
  EXPECT_NE(request.find("Content-Type: application/json"), std::string::npos);
  const Json body = Json::parse(server.bodies().at(0));
  EXPECT_EQ(body["kind"], "error");
  EXPECT_EQ(body["message"], "the bin refused a stack");
  EXPECT_EQ(body["source"].get<std::string>().rfind("tests/telemetry/", 0), 0u) << body.dump();  // no build machine path
}

TEST(TelemetryHttp, AServerThatAcceptsLateBlocksNothing) {
  testing::TinyServer server("204 No Content", 0, 300);
  Rig rig(server.url());
  Log::error("late server");
  rig.frame();  // builds and starts the request
  EXPECT_TRUE(rig.telemetry->request_in_flight());
  EXPECT_TRUE(server.requests().empty());  // the frame was over before the server even accepted
  EXPECT_TRUE(rig.frames_until([&] { return !rig.telemetry->request_in_flight(); }, 5000));
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST(TelemetryHttp, ASilentServerKeepsTheNextBodyQueued) {
  testing::TinyServer server("200 OK", -1);
  Rig rig(server.url());
  Log::error("first");
  Log::error("second");
  ASSERT_TRUE(rig.frames_until([&] { return server.requests().size() == 1; }, 5000));
  for (int i = 0; i < 30; ++i) {
    rig.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(rig.telemetry->request_in_flight());
  EXPECT_EQ(rig.telemetry->queued(), 1u);
  EXPECT_EQ(server.requests().size(), 1u);
}

}  // namespace
}  // namespace loamridge
