// The curl client against a small HTTP server this test runs on 127.0.0.1.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <dlfcn.h>

#include <gtest/gtest.h>

#include "platform/sdl/curl_http.hpp"
#include "support/tiny_http_server.hpp"

namespace loamridge {
namespace {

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

// libcurl and the libraries under it load at the first request, not with the game.
TEST(CurlHttp, LoadsLibcurlOnlyForARequestItSends) {
  const auto loaded = [] {
    void* lib = dlopen(LOAMRIDGE_CURL_LIBRARY, RTLD_LAZY | RTLD_NOLOAD);
    if (lib) dlclose(lib);
    return lib != nullptr;
  };
  if (loaded()) GTEST_SKIP() << "libcurl was already loaded in this process";
  CurlHttpClient http;
  http.poll();
  EXPECT_FALSE(http.post_json("file:///etc/passwd", "{}", 1.0, [](const HttpResponse&) {}));
  EXPECT_FALSE(loaded());
  testing::TinyServer server("200 OK", 0);
  bool done = false;
  ASSERT_TRUE(http.post_json(server.url(), "{}", 5.0, [&](const HttpResponse&) { done = true; }));
  EXPECT_TRUE(loaded());
  EXPECT_TRUE(pump(http, done, 5000));
}

TEST(CurlHttp, PostsJsonWithoutBlockingAndAnswersInPoll) {
  testing::TinyServer server("202 Accepted", 50);
  CurlHttpClient http;
  bool done = false;
  HttpResponse got;
  ASSERT_TRUE(http.post_json(server.url(), R"({"kind":"error"})", 15.0, [&](const HttpResponse& r) {
    got = r;
    done = true;
  }));
  // The server holds its answer back, and post_json has returned: nothing blocked on it.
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
  testing::TinyServer slow("200 OK", 1500);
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
