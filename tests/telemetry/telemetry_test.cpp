// The error reporter's node over a fake host, storage and clock: what is captured, how it
// is throttled, what a body holds, the marker and the one request in flight.
#include "telemetry/telemetry.hpp"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/system.hpp"

namespace loamridge {
namespace {

// The tree owns the node and the node owns the storage, so `telemetry` and `storage` are only
// views that dangle once the tree is reset. `bodies` belongs to the rig and can still be read
// after that.
struct Rig {
  FakeHost host;
  // Milliseconds. Tests move this by hand and nothing else advances it, so throttling and uptime
  // do not depend on how fast the test runs.
  std::int64_t now = 5'000'000;
  MemoryStorage* storage = nullptr;
  std::unique_ptr<NodeTree> tree;
  Telemetry* telemetry = nullptr;
  std::vector<Json> bodies;

  // `before` runs on the storage before the node takes it over, so a marker planted there is
  // already present when the node joins the tree. The settings are also in place by then.
  explicit Rig(std::string endpoint = "https://reports.example.test/in", bool headless = false,
               std::function<void(MemoryStorage&)> before = {}) {
    Log::set_quiet(true);
    set_monotonic_source([this] { return now; });
    host.headless = headless;
    host.user_dir = "/home/pippo/.local/share/loamridge";
    host.settings["loamridge/telemetry/endpoint"] = std::move(endpoint);
    host.settings["application/config/version"] = "0.9.1";
    auto owned = std::make_unique<MemoryStorage>();
    storage = owned.get();
    if (before) before(*storage);
    tree = std::make_unique<NodeTree>(host);
    auto node = std::make_unique<Telemetry>(std::move(owned));
    telemetry = node.get();
    // Replaces the HTTP client with a parsed copy of each body. It is set before the node joins
    // the tree, so no body can slip past it.
    telemetry->sender_override = [this](const std::string& body) { bodies.push_back(Json::parse(body)); };
    tree->root().add_child(std::move(node));
  }
  ~Rig() {
    // The node goes first, while its clock and host still exist. The clock captures `this`, so it
    // must be cleared before the rig's memory is gone.
    tree.reset();
    set_monotonic_source({});
    Log::set_quiet(false);
  }
  void frame() { tree->process_frame(1.0 / 60.0); }
  // Frames until every built body went out; the override takes one a frame.
  void drain() {
    // This frame runs whatever queued() says, because errors just logged may not have become
    // bodies yet. The limit of 64 keeps a queue that never empties from hanging the test.
    frame();
    for (int i = 0; i < 64 && telemetry->queued() > 0; ++i) frame();
  }
  // Writes the record directly, with a fixed place instead of the caller's. Calls that differ only
  // in text share file and line, so a test decides itself whether two errors have the same
  // signature.
  void log_error(const std::string& text, LogLevel level = LogLevel::error, std::string file = "src/x.cpp",
                 int line = 10, std::string function = "run") {
    LogRecord r;
    r.level = level;
    r.code = text;
    r.file = std::move(file);
    r.line = line;
    r.function = std::move(function);
    Log::write(r);
  }
};

TEST(Telemetry, DisabledMeansNothingAtAll) {
  struct Case {
    const char* name;
    std::string endpoint;
    bool headless;
  };
  // Each row has one reason to be disabled. The headless row uses an endpoint that would otherwise
  // be accepted.
  const Case cases[] = {
      {"no endpoint", "", false},
      {"no display", "https://reports.example.test/in", true},
      {"plain http to another machine", "http://reports.example.test/in", false},
      {"another scheme", "ftp://reports.example.test/in", false},
  };
  for (const Case& c : cases) {
    // An enabled node would report this marker and overwrite it with its own version, so finding
    // "0.8" afterwards shows the disabled node left it alone.
    Rig rig(c.endpoint, c.headless, [](MemoryStorage& s) { s.put("session.open", "0.8"); });
    rig.log_error("boom");
    rig.frame();
    EXPECT_FALSE(rig.telemetry->enabled) << c.name;
    EXPECT_TRUE(rig.bodies.empty()) << c.name;
    EXPECT_EQ(rig.storage->peek("session.open"), "0.8") << c.name;  // an earlier marker stays
    // On an enabled node a pause removes the marker, so here it must survive.
    rig.tree->notify(AppNotification::paused);
    EXPECT_TRUE(rig.storage->has("session.open")) << c.name;
  }
}

TEST(Telemetry, EndpointsAreHttpsOrLoopback) {
  struct Case {
    const char* url;
    bool allowed;
  };
  // The scheme is matched without regard to case, and plain http passes for the whole 127.x.x.x
  // range, localhost and [::1]. Hosts that merely start with a loopback name are refused: in the
  // row with "user@", the real host is 127.0.0.1.example. A scheme with no host after it is
  // refused too.
  const Case cases[] = {
      {"https://reports.example.test/x", true}, {"HTTPS://r.example.test", true},
      {"http://127.0.0.1:8080/x", true},       {"http://127.9.9.9/x", true},
      {"http://localhost:9/x", true},          {"http://[::1]:9/x", true},
      {"http://128.0.0.1/x", false},           {"http://localhost.example.test/x", false},
      {"http://user@127.0.0.1.example/x", false}, {"https://", false},
      {"file:///etc/passwd", false},           {"127.0.0.1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Telemetry::endpoint_allowed(c.url), c.allowed) << c.url;
}

TEST(Telemetry, AReportCarriesItsKeysInOrder) {
  Rig rig;
  // The null scene must be left out of the context, not sent as null.
  rig.telemetry->context_provider = [] {
    return Json{{"area", "farm"}, {"day", 3}, {"timeMin", 615}, {"season", "spring"}, {"scene", nullptr}};
  };
  // 7'500 ms is reported as 7 whole seconds, rounded down.
  rig.now += 7'500;
  rig.log_error("save failed", LogLevel::error, "src/record/save.cpp", 42, "write_save");
  rig.frame();
  ASSERT_EQ(rig.bodies.size(), 1u);
  // Compared as text, so the order of the keys counts as well as their values.
  EXPECT_EQ(rig.bodies[0].dump(),
            "{\"kind\":\"error\",\"message\":\"save failed\",\"platform\":\"" + std::string(os_name()) +
                "\",\"version\":\"0.9.1\",\"engine\":\"veldt-" + std::string(PLATFORM_VERSION) +
                "\",\"count\":1,\"source\":\"src/record/save.cpp\",\"line\":42,\"stack\":\"at write_save "
                "(src/record/save.cpp:42)\",\"context\":{\"uptimeSec\":7,\"area\":\"farm\",\"day\":3,"
                "\"timeMin\":615,\"season\":\"spring\"}}");
}

TEST(Telemetry, ProvidersOnlyGiveTextAndWholeNumbers) {
  struct Case {
    const char* name;
    std::function<Json()> provider;
    std::string context;
  };
  // A bad value costs only its own key, and a bad provider costs only the provider's part: the
  // report still goes out with its uptime. Text is cut from 80 to 64 characters and secrets are
  // redacted. The last row throws an int, which a handler for std::exception alone would not
  // catch.
  const Case cases[] = {
      {"not a dictionary", [] { return Json::array({1, 2}); }, R"({"uptimeSec":0})"},
      {"wrong kinds", [] { return Json{{"area", 5}, {"day", "three"}, {"timeMin", 1.5}, {"season", true}}; },
       R"({"uptimeSec":0})"},
      {"long and private text", [] { return Json{{"area", std::string(80, 'm')}, {"scene", "token=abc"}}; },
       R"({"uptimeSec":0,"area":")" + std::string(64, 'm') + R"(","scene":"token=[redacted]"})"},
      {"throws", []() -> Json { throw 1; }, R"({"uptimeSec":0})"},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.telemetry->context_provider = c.provider;
    rig.log_error("x");
    rig.frame();
    ASSERT_EQ(rig.bodies.size(), 1u) << c.name;
    EXPECT_EQ(rig.bodies[0]["context"].dump(), c.context) << c.name;
  }
}

TEST(Telemetry, MessagesAreCappedCutAndPrefixed) {
  struct Case {
    const char* name;
    std::string code;
    LogLevel level;
    std::string message;
  };
  // The prefix counts towards the limit: "SCRIPT ERROR: " is 14 characters, so 498 of the 600
  // remain to make 512. At 3000 characters the text is replaced by a note of its length instead of
  // being cut. Blank text becomes a fixed message.
  const Case cases[] = {
      {"script error", std::string(600, 'a'), LogLevel::script_error, "SCRIPT ERROR: " + std::string(498, 'a')},
      {"shader error", "bad uniform", LogLevel::shader_error, "SHADER ERROR: bad uniform"},
      {"cut to 512", std::string(600, 'b'), LogLevel::error, std::string(512, 'b')},
      {"too long", std::string(3000, 'c'), LogLevel::error, "[message too long: 3000 chars]"},
      {"empty", "   ", LogLevel::error, "unknown error"},
      {"cut in code points", std::string(600, 'x') + "", LogLevel::error, std::string(512, 'x')},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.log_error(c.code, c.level);
    rig.frame();
    ASSERT_EQ(rig.bodies.size(), 1u) << c.name;
    EXPECT_EQ(rig.bodies[0]["message"], c.message) << c.name;
  }
  Rig rig;
  std::string accents;
  // Each é is two bytes, so the text is 1200 bytes but 600 code points. A cut at 512 bytes would
  // leave only 256 of them; the limit must count code points and never split one.
  for (int i = 0; i < 600; ++i) accents += "\xC3\xA9";
  rig.log_error(accents);
  rig.frame();
  ASSERT_EQ(rig.bodies.size(), 1u);
  EXPECT_EQ(code_point_count(rig.bodies[0]["message"].get<std::string>()), 512u);
}

TEST(Telemetry, StacksFileNamesAndFunctions) {
  Rig rig;
  // Without file, line or function the keys are absent from the body, not empty or zero.
  rig.log_error("no stack", LogLevel::error, "", 0, "");
  // The notes that replace an overlong path and function name also go into the stack line, so the
  // long text cannot get in that way.
  rig.log_error("long source", LogLevel::error, std::string(1100, 's'), 3, std::string(200, 'f'));
  LogRecord traced;
  traced.level = LogLevel::script_error;
  traced.code = "traced";
  // The three traces are joined in order and the empty one adds nothing. Each frame ends in a
  // newline here, unlike the single line built from the record's own place.
  traced.backtraces = {{{"a", "src/a.cpp", 1}, {"b", "src/b.cpp", 2}}, {}, {{"c", "src/c.cpp", 3}}};
  Log::write(traced);
  rig.drain();
  ASSERT_EQ(rig.bodies.size(), 3u);
  EXPECT_FALSE(rig.bodies[0].contains("stack"));
  EXPECT_FALSE(rig.bodies[0].contains("source"));
  EXPECT_FALSE(rig.bodies[0].contains("line"));
  EXPECT_EQ(rig.bodies[1]["source"], "[source too long: 1100 chars]");
  EXPECT_EQ(rig.bodies[1]["stack"], "at [function too long] ([source too long: 1100 chars]:3)");
  EXPECT_EQ(rig.bodies[2]["stack"], "at a (src/a.cpp:1)\nat b (src/b.cpp:2)\nat c (src/c.cpp:3)\n");
}

TEST(Telemetry, ThrottlesBySignatureAndBySession) {
  Rig rig;
  // The first call makes the report with count 1; the other 99 are held back and counted.
  for (int i = 0; i < 100; ++i) rig.log_error("again");
  rig.drain();
  ASSERT_EQ(rig.bodies.size(), 1u);
  EXPECT_EQ(rig.bodies[0]["count"], 1);
  // One millisecond short of the minute, so this one is held back as well.
  rig.now += 59'999;
  rig.log_error("again");
  rig.drain();
  EXPECT_EQ(rig.bodies.size(), 1u);
  rig.now += 1;  // exactly a minute after the report
  rig.log_error("again");
  rig.drain();
  ASSERT_EQ(rig.bodies.size(), 2u);
  // The count covers what happened since the last report: 99 held back at first, 1 at 59'999 ms
  // and this one make 101.
  EXPECT_EQ(rig.bodies[1]["count"], 101);

  // Signatures: the first 160 characters, the file and the line.
  const std::string head(160, 'h');
  // These two differ only after character 160, so they share a signature and give one body. The
  // next call repeats an old text on another line, which is a new signature, so the total goes
  // from 2 to 4.
  rig.log_error(head + "one");
  rig.log_error(head + "two");
  rig.log_error("again", LogLevel::error, "src/x.cpp", 11);
  rig.drain();
  EXPECT_EQ(rig.bodies.size(), 4u);

  // Four bodies are already out, so 8 of these 13 fit under the cap of 12 and the other 5 are
  // lost.
  for (int i = 0; i < 13; ++i) rig.log_error("distinct " + std::to_string(i));
  rig.drain();
  EXPECT_EQ(rig.bodies.size(), 12u);  // the session cap
  // Two minutes reopen the window for "again", but the session cap does not reset with time:
  // neither a known signature nor a new one gets through.
  rig.now += 120'000;
  rig.log_error("again");
  rig.log_error("new after the cap");
  rig.drain();
  EXPECT_EQ(rig.bodies.size(), 12u);
}

TEST(Telemetry, WarningsAndMessagesAreIgnored) {
  Rig rig;
  Log::warning("just a warning");
  Log::message("hello");
  rig.frame();
  // No marker was planted, so this also shows that a first start sends no watchdog report.
  EXPECT_TRUE(rig.bodies.empty());
}

TEST(Telemetry, ErrorsRaisedWhileBuildingAreDroppedButOtherThreadsAreNot) {
  Rig rig;
  // The provider runs while a body is being built. An error it logs on that thread is dropped,
  // otherwise a failing provider would make a new report out of every report.
  rig.telemetry->context_provider = [] {
    Log::error("inside the provider");
    std::thread other([] { Log::error("from another thread"); });
    // Joining here guarantees that the other thread logs during the build, not after it.
    other.join();
    return Json::object();
  };
  rig.log_error("first");
  rig.frame();
  // Building the second body calls the provider again, but its thread error has the same signature
  // and the clock has not moved, so no third body follows.
  rig.frame();
  ASSERT_EQ(rig.bodies.size(), 2u);
  EXPECT_EQ(rig.bodies[0]["message"], "first");
  EXPECT_EQ(rig.bodies[1]["message"], "from another thread");
}

TEST(Telemetry, MarkerFollowsTheForeground) {
  // The space and newline around the version are trimmed before it goes into the message.
  Rig rig("https://reports.example.test/in", false, [](MemoryStorage& s) { s.put("session.open", " 0.8.0\n"); });
  rig.frame();
  ASSERT_EQ(rig.bodies.size(), 1u);
  EXPECT_EQ(rig.bodies[0]["kind"], "watchdog");
  EXPECT_EQ(rig.bodies[0]["message"], "previous session ended without a clean shutdown \xE2\x80\x94 build 0.8.0");
  EXPECT_EQ(rig.bodies[0]["context"].dump(), R"({"uptimeSec":0})");
  EXPECT_FALSE(rig.bodies[0].contains("stack"));
  // Once the old marker is read, this session's own version takes its place.
  EXPECT_EQ(rig.storage->peek("session.open"), "0.9.1");

  struct Step {
    AppNotification what;
    bool present;
  };
  // The steps run in sequence on one node, each starting from the state the one before left.
  const Step steps[] = {{AppNotification::paused, false},      {AppNotification::resumed, true},
                        {AppNotification::focus_out, false},   {AppNotification::focus_in, true},
                        {AppNotification::close_request, false}};
  for (const Step& s : steps) {
    rig.tree->notify(s.what);
    EXPECT_EQ(rig.storage->has("session.open"), s.present) << static_cast<int>(s.what);
  }
  // The close request removed the marker, so it is put back first; otherwise the check after
  // leaving the tree would pass without proving anything.
  rig.tree->notify(AppNotification::focus_in);
  // Leaving the tree is a clean exit; the node (and the storage it owns) outlives the check.
  auto detached = rig.tree->root().remove_child(rig.telemetry);
  EXPECT_FALSE(rig.storage->has("session.open"));
}

TEST(Telemetry, AnUnreadableOrEmptyMarkerStillReportsTheDeadRun) {
  Rig rig("https://reports.example.test/in", false, [](MemoryStorage& s) {
    s.put("session.open", "");
  });
  rig.frame();
  ASSERT_EQ(rig.bodies.size(), 1u);
  EXPECT_EQ(rig.bodies[0]["message"], "previous session ended without a clean shutdown \xE2\x80\x94 build");
}

TEST(Telemetry, AFailedRemovalIsTriedAgain) {
  Rig rig;
  // The pause fails to delete the marker, and the node must not take it as gone. The next
  // notification that calls for removal has to try again, or a clean exit would be reported as a
  // crash.
  rig.storage->inject_on(MemoryStorage::Op::remove, "session.open", MemoryStorage::Fault::fail);
  rig.tree->notify(AppNotification::paused);
  EXPECT_TRUE(rig.storage->has("session.open"));
  rig.storage->clear_faults();
  rig.tree->notify(AppNotification::focus_out);
  EXPECT_FALSE(rig.storage->has("session.open"));
}

TEST(Telemetry, OneRequestInFlightAndFailuresAreLost) {
  Rig rig;
  // Without the override, bodies go through the host's HTTP client, which holds each request open
  // until the test completes it.
  rig.telemetry->sender_override = nullptr;
  rig.log_error("one");
  rig.log_error("two");
  rig.frame();
  ASSERT_EQ(rig.host.fake_http.sent.size(), 1u);
  EXPECT_EQ(rig.host.fake_http.sent[0].url, "https://reports.example.test/in");
  EXPECT_DOUBLE_EQ(rig.host.fake_http.sent[0].timeout_seconds, 15.0);
  EXPECT_TRUE(rig.telemetry->request_in_flight());
  rig.frame();
  rig.frame();
  EXPECT_EQ(rig.host.fake_http.sent.size(), 1u);  // the second waits while frames run
  // The failed body is not sent again: the next request carries "two", not another try at "one".
  HttpResponse failed;
  failed.error = "timed out";
  rig.host.fake_http.complete_next(failed);
  rig.frame();
  ASSERT_EQ(rig.host.fake_http.sent.size(), 2u);
  EXPECT_EQ(Json::parse(rig.host.fake_http.sent[1].body)["message"], "two");

  // A request that cannot start frees the slot at once.
  rig.host.fake_http.complete_next({});
  // "three" is refused at the start, so it ends up neither in flight nor back in the queue.
  rig.host.fake_http.refuse = true;
  rig.log_error("three");
  rig.frame();
  EXPECT_FALSE(rig.telemetry->request_in_flight());
  EXPECT_EQ(rig.telemetry->queued(), 0u);
}

TEST(Telemetry, ManyThreadsLoggingWhileTheMainThreadBuildsAndLeaves) {
  Rig rig;
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&stop, t] {
      // Four threads with seven texts each make 28 signatures, more than the cap of 12, so both
      // the throttle and the cap are used from several threads at once.
      for (int i = 0; !stop && i < 5000; ++i) Log::error("thread " + std::to_string(t) + " error " + std::to_string(i % 7));
    });
  for (int f = 0; f < 20; ++f) rig.frame();
  rig.tree.reset();  // removes the hook while they still log
  stop = true;
  // The threads use `stop` by reference, so they must finish before it goes out of scope.
  for (auto& th : threads) th.join();
  // How many bodies got out before the tree went depends on thread timing, so only the upper limit
  // is certain.
  EXPECT_LE(rig.bodies.size(), 12u);
}

}  // namespace
}  // namespace loamridge
