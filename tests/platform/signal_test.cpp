/*
 * Checks what Signal guarantees when handlers change things while emit is still running:
 * disconnecting, connecting, emitting again or destroying the signal itself. Handlers write to
 * local variables, and the tests compare the order or number of calls after one or more emits.
 */
#include "platform/signal.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace loamridge {
namespace {

TEST(Signal, DeliversInConnectionOrderWithArguments) {
  Signal<int, const std::string&> s;
  std::vector<std::string> got;
  s.connect([&](int n, const std::string& t) { got.push_back("a" + std::to_string(n) + t); });
  s.connect([&](int n, const std::string& t) { got.push_back("b" + std::to_string(n) + t); });
  s.emit(3, "x");
  EXPECT_EQ(got, (std::vector<std::string>{"a3x", "b3x"}));
}

TEST(Signal, HandlerDisconnectingItselfAndALaterOneDuringEmit) {
  Signal<> s;
  std::vector<int> got;
  // Declared before the handlers so that the first one can capture third, which is assigned only
  // later.
  Connection first, second, third;
  first = s.connect([&] {
    got.push_back(1);
    first.disconnect();
    third.disconnect();
  });
  second = s.connect([&] { got.push_back(2); });
  third = s.connect([&] { got.push_back(3); });
  s.emit();
  s.emit();
  // The first emit gives 1 and 2, since third is cut off before its turn; the second gives only 2.
  EXPECT_EQ(got, (std::vector<int>{1, 2, 2}));
  EXPECT_FALSE(first.connected());
  EXPECT_TRUE(second.connected());
  EXPECT_EQ(s.connection_count(), 1u);
}

TEST(Signal, ConnectionMadeDuringEmitWaitsForTheNextEmit) {
  Signal<> s;
  int late = 0;
  bool added = false;
  s.connect([&] {
    if (!added) {
      added = true;
      s.connect([&] { ++late; });
    }
  });
  s.emit();
  EXPECT_EQ(late, 0);
  s.emit();
  EXPECT_EQ(late, 1);
}

TEST(Signal, ReentrantEmitRunsNestedHandlersInOrder) {
  Signal<int> s;
  std::vector<int> got;
  s.connect([&](int depth) {
    got.push_back(depth * 10 + 1);
    // The nested emit runs both handlers before the outer one goes on: 1, 11, 21, then 22, 12, 2
    // on the way back.
    if (depth < 2) s.emit(depth + 1);
  });
  s.connect([&](int depth) { got.push_back(depth * 10 + 2); });
  s.emit(0);
  EXPECT_EQ(got, (std::vector<int>{1, 11, 21, 22, 12, 2}));
}

TEST(Signal, HandlerMayDestroyTheSignalsOwner) {
  struct Screen {
    Signal<> closed;
  };
  auto screen = std::make_unique<Screen>();
  int after = 0;
  // This destroys the signal while its emit is still on the stack, so emit must cope with losing
  // it between handlers.
  screen->closed.connect([&] { screen.reset(); });
  screen->closed.connect([&] { ++after; });  // its signal is gone: it no longer runs
  screen->closed.emit();
  EXPECT_EQ(screen, nullptr);
  EXPECT_EQ(after, 0);
}

TEST(Signal, ScopedConnectionAndDisconnectAfterTheSignalIsGone) {
  int calls = 0;
  Connection loose;
  {
    Signal<> s;
    {
      ScopedConnection scoped = s.connect([&] { ++calls; });
      s.emit();
    }
    s.emit();
    loose = s.connect([&] { ++calls; });
  }
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(loose.connected());
  loose.disconnect();  // harmless
}

}  // namespace
}  // namespace loamridge
