// The five screens together in one node tree over the shipped content, wired the way the game
// wires them: the title with a save, the bag pinning and eating, the store at 10:00 in spring,
// a list chosen by keys and by a tap, and the touch layer walking a hero with haptics on a phone.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/node.hpp"
#include "platform/system.hpp"
#include "record/game_state.hpp"
#include "sim/energy.hpp"
#include "support/game_fixture.hpp"
#include "ui/bag_menu.hpp"
#include "ui/feedback.hpp"
#include "ui/mobile_controls.hpp"
#include "ui/selection_menu.hpp"
#include "ui/shop_menu.hpp"
#include "ui/title_screen.hpp"
#include "world/hero.hpp"

namespace loamridge {
namespace {

using testing::shipped_content;

TEST(ScreensScenario, TitleBagStoreListAndTouchThroughTheRealModules) {
  std::int64_t now = 5000;
  set_monotonic_source([&] { return now; });
  testing::FarmRig rig;
  GameState& game = rig.game;
  FakeHost host;
  host.mobile = true;
  NodeTree tree(host);
  tree.set_viewport_size_override({960, 540});
  auto* layer = tree.root().make_child<CanvasLayer>("Interface", 10);
  auto* hero = tree.root().make_child<HeroNode>();
  hero->set_world(&rig.world);
  hero->set_spawn(rig.world.start_position());
  auto* touch = layer->make_child<MobileControls>();
  auto* bag = layer->make_child<BagMenu>();
  auto* shop = layer->make_child<ShopMenu>();
  auto* list = layer->make_child<SelectionMenu>();
  auto* title = layer->make_child<TitleScreen>();
  std::vector<std::string> seen;
  const auto key = [&](Key k) {
    auto e = InputEvent::key_event(k, true);
    tree.dispatch_input(e);
    auto up = InputEvent::key_event(k, false);
    tree.dispatch_input(up);
  };
  const auto tap = [&](Vec2 p) {
    for (const bool down : {true, false}) {
      auto e = InputEvent::touch_event(0, down, p);
      tree.dispatch_input(e);
    }
  };

  // The title with a save: NEW FARM asks twice, then CONTINUE.
  title->continue_requested.connect([&] { seen.push_back("continue"); });
  title->new_game_requested.connect([&] { seen.push_back("new"); });
  title->open(true);
  key(Key::down);
  key(Key::enter);
  EXPECT_TRUE(seen.empty()) << "the first press only asks";
  key(Key::enter);
  EXPECT_EQ(seen, (std::vector<std::string>{"new"}));
  title->open(true);
  key(Key::enter);
  EXPECT_EQ(seen.back(), "continue");
  title->close();

  // The bag: pin a pawsnip to slot 5, then eat one through the game's own rules.
  game.data["energy"] = 20;
  game.data["inventory"].push_back({{"id", "pawsnip"}, {"qty", 2}});
  const int pawsnip = static_cast<int>(json::get_arr(game.data, "inventory").size()) - 1;
  bag->configure(&game, &shipped_content());
  bag->favourite_requested.connect([&](int f, int i) { game.assign_favourite(f, i); });
  bag->item_used.connect([&](int i) {
    const Json stack = game.data["inventory"][static_cast<std::size_t>(i)];
    EXPECT_TRUE(Energy::eat(game, json::get_str(stack, "id"), json::at(stack, "quality"), json::at(stack, "src_crop")).ok());
  });
  bag->closed.connect([&] { seen.push_back("bag closed"); });
  bag->open(pawsnip, 4);
  key(Key::enter);  // pins to the target favourite
  EXPECT_EQ(game.favourite_inventory_index(4), pawsnip);
  key(Key::e);  // the raw E eats an edible stack and closes
  EXPECT_GT(json::get_num(game.data, "energy", 0), 20);
  EXPECT_EQ(game.count_item("pawsnip"), 1);
  EXPECT_FALSE(bag->visible());
  EXPECT_EQ(seen.back(), "bag closed");

  // The store in spring at 10:00: buy one packet of seeds, sell the pawsnip.
  game.data["season"] = "spring";
  game.data["run"]["time_min"] = 600;
  shop->configure(&game, &shipped_content());
  shop->open("biscuit");
  const auto gold = [&] { return json::get_int(game.data, "gold", 0); };
  const std::int64_t purse = gold();
  const std::int64_t seeds = game.count_item("seed_pawsnip");
  ASSERT_FALSE(shop->rows().empty());
  ASSERT_EQ(shop->rows()[0].id, "seed_pawsnip");
  key(Key::enter);
  EXPECT_EQ(game.count_item("seed_pawsnip"), seeds + 1);
  EXPECT_LT(gold(), purse);
  const std::int64_t after_buy = gold();
  key(Key::e);
  ASSERT_EQ(shop->mode, 1);
  int row = -1;
  for (std::size_t i = 0; i < shop->rows().size(); ++i)
    if (json::get_str(shop->rows()[i].item, "id") == "pawsnip") row = static_cast<int>(i);
  ASSERT_GE(row, 0);
  for (int i = 0; i < row; ++i) key(Key::down);
  key(Key::enter);
  EXPECT_EQ(game.count_item("pawsnip"), 0);
  EXPECT_GT(gold(), after_buy);
  key(Key::escape);
  EXPECT_FALSE(shop->visible());

  // A list: the second row by keys, the third by a tap; it stays open until closed.
  std::vector<std::string> picked;
  list->chosen.connect([&](const SelectionRow& r) { picked.push_back(json::get_str(r, "id")); });
  list->open("SHIPPING BIN", Json::array({{{"label", "Ship wood"}, {"id", "wood"}},
                                          {{"label", "Ship stone"}, {"id", "stone"}},
                                          {{"label", "Ship jam"}, {"id", "jam"}}}));
  key(Key::down);
  key(Key::enter);
  auto press = InputEvent::mouse_button_event(MouseButton::left, true, list->row_rect(2).center());
  tree.dispatch_input(press);
  EXPECT_EQ(picked, (std::vector<std::string>{"stone", "jam"}));
  EXPECT_TRUE(list->visible());
  list->close();

  // The touch layer: its verbs, a slot, and the stick walking the hero.
  touch->tool_pressed.connect([&] { seen.push_back("USE"); });
  touch->interact_pressed.connect([&] { seen.push_back("TALK"); });
  touch->bag_pressed.connect([&] { seen.push_back("BAG"); });
  touch->menu_pressed.connect([&] { seen.push_back("BOOK"); });
  touch->slot_pressed.connect([&](int s) { seen.push_back("slot " + std::to_string(s)); });
  seen.clear();
  tap(touch->use_center());
  tap(touch->talk_center());
  tap(touch->bag_rect().center());
  tap(touch->book_rect().center());
  tap(touch->drawn_slot_rect(3).center());
  EXPECT_EQ(seen, (std::vector<std::string>{"USE", "TALK", "BAG", "BOOK", "slot 3"}));
  const double x0 = hero->body.position.x;
  const Vec2 anchor{100, 450};
  auto down = InputEvent::touch_event(1, true, anchor);
  tree.dispatch_input(down);
  auto drag = InputEvent::touch_drag_event(1, anchor + Vec2{50, 0});
  tree.dispatch_input(drag);
  for (int i = 0; i < 30; ++i) {
    hero->set_touch_vector(touch->movement);
    tree.process_frame(1.0 / 60);
  }
  EXPECT_GT(hero->body.position.x, x0 + 10);

  // Haptics as feedback's target on a phone: a success, then a deny's two ticks.
  touch->pulse_success();
  now += 100;
  touch->pulse_deny();
  now += 20;
  tree.process_frame(0.02);
  ASSERT_EQ(host.vibrations.size(), 3u);
  EXPECT_EQ(host.vibrations[0].duration_ms, Feel::HAPTIC_SUCCESS_MS);
  EXPECT_EQ(host.vibrations[1].duration_ms, Feel::HAPTIC_DENY_MS);
  EXPECT_EQ(host.vibrations[2].duration_ms, Feel::HAPTIC_DENY_MS);
  set_monotonic_source(nullptr);
}

}  // namespace
}  // namespace loamridge
