/*
 * Builds small node trees in memory and checks the order in which NodeTree calls their nodes, and
 * which ones it leaves out. A Probe writes one line per callback to a log owned by the test, then
 * runs an optional hook, so a test can free or remove a sibling in the middle of a frame. A test
 * adds its nodes under the root, clears the setup lines from the log, drives a step such as
 * process_frame, notify or draw, and compares the whole log. The drawing tests also read back a
 * RecordingCanvas or the canvas origin, and the last test checks the camera arithmetic without a
 * tree.
 */
#include "platform/node.hpp"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/camera.hpp"
#include "platform/recording_canvas.hpp"

namespace loamridge {
namespace {

// Records its callbacks into a shared log.
class Probe : public Node {
 public:
  Probe(std::string name, std::vector<std::string>& log) : Node(std::move(name)), _log(log) {}
  std::function<void(Probe&, double)> on_process;
  std::function<void(Probe&, Canvas&)> on_draw;

 protected:
  void enter_tree() override { _log.push_back("enter " + name()); }
  void ready() override { _log.push_back("ready " + name()); }
  void exit_tree() override { _log.push_back("exit " + name()); }
  void process(double dt) override {
    // Logged before the hook runs, so whatever the hook causes, such as "exit B", lands after this
    // node's own line.
    _log.push_back("process " + name());
    if (on_process) on_process(*this, dt);
  }
  void draw(Canvas& canvas) override {
    _log.push_back("draw " + name());
    if (on_draw) on_draw(*this, canvas);
  }
  void notification(AppNotification what) override {
    // The enumerator is logged as its number, so expected lines such as "note A 3" depend on the
    // order of AppNotification.
    _log.push_back("note " + name() + " " + std::to_string(static_cast<int>(what)));
  }

 private:
  std::vector<std::string>& _log;
};

TEST(NodeTree, EnterReadyAndExitOrder) {
  std::vector<std::string> log;  // outlives the tree, whose nodes log as they leave
  NodeTree tree;
  // The children join while P is still outside the tree, so nothing is logged until add_child
  // brings in the whole branch: enter runs parent first, ready runs children first.
  auto parent = std::make_unique<Probe>("P", log);
  parent->make_child<Probe>("A", log);
  parent->make_child<Probe>("B", log);
  Node* p = tree.root().add_child(std::move(parent));
  EXPECT_EQ(log, (std::vector<std::string>{"enter P", "enter A", "enter B", "ready A", "ready B", "ready P"}));
  log.clear();
  // remove_child hands ownership back, and holding it here keeps the branch alive so that it can
  // be added again below.
  auto detached = tree.root().remove_child(p);
  ASSERT_NE(detached, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"exit A", "exit B", "exit P"}));
  EXPECT_FALSE(detached->is_inside_tree());
  log.clear();
  tree.root().add_child(std::move(detached));  // ready runs only once per node
  EXPECT_EQ(log, (std::vector<std::string>{"enter P", "enter A", "enter B"}));
}

TEST(NodeTree, NamesPathsOrderAndMetadata) {
  NodeTree tree;
  auto* ui = tree.root().make_child<CanvasLayer>("Interface", 10);
  auto* hud = ui->make_child<Node>("HUD");
  auto* bag = ui->make_child<Node>("BagMenu");
  EXPECT_EQ(tree.root().get_node("Interface/BagMenu"), bag);
  EXPECT_EQ(tree.root().get_node("Interface/Nope"), nullptr);
  EXPECT_EQ(ui->find_child("HUD"), hud);
  // Moving the second child to index 0 pushes HUD from 0 to 1.
  ui->move_child(bag, 0);
  EXPECT_EQ(ui->child(0), bag);
  EXPECT_EQ(hud->index_in_parent(), 1);

  EXPECT_TRUE(tree.root().get_meta("agent_economy_audit_enabled").is_null());
  tree.root().set_meta("agent_economy_audit_enabled", true);
  EXPECT_TRUE(tree.root().get_meta("agent_economy_audit_enabled").get<bool>());
  tree.root().remove_meta("agent_economy_audit_enabled");
  EXPECT_FALSE(tree.root().has_meta("agent_economy_audit_enabled"));
}

TEST(NodeTree, QueueFreeWaitsForTheEndOfTheFrame) {
  std::vector<std::string> log;  // outlives the tree, whose nodes log as they leave
  NodeTree tree;
  auto* a = tree.root().make_child<Probe>("A", log);
  auto* b = tree.root().make_child<Probe>("B", log);
  // Watches B's life without prolonging it; the raw pointer b must not be used once the frame has
  // ended.
  std::weak_ptr<void> b_life = b->lifetime();
  log.clear();
  a->on_process = [&](Probe&, double) {
    b->queue_free();
    EXPECT_FALSE(b_life.expired());  // still alive while the frame runs
  };
  tree.process_frame(0.016);
  // B was queued before its turn: it is skipped, then removed.
  EXPECT_EQ(log, (std::vector<std::string>{"process A", "exit B"}));
  EXPECT_TRUE(b_life.expired());
  EXPECT_EQ(tree.root().child_count(), 1u);
}

TEST(NodeTree, NodeRemovedAndDestroyedDuringProcessIsNotCalled) {
  std::vector<std::string> log;  // outlives the tree, whose nodes log as they leave
  NodeTree tree;
  auto* a = tree.root().make_child<Probe>("A", log);
  auto* b = tree.root().make_child<Probe>("B", log);
  log.clear();
  // Unlike queue_free, this destroys B at once, while the frame is still walking the siblings, so
  // the walk must notice that B is gone before its turn comes.
  a->on_process = [&](Probe&, double) { tree.root().remove_child(b).reset(); };
  tree.process_frame(0.016);
  EXPECT_EQ(log, (std::vector<std::string>{"process A", "exit B"}));
}

TEST(NodeTree, PauseStopsPausableNodesOnly) {
  std::vector<std::string> log;  // outlives the tree, whose nodes log as they leave
  NodeTree tree;
  auto* keep = tree.root().make_child<Probe>("Keep", log);
  keep->set_process_mode(ProcessMode::always);
  // No mode is set on this child, yet it runs during the pause: it follows its parent's mode.
  keep->make_child<Probe>("KeepChild", log);
  tree.root().make_child<Probe>("Stop", log);
  tree.set_paused(true);
  log.clear();
  tree.process_frame(0.016);
  EXPECT_EQ(log, (std::vector<std::string>{"process Keep", "process KeepChild"}));
}

TEST(NodeTree, DeferredCallsFromManyThreadsRunOnceOnTheNextFrame) {
  NodeTree tree;
  std::atomic<int> pushed{0};
  // A plain int is enough, because the deferred calls run inside process_frame, after the pushing
  // threads have been joined.
  int ran = 0;
  const auto main_id = std::this_thread::get_id();
  bool all_on_main = true;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 250; ++i) {
        tree.call_deferred([&] {
          ++ran;
          all_on_main = all_on_main && std::this_thread::get_id() == main_id;
        });
        ++pushed;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(tree.deferred_pending(), 1000u);
  tree.process_frame(0.016);
  EXPECT_EQ(ran, 1000);
  EXPECT_TRUE(all_on_main);
  // A second frame shows that the first one emptied the queue.
  tree.process_frame(0.016);
  EXPECT_EQ(ran, 1000);
}

TEST(NodeTree, DeferredCallQueuedWhileDrainingWaitsAFrame) {
  NodeTree tree;
  int runs = 0;
  // Each run queues the function again, so a drain that also took new arrivals would never finish.
  // At one run per frame, two frames give 2.
  std::function<void()> again = [&] {
    ++runs;
    tree.call_deferred(again);
  };
  tree.call_deferred(again);
  tree.process_frame(0.016);
  tree.process_frame(0.016);
  EXPECT_EQ(runs, 2);
}

TEST(NodeTree, NotificationsReachEveryNodeAndTheSignal) {
  std::vector<std::string> log;  // outlives the tree, whose nodes log as they leave
  NodeTree tree;
  // make_child returns the new node, so B hangs under A and the notification has to travel down
  // two levels.
  tree.root().make_child<Probe>("A", log)->make_child<Probe>("B", log);
  std::vector<AppNotification> seen;
  tree.notified.connect([&](AppNotification n) { seen.push_back(n); });
  log.clear();
  tree.notify(AppNotification::focus_out);
  EXPECT_EQ(log, (std::vector<std::string>{"note A 3", "note B 3"}));
  EXPECT_EQ(seen, (std::vector<AppNotification>{AppNotification::focus_out}));
}

TEST(NodeTreeDraw, LayersZOrderVisibilityTintAndLights) {
  std::vector<std::string> log;  // outlives the tree, whose nodes log as they leave
  NodeTree tree;
  auto* world = tree.root().make_child<Probe>("World", log);
  auto* hero = tree.root().make_child<Probe>("Hero", log);
  hero->set_z_index(5);
  auto* prop = world->make_child<Probe>("Prop", log);
  // Prop is a child of World but is drawn after Hero, since 10 is above 5: z order is compared
  // across the layer, not within each parent.
  prop->set_z_index(10);
  tree.root().make_child<CanvasTint>("Daylight", Color(0.5f, 0.5f, 0.5f));
  auto* ui = tree.root().make_child<CanvasLayer>("Interface", 10);
  auto* hud = ui->make_child<Probe>("HUD", log);
  auto* hidden = ui->make_child<Probe>("Hidden", log);
  hidden->hide();
  auto* light = world->make_child<PointLight>("Lamp");
  light->texture = std::make_shared<Texture>(128, 128, "light");
  light->set_position({100, 50});

  RecordingCanvas canvas;
  hud->on_draw = [](Probe&, Canvas& c) { c.draw_rect({0, 0, 10, 10}, Color::white()); };
  prop->on_draw = [](Probe&, Canvas& c) { c.draw_rect({0, 0, 4, 4}, Color::white()); };
  log.clear();
  tree.draw(canvas);
  EXPECT_EQ(log, (std::vector<std::string>{"draw World", "draw Hero", "draw Prop", "draw HUD"}));
  // The pointers lead into canvas.records in drawing order, so rects[0] is Prop's and rects[1] is
  // HUD's.
  auto rects = canvas.of(DrawOp::rect);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0]->modulate, Color(0.5f, 0.5f, 0.5f));  // the world is tinted
  EXPECT_EQ(rects[1]->modulate, Color::white());          // the interface is not
  auto textures = canvas.of(DrawOp::texture);
  ASSERT_EQ(textures.size(), 1u);
  EXPECT_EQ(textures[0]->blend, BlendMode::add);
  EXPECT_EQ(textures[0]->modulate, Color::white());  // lights shine over the tint
  // The 128-pixel texture is centred on the lamp at (100, 50): 100 - 64 = 36 and 50 - 64 = -14.
  EXPECT_EQ(textures[0]->screen_rect(), Rect2(36, -14, 128, 128));
  // The light is drawn after everything else of its layer, before the interface.
  EXPECT_LT(textures[0] - &canvas.records[0], rects[1] - &canvas.records[0]);
}

TEST(NodeTreeDraw, CameraMovesLayerZeroByWholePixels) {
  std::vector<std::string> log;
  NodeTree tree;
  // Fixes the view at 200 by 100, so its middle is (100, 50) whatever the real output size.
  tree.set_viewport_size_override({200, 100});
  auto* hero = tree.root().make_child<Probe>("Hero", log);
  hero->set_position({300, 400});
  auto* cam = hero->make_child<Camera2D>("Cam");
  cam->set_limits({0, 0, 1000, 1000});
  cam->make_current();
  auto* ui = tree.root().make_child<CanvasLayer>("UI", 10);
  auto* hud = ui->make_child<Probe>("HUD", log);
  Vec2 hero_origin, hud_origin;
  hero->on_draw = [&](Probe&, Canvas& c) { hero_origin = c.origin(); };
  hud->on_draw = [&](Probe&, Canvas& c) { hud_origin = c.origin(); };
  RecordingCanvas canvas;
  tree.draw(canvas);
  EXPECT_EQ(hero_origin, Vec2(100, 50));  // the followed hero sits mid-screen
  EXPECT_EQ(hud_origin, Vec2(0, 0));
  // Between pixels the view still moves by whole pixels.
  hero->set_position({300.4, 400.6});
  // Half the view minus the hero's position is (-200.4, -350.6), which rounds to the nearest whole
  // pixel.
  EXPECT_EQ(cam->view_translation({200, 100}), Vec2(-200, -351));
}

TEST(Camera, LimitsAndOffset) {
  const Rect2 map{0, 0, 640, 480};
  const Vec2 view{320, 240};
  // Half the view is (160, 120), so the centre may range over x 160 to 480 and y 120 to 360; this
  // point is inside and stays as it is.
  EXPECT_EQ(camera_view_center({300, 200}, map, {}, view), Vec2(300, 200));
  EXPECT_EQ(camera_view_center({10, 10}, map, {}, view), Vec2(160, 120));
  EXPECT_EQ(camera_view_center({630, 470}, map, {}, view), Vec2(480, 360));
  // The offset is added after the clamp, (160 - 20, 120 - 8), so it can push the view past the
  // map's edge.
  EXPECT_EQ(camera_view_center({10, 10}, map, {-20, -8}, view), Vec2(140, 112));
  // A map smaller than the view is centred in it.
  EXPECT_EQ(camera_view_center({10, 10}, {0, 0, 100, 80}, {}, view), Vec2(50, 40));
  Camera2D cam;
  cam.set_offset({2.6, -1.4});
  EXPECT_EQ(cam.offset(), Vec2(3, -1));
}

}  // namespace
}  // namespace loamridge
