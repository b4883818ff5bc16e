/*
 * Tests that log records reach registered hooks complete, from several threads, and without a hook
 * triggering itself. Each test adds a hook that writes to local variables and removes it by id
 * before they go out of scope.
 */
#include "platform/log.hpp"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace loamridge {
namespace {

// Silences the log for one scope. The destructor also runs when an ASSERT returns early. It sets
// the flag to false and does not restore an earlier value, so these must not be nested.
struct QuietLog {
  QuietLog() { Log::set_quiet(true); }
  ~QuietLog() { Log::set_quiet(false); }
};

TEST(Log, HooksSeeEveryRecordFromAnyThreadUntilRemoved) {
  QuietLog quiet;
  std::mutex m;
  std::vector<LogRecord> seen;
  const int id = Log::add_hook([&](const LogRecord& r) {
    // Workers may call the hook at the same time, and push_back needs the lock.
    std::lock_guard<std::mutex> lock(m);
    seen.push_back(r);
  });
  Log::warning("low on something");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 50; ++i) Log::error("from a worker");
    });
  for (auto& th : threads) th.join();
  Log::remove_hook(id);
  Log::error("after removal");
  // One warning plus 4 * 50 errors; the record after removal is missing.
  ASSERT_EQ(seen.size(), 201u);
  EXPECT_EQ(seen[0].level, LogLevel::warning);
  EXPECT_EQ(seen[0].code, "low on something");
  EXPECT_NE(seen[0].file.find("log_test.cpp"), std::string::npos);
  EXPECT_GT(seen[0].line, 0);
  EXPECT_FALSE(seen[0].function.empty());
  EXPECT_EQ(seen[1].level, LogLevel::error);
}

TEST(Log, AHookThatLogsDoesNotLoop) {
  QuietLog quiet;
  int calls = 0;
  const int id = Log::add_hook([&](const LogRecord&) {
    ++calls;
    // Calling the hook again for this record would recurse without end.
    Log::error("logged from inside the hook");
  });
  Log::error("first");
  Log::remove_hook(id);
  EXPECT_EQ(calls, 1);
}

TEST(Log, FullRecordsPassThroughWithBacktraces) {
  QuietLog quiet;
  LogRecord got;
  const int id = Log::add_hook([&](const LogRecord& r) { got = r; });
  LogRecord r;
  r.level = LogLevel::script_error;
  r.code = "bad index";
  r.rationale = "index 9 of 3";
  r.backtraces = {{{"start_up", "game/controller.cpp", 12}, {"main", "app/main.cpp", 3}}};
  Log::write(r);
  Log::remove_hook(id);
  EXPECT_EQ(got.level, LogLevel::script_error);
  EXPECT_EQ(got.rationale, "index 9 of 3");
  ASSERT_EQ(got.backtraces.size(), 1u);
  EXPECT_EQ(got.backtraces[0][1].line, 3);
}

}  // namespace
}  // namespace loamridge
