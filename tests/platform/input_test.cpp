/*
 * Follows an input event from key to action to node. InputMap translates keys into action names,
 * InputState remembers which keys are down, and NodeTree hands an event to its hooks and then to
 * its nodes until one of them handles it. The dispatch tests use a small logging node, so the
 * order of delivery can be compared as a list of names.
 */
#include "platform/input.hpp"

#include <gtest/gtest.h>

#include "platform/node.hpp"

namespace loamridge {
namespace {

TEST(InputMap, DefaultKeysMatchTheKeysThePlayerIsTold) {
  const InputMap map;
  struct Case {
    Key key;
    const char* action;
  };
  const Case cases[] = {
      {Key::c, "use"},         {Key::space, "use"},      {Key::x, "interact"},   {Key::q, "sniff"},
      {Key::escape, "cancel"}, {Key::enter, "confirm"},  {Key::num_1, "slot_1"}, {Key::num_5, "slot_5"},
      {Key::up, "move_up"},    {Key::w, "move_up"},      {Key::a, "move_left"},  {Key::right, "move_right"},
      {Key::s, "move_down"},   {Key::b, "bag"},          {Key::j, "journal"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(map.is_action_pressed(InputEvent::key_event(c.key, true), c.action)) << key_name(c.key);
  }
  // Keys the screens read as themselves stay free of every action.
  for (Key free_key : {Key::r, Key::e}) {
    // Trying every action name means that a new default binding on R or E fails here.
    for (const auto& name : InputMap::action_names())
      EXPECT_FALSE(map.event_is_action(InputEvent::key_event(free_key, true), name)) << name;
  }
  EXPECT_EQ(InputMap::action_names().size(), 16u);
  for (std::size_t i = 0; i < InputActions::SLOTS.size(); ++i)
    EXPECT_TRUE(map.has_action(InputActions::SLOTS[i]));
}

// Only keys and named actions count as discrete. Mouse buttons, the wheel and touches do not, and
// neither do repeats from a held key or releases.
TEST(InputActions, DiscretePressIsAFreshKeyPressOrAPressedAction) {
  struct Case {
    InputEvent event;
    bool discrete;
  };
  const Case cases[] = {
      {InputEvent::key_event(Key::c, true), true},
      {InputEvent::key_event(Key::c, true, /*echo=*/true), false},
      {InputEvent::key_event(Key::c, false), false},
      {InputEvent::action_event("use", true), true},
      {InputEvent::action_event("use", false), false},
      {InputEvent::mouse_button_event(MouseButton::left, true, {1, 1}), false},
      {InputEvent::touch_event(0, true, {1, 1}), false},
      {InputEvent::mouse_button_event(MouseButton::wheel_down, true, {1, 1}), false},
  };
  for (const auto& c : cases) EXPECT_EQ(InputActions::is_discrete_press(c.event), c.discrete);
}

TEST(InputMap, EchoesAndReleasesAreNotPresses) {
  const InputMap map;
  EXPECT_FALSE(map.is_action_pressed(InputEvent::key_event(Key::space, true, true), "use"));
  // A repeat counts as a press only when the caller asks for it.
  EXPECT_TRUE(map.is_action_pressed(InputEvent::key_event(Key::space, true, true), "use", /*allow_echo=*/true));
  EXPECT_FALSE(map.is_action_pressed(InputEvent::key_event(Key::space, false), "use"));
  EXPECT_TRUE(map.is_action_released(InputEvent::key_event(Key::space, false), "use"));
  // An action event carries the action name itself, so it matches without a key binding, and only
  // for that name.
  EXPECT_TRUE(map.is_action_pressed(InputEvent::action_event("sniff"), "sniff"));
  EXPECT_FALSE(map.is_action_pressed(InputEvent::action_event("sniff"), "use"));
}

TEST(InputMap, RebindingAddsWithoutDuplicates) {
  InputMap map = InputMap::empty();
  // The empty map has no default keys, so C no longer means "use".
  EXPECT_FALSE(map.is_action_pressed(InputEvent::key_event(Key::c, true), "use"));
  map.bind("journal", Key::r);
  map.bind("journal", Key::r);
  // Binding the same key twice leaves one entry, and an unknown action gives an empty list instead
  // of an error.
  EXPECT_EQ(map.keys_for("journal").size(), 1u);
  EXPECT_TRUE(map.is_action_pressed(InputEvent::key_event(Key::r, true), "journal"));
  EXPECT_TRUE(map.keys_for("no_such_action").empty());
}

TEST(InputState, HeldKeysMakeAUnitLengthDiagonal) {
  const InputMap map;
  InputState state;
  auto vec = [&] { return state.vector(map, "move_left", "move_right", "move_up", "move_down"); };
  state.feed(InputEvent::key_event(Key::up, true));
  state.feed(InputEvent::key_event(Key::d, true));
  // Right and up add to (1, -1), as y grows downwards. Its length is about 1.4142, so scaling to
  // length 1 gives 0.7071 on each axis and diagonal movement is no faster than straight.
  EXPECT_NEAR(vec().x, 0.7071, 1e-4);
  EXPECT_NEAR(vec().y, -0.7071, 1e-4);
  EXPECT_NEAR(vec().length(), 1.0, 1e-9);
  // Both keys of one action: releasing one keeps it held.
  state.feed(InputEvent::key_event(Key::right, true));
  state.feed(InputEvent::key_event(Key::d, false));
  // D and the right arrow both mean move_right, and the arrow is still down, so the state has to
  // follow keys and not just actions.
  EXPECT_TRUE(state.is_action_held(map, "move_right"));
  // Opposite keys cancel.
  state.feed(InputEvent::key_event(Key::left, true));
  // Only x cancels, since the up key is still held; release_all then clears that as well.
  EXPECT_DOUBLE_EQ(vec().x, 0.0);
  state.release_all();
  EXPECT_EQ(vec(), Vec2{});
}

// A node that records what reaches it and can consume it.
class Catcher : public Node {
 public:
  // The log is kept by reference and shared between nodes, so that one list shows the order across
  // the whole tree.
  Catcher(std::string name, std::vector<std::string>& log, bool consume)
      : Node(std::move(name)), _log(log), _consume(consume) {}

 protected:
  void input(InputEvent& event) override {
    // Logging comes before consuming, so a node that stops the event still shows up in the log.
    _log.push_back(name());
    if (_consume) event.set_handled();
  }

 private:
  std::vector<std::string>& _log;
  bool _consume;
};

TEST(InputDispatch, HookFirstThenTopmostDrawnNodeFirst) {
  std::vector<std::string> log;  // outlives the tree, whose nodes log as they leave
  NodeTree tree;
  auto* world_body = tree.root().make_child<Catcher>("body", log, false);
  auto* ui = tree.root().make_child<CanvasLayer>("Interface", 10);
  ui->make_child<Catcher>("hud", log, false);
  ui->make_child<Catcher>("title", log, false);
  (void)world_body;
  tree.add_input_hook([&](InputEvent&) { log.push_back("hook"); });
  auto e = InputEvent::key_event(Key::x, true);
  tree.dispatch_input(e);
  // The layer at 10 is drawn above the body, so its nodes come first. Within it, title was added
  // after hud and lies on top, so it gets the event earlier.
  EXPECT_EQ(log, (std::vector<std::string>{"hook", "title", "hud", "body"}));
}

TEST(InputDispatch, HandledEventStopsAndHeldStateStillUpdates) {
  std::vector<std::string> log;  // outlives the tree, whose nodes log as they leave
  NodeTree tree;
  tree.root().make_child<Catcher>("body", log, false);
  auto* ui = tree.root().make_child<CanvasLayer>("Interface", 10);
  ui->make_child<Catcher>("bag", log, true);
  auto e = InputEvent::key_event(Key::left, true);
  tree.dispatch_input(e);
  EXPECT_EQ(log, (std::vector<std::string>{"bag"}));
  // The held state is updated even though the bag consumed the event. Otherwise a key pressed over
  // an open screen would be unknown to later movement.
  EXPECT_TRUE(tree.is_action_held("move_left"));

  log.clear();
  tree.add_input_hook([&](InputEvent& ev) {
    log.push_back("hook");
    ev.set_handled();
  });
  auto e2 = InputEvent::key_event(Key::c, true);
  tree.dispatch_input(e2);
  // A hook that handles the event keeps it from every node, so not even the bag is reached.
  EXPECT_EQ(log, (std::vector<std::string>{"hook"}));
}

}  // namespace
}  // namespace loamridge
