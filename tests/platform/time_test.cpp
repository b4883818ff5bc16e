/*
 * Drives timers, tweens and coroutine tasks by calling process_frame with chosen frame lengths, so
 * no test sleeps or depends on real time. The tree advances them all, and pause, time scale and
 * the life of an owner node decide whether they move. Sequencer combines them into one sequence
 * that waits on a tween, a timer and single frames. The last test swaps the monotonic clock's
 * source and puts it back.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/node.hpp"
#include "platform/system.hpp"
#include "platform/task.hpp"
#include "platform/tween.hpp"

namespace loamridge {
namespace {

// Steps the tree in fixed frames, like a fake clock.
void run(NodeTree& tree, double seconds, double frame = 1.0 / 60) {
  // The small margin stops rounding in the running sum from adding an extra frame.
  for (double t = 0; t < seconds - 1e-9; t += frame) tree.process_frame(frame);
}

TEST(Timer, FiresOnceAfterItsTime) {
  NodeTree tree;
  int fired = 0;
  auto handle = tree.create_timer(0.5, [&] { ++fired; });
  for (int i = 0; i < 4; ++i) tree.process_frame(0.1);
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(handle.active());
  EXPECT_NEAR(handle.time_left(), 0.1, 1e-9);
  // Taking 0.1 from 0.5 five times in doubles need not land exactly on zero, yet the fifth frame
  // must fire the timer.
  tree.process_frame(0.1);
  EXPECT_EQ(fired, 1);
  run(tree, 1.0);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(handle.active());
}

TEST(Timer, TimeBeforeItWasMadeDoesNotCount) {
  NodeTree tree;
  struct Starter : Node {
    int fired = 0;
    bool started = false;
    void process(double) override {
      if (started) return;
      started = true;
      tree()->create_timer(0.1, [this] { ++fired; });
    }
  };
  auto* s = tree.root().make_child<Starter>();
  tree.process_frame(0.1);  // made during this frame: its length is not taken from it
  EXPECT_EQ(s->fired, 0);
  tree.process_frame(0.1);
  EXPECT_EQ(s->fired, 1);
}

TEST(Timer, CancelledAndOwnerlessKinds) {
  NodeTree tree;
  int fired = 0;
  auto h = tree.create_timer(0.1, [&] { ++fired; });
  h.cancel();
  run(tree, 0.5);
  EXPECT_EQ(fired, 0);

  auto owner = std::make_unique<Node>("owner");
  Node* o = tree.root().add_child(std::move(owner));
  tree.create_timer(0.1, [&] { ++fired; }, o);
  // remove_child hands back ownership, and reset destroys the node at once.
  tree.root().remove_child(o).reset();  // the owner is gone: the timer dies with it
  run(tree, 0.5);
  EXPECT_EQ(fired, 0);
}

TEST(Timer, RealtimeKindIgnoresPauseAndTimeScale) {
  NodeTree tree;
  tree.set_paused(true);
  tree.set_time_scale(0.25);
  bool ordinary = false, realtime = false;
  tree.create_timer(0.012, [&] { ordinary = true; });
  tree.create_timer(0.012, [&] { realtime = true; }, nullptr, TimerOptions::realtime());
  tree.process_frame(0.013);
  EXPECT_TRUE(realtime);
  EXPECT_FALSE(ordinary);
  tree.set_paused(false);
  tree.process_frame(0.013);  // scaled to 3.25 ms
  EXPECT_FALSE(ordinary);
  // The ordinary timer got nothing while paused and 3.25 ms since; 40 ms at a quarter speed adds
  // 10 ms, and 13.25 ms passes its 12 ms.
  tree.process_frame(0.04);
  EXPECT_TRUE(ordinary);
}

TEST(Tween, AnimatesToTheEndAndFinishesOnce) {
  NodeTree tree;
  Node* owner = tree.root().make_child<Node>("Curtain");
  double opacity = -1;
  int finished = 0;
  auto tw = tree.create_tween(owner);
  tw->tween_value<double>([&](double v) { opacity = v; }, 0.0, 1.0, 0.28);
  tw->finished.connect([&] { ++finished; });
  tree.process_frame(0.14);
  EXPECT_NEAR(opacity, 0.5, 1e-9);
  // The total of 0.34 s overshoots the 0.28 s tween, and the value must still stop exactly at 1.
  tree.process_frame(0.2);
  EXPECT_DOUBLE_EQ(opacity, 1.0);
  EXPECT_EQ(finished, 1);
  tree.process_frame(0.2);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(tw->is_running());
}

TEST(Tween, ParallelTracksEasingAndColours) {
  NodeTree tree;
  Node* owner = tree.root().make_child<Node>("n");
  Vec2 pos;
  Color c = Color::black();
  auto tw = tree.create_tween(owner);
  tw->tween_value<Vec2>([&](Vec2 v) { pos = v; }, {0, 0}, {10, 20}, 1.0, Ease::in_quad);
  // Both tracks start together. This one ends at 0.5 s, but the tween runs on until the longer
  // track is done.
  tw->tween_value<Color>([&](Color v) { c = v; }, Color::black(), Color::white(), 0.5);
  tree.process_frame(0.5);
  EXPECT_NEAR(pos.x, 2.5, 1e-9);  // 0.5² × 10
  EXPECT_EQ(c, Color::white());
  EXPECT_TRUE(tw->is_running());
  tree.process_frame(0.5);
  EXPECT_EQ(pos, Vec2(10, 20));
  EXPECT_FALSE(tw->is_running());
}

TEST(Tween, DiesWithItsNodeWithoutFinishing) {
  NodeTree tree;
  Node* owner = tree.root().make_child<Node>("n");
  int steps = 0, finished = 0;
  auto tw = tree.create_tween(owner);
  tw->tween_value<double>([&](double) { ++steps; }, 0.0, 1.0, 1.0);
  tw->finished.connect([&] { ++finished; });
  tree.process_frame(0.1);
  owner->queue_free();
  tree.process_frame(0.1);  // still steps this frame; freed at its end
  // Read after the frame in which the node was freed, so that frame's step is included and any
  // later one would show.
  const int steps_before = steps;
  run(tree, 2.0);
  EXPECT_EQ(steps, steps_before);
  EXPECT_EQ(finished, 0);
  EXPECT_FALSE(tw->is_running());
}

TEST(Tween, KilledTweenStopsAndPausedTreeHoldsIt) {
  NodeTree tree;
  Node* owner = tree.root().make_child<Node>("n");
  double v = 0;
  auto tw = tree.create_tween(owner);
  tw->tween_value<double>([&](double x) { v = x; }, 0.0, 1.0, 1.0);
  tree.set_paused(true);
  tree.process_frame(0.5);
  EXPECT_DOUBLE_EQ(v, 0.0);
  tree.set_paused(false);
  tree.process_frame(0.5);
  EXPECT_DOUBLE_EQ(v, 0.5);
  tw->kill();
  tree.process_frame(0.5);
  EXPECT_DOUBLE_EQ(v, 0.5);
}

// The shape of the sleep transition: fade, hold, work in one frame, fade back.
class Sequencer : public Node {
 public:
  explicit Sequencer(std::vector<std::string>& log) : Node("main"), _log(log) {}
  double curtain = 0.0;
  Task task;

  // Runs as a coroutine: each co_await returns to the caller, and process_frame resumes it later.
  // With the fade, "dark" comes at about 0.28 s and "night" 0.52 s after it, at about 0.80 s.
  // Reduced motion replaces the fade with one frame of full curtain.
  Task sleep(bool reduced_motion) {
    NodeTree& t = *tree();
    _log.push_back("start");
    if (reduced_motion) {
      curtain = 1.0;
      co_await next_frame(t);
    } else {
      auto fade = t.create_tween(this);
      fade->tween_value<double>([this](double v) { curtain = v; }, 0.0, 1.0, 0.28);
      co_await until_finished(fade);
    }
    _log.push_back("dark");
    // Passing this as owner ties the wait to the node, so the code below, which uses its members,
    // doesn't run after the node is freed.
    co_await wait_seconds(t, 0.52, this);
    _log.push_back("night");
    curtain = 0.0;
    co_await next_frame(t);
    _log.push_back("awake");
  }

 private:
  std::vector<std::string>& _log;
};

TEST(Task, SleepSequenceReadsAsPlainCodeAndKeepsItsTimings) {
  std::vector<std::string> log;  // outlives the tree, whose nodes log as they leave
  NodeTree tree;
  auto* main = tree.root().make_child<Sequencer>(log);
  main->task = main->sleep(false);
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));  // returns at its first wait
  double t = 0;
  const double frame = 0.01;
  double dark_at = -1, night_at = -1;
  // The limit of 3 s ends the loop if the sequence hangs, and the done check below then fails.
  while (!main->task.done() && t < 3.0) {
    tree.process_frame(frame);
    t += frame;
    if (dark_at < 0 && log.back() == "dark") dark_at = t;
    if (night_at < 0 && log.back() == "night") night_at = t;
  }
  EXPECT_TRUE(main->task.done());
  EXPECT_NEAR(dark_at, 0.28, 0.011);
  // Each wait can end up to a frame late, so the first mark is allowed about one frame of 0.01 s
  // and this one, after two waits, about two.
  EXPECT_NEAR(night_at, 0.80, 0.021);
  EXPECT_EQ(log.back(), "awake");
}

TEST(Task, ReducedMotionWaitsOneFrameAndDestroyingTheTaskStopsIt) {
  std::vector<std::string> log;  // outlives the tree, whose nodes log as they leave
  NodeTree tree;
  auto* main = tree.root().make_child<Sequencer>(log);
  main->task = main->sleep(true);
  EXPECT_EQ(main->curtain, 1.0);
  tree.process_frame(0.016);
  EXPECT_EQ(log.back(), "dark");
  main->task.reset();  // e.g. the owner went away mid-sequence
  // These frames add up to 1.6 s, well past the 0.52 s hold, so a task that was still alive would
  // have logged "night".
  for (int i = 0; i < 100; ++i) tree.process_frame(0.016);
  EXPECT_EQ(log.back(), "dark");
}

TEST(Task, OwnerFreedMidWaitNeverResumes) {
  std::vector<std::string> log;  // outlives the tree, whose nodes log as they leave
  NodeTree tree;
  auto* main = tree.root().make_child<Sequencer>(log);
  auto task = main->sleep(false);  // the task outlives the node here
  // Stops inside the 0.28 s fade, so the task is waiting on a tween that belongs to the node.
  tree.process_frame(0.1);
  main->queue_free();
  for (int i = 0; i < 200; ++i) tree.process_frame(0.016);
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));
  // The tween dies without finishing, so the task stays suspended for good instead of resuming
  // with a dangling this.
  EXPECT_FALSE(task.done());
}

TEST(MonotonicClock, FakeSourceAndRealClockNeverGoBack) {
  const auto a = monotonic_ms();
  const auto b = monotonic_ms();
  // Two readings may fall in the same millisecond, so equal values are allowed.
  EXPECT_LE(a, b);
  std::int64_t fake = 5000;
  set_monotonic_source([&] { return fake; });
  EXPECT_EQ(monotonic_ms(), 5000);
  fake += 16;
  EXPECT_EQ(monotonic_ms(), 5016);
  // The source captures a local by reference, so it has to be removed before the test returns.
  set_monotonic_source({});
  EXPECT_GE(monotonic_ms(), b);
}

}  // namespace
}  // namespace loamridge
