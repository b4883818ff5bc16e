/*
 * Drives the hero node inside a node tree on a fake host: input events go in through the tree, and
 * the tests read back the signals, the sprite and the feet. NodeRig builds that setup and writes
 * the signals it listens to into one text log, so a single comparison covers their kind, value and
 * order. Pictures come from memory and every lookup is counted, which shows whether the node asks
 * again for something it has already looked up.
 */
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/assets.hpp"
#include "platform/host.hpp"
#include "platform/input.hpp"
#include "platform/node.hpp"
#include "world/hero.hpp"

namespace loamridge {
namespace {

// Pictures in memory, counting how often each name is asked for.
class CountingAssets : public MemoryAssetStore {
 public:
  // Keyed by the full path. A picture that does not exist gets an entry as well, so repeated
  // lookups of a miss can be caught.
  std::map<std::string, int> asked;
  std::shared_ptr<const Image> image(const std::string& path) override {
    ++asked[path];
    return MemoryAssetStore::image(path);
  }
  // Stored under the full path, but the image itself carries the short name, which is what the
  // tests compare through texture->name().
  void add(const std::string& name, int w, int h) { add_image("assets/art/" + name, std::make_shared<Image>(w, h, name)); }
};

struct NodeRig {
  FakeHost host;
  NodeTree tree{host};
  CountingAssets assets;
  // Owned by the tree; this is just a way to reach the node after it has been moved in.
  HeroNode* hero = nullptr;
  std::vector<std::string> log;

  // The handlers capture this rig's address, so a rig has to stay where it was built.
  NodeRig() {
    auto node = std::make_unique<HeroNode>();
    node->set_assets(&assets);
    hero = tree.root().add_child(std::move(node));
    hero->tool_requested.connect([this] { log.push_back("tool"); });
    hero->menu_requested.connect([this] { log.push_back("menu"); });
    hero->reset_requested.connect([this] { log.push_back("reset"); });
    hero->slot_requested.connect([this](int i) { log.push_back("slot " + std::to_string(i)); });
    hero->cycle_requested.connect([this](int d) { log.push_back("cycle " + std::to_string(d)); });
    hero->tool_animation_contact.connect([this](const std::string& k) { log.push_back("contact " + k); });
    hero->tool_animation_finished.connect([this](const std::string& k) { log.push_back("finished " + k); });
  }

  void press(Key key, bool pressed = true, bool echo = false) {
    InputEvent e = InputEvent::key_event(key, pressed, echo);
    tree.dispatch_input(e);
  }
};

TEST(HeroNodeTest, KeysBecomeSignalsThroughTheInputMap) {
  NodeRig rig;
  rig.tree.input_map().bind("journal", Key::r);
  rig.press(Key::c);
  rig.press(Key::c, true, true);  // an automatic repeat
  rig.press(Key::c, false);
  rig.press(Key::r);              // the journal's key too: the menu only
  // Slots count from zero in the signal, so key 4 reports slot 3.
  rig.press(Key::num_4);
  InputEvent wheel = InputEvent::mouse_button_event(MouseButton::wheel_down, true, {});
  rig.tree.dispatch_input(wheel);
  EXPECT_TRUE(wheel.handled);
  InputEvent act = InputEvent::action_event("use");
  rig.tree.dispatch_input(act);
  EXPECT_EQ(rig.log, (std::vector<std::string>{"tool", "menu", "slot 3", "cycle 1", "tool"}));

  rig.log.clear();
  // With the journal binding gone the same key reaches the reset, so the reset gives way to the
  // journal only while they share the key.
  rig.tree.input_map().clear("journal");
  rig.press(Key::r);
  EXPECT_EQ(rig.log, (std::vector<std::string>{"reset"}));
}

TEST(HeroNodeTest, HeldKeysWalkAtFixedStepsAndTheSpriteFollowsTheFeet) {
  NodeRig rig;
  rig.assets.add("char.player.S.0.png", 20, 30);
  rig.hero->set_spawn({100.0, 100.0});
  ASSERT_NE(rig.hero->sprite()->texture, nullptr);
  // The feet are the node's origin: a picture 20 wide starts 10 to their left. The bob is added
  // from the body, since the idle clock may have moved it.
  EXPECT_EQ(rig.hero->sprite()->position(), (Vec2{-10.0, -22.0 + rig.hero->body.render_offset().y}));

  rig.press(Key::right);
  rig.tree.process_frame(0.05);  // three steps of 1/60 s
  EXPECT_NEAR(rig.hero->position().x, 100.0 + 3 * WALK_SPEED / 60.0, 1e-9);
  // Draw order follows the y of the feet, still 100 after a walk to the right.
  EXPECT_EQ(rig.hero->z_index(), 100);
  EXPECT_EQ(rig.hero->body.facing, "E");
  // No "E" walk art: the "S" picture stays on screen and the miss is not asked again.
  EXPECT_EQ(rig.hero->sprite()->texture->name(), "char.player.S.0.png");
  rig.tree.process_frame(0.5);
  rig.tree.process_frame(0.5);
  // A count of 2 would mean that the node looks pictures up again while walking, found or missing.
  for (const auto& [path, n] : rig.assets.asked) EXPECT_EQ(n, 1) << path;
  rig.press(Key::right, false);
}

TEST(HeroNodeTest, ToolArtPlaysAndReturnsToTheWalkArt) {
  NodeRig rig;
  rig.assets.add("char.player.S.0.png", 20, 30);
  rig.assets.add("char.player.S.swing.0.png", 24, 30);
  rig.assets.add("char.player.S.swing.1.png", 24, 30);
  rig.assets.add("char.player.S.swing.2.png", 24, 30);
  rig.hero->set_spawn({100.0, 100.0});
  EXPECT_FALSE(rig.hero->play_tool_animation("pour", true));  // no pour art
  ASSERT_TRUE(rig.hero->play_tool_animation("swing", true));
  EXPECT_EQ(rig.hero->sprite()->texture->name(), "char.player.S.swing.0.png");
  std::vector<std::string> shown;
  // Sixteen steps are just enough to run past the end of the swing, so the last picture is the
  // standing one.
  for (int i = 0; i < 16; ++i) {
    rig.hero->physics_step(HeroNode::PHYSICS_STEP);
    const std::string name = rig.hero->sprite()->texture->name();
    if (shown.empty() || shown.back() != name) shown.push_back(name);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"char.player.S.swing.0.png", "char.player.S.swing.1.png",
                                             "char.player.S.swing.2.png", "char.player.S.0.png"}));
  EXPECT_EQ(rig.log, (std::vector<std::string>{"contact swing", "finished swing"}));
}

}  // namespace
}  // namespace loamridge
