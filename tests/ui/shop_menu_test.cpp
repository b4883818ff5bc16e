#include "ui/shop_menu.hpp"

#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/recording_canvas.hpp"
#include "platform/storage.hpp"
#include "record/game_state.hpp"
#include "sim/mine.hpp"
#include "support/content_check.hpp"
#include "ui/palette.hpp"

namespace loamridge {
namespace {

struct ShopRig {
  ShopRig() : content(testing::shipped_content()) {
    game = std::make_unique<GameState>(content, std::make_shared<MemoryStorage>());
    game->new_game("Pippo", 11);
    game->data["season"] = "spring";
    game->data["run"]["time_min"] = 600;
    game->data["gold"] = 500;
    tree.set_viewport_size_override({960, 540});
    shop = tree.root().make_child<ShopMenu>();
    shop->configure(game.get(), &content);
    shop->transaction.connect([&](const std::string& m) { events.push_back("transaction:" + m); });
    shop->denied.connect([&] { events.push_back("denied"); });
  }
  void key(Key k) {
    auto e = InputEvent::key_event(k, true);
    tree.dispatch_input(e);
    EXPECT_TRUE(e.handled);
  }
  std::vector<std::string> labels() {
    std::vector<std::string> out;
    for (const auto& r : shop->rows()) out.push_back(r.label);
    return out;
  }
  FakeHost host;
  NodeTree tree{host};
  const ContentDb& content;
  std::unique_ptr<GameState> game;
  ShopMenu* shop = nullptr;
  std::vector<std::string> events;
};

TEST(ShopMenuTest, TheStoreSellsSeedsInSpringAndBuysCrops) {
  ShopRig rig;
  ShopMenu& s = *rig.shop;
  s.open("biscuit");
  ASSERT_FALSE(s.rows().empty());
  EXPECT_EQ(s.rows()[0].kind, "stock");
  EXPECT_EQ(s.rows()[0].id, "seed_pawsnip");
  EXPECT_EQ(rig.labels()[0].substr(rig.labels()[0].size() - 7), " · 20g");
  const std::int64_t seeds = rig.game->count_item("seed_pawsnip");
  rig.key(Key::enter);
  EXPECT_EQ(rig.events, (std::vector<std::string>{"transaction:Transaction complete."}));
  EXPECT_EQ(rig.game->data["gold"], 480);
  EXPECT_EQ(rig.game->count_item("seed_pawsnip"), seeds + 1);
  EXPECT_FALSE(s.last_transaction_events.empty());

  rig.game->data["inventory"].push_back({{"id", "pawsnip"}, {"qty", 1}, {"quality", "normal"}});
  rig.key(Key::e);
  EXPECT_EQ(s.mode, 1);
  ASSERT_EQ(s.rows().size(), 1u);
  EXPECT_EQ(s.rows()[0].item["qty"], 1);
  const auto gold = rig.game->data["gold"].get<std::int64_t>();
  rig.key(Key::enter);  // the last unit: the row goes
  EXPECT_GT(rig.game->data["gold"].get<std::int64_t>(), gold);
  EXPECT_TRUE(s.rows().empty());
  EXPECT_EQ(s.selected(), 0);
  rig.key(Key::enter);
  EXPECT_EQ(s.notice(), "nothing is available in this section.");
  EXPECT_EQ(rig.events.back(), "denied");
  RecordingCanvas canvas;
  rig.tree.draw(canvas);
  EXPECT_TRUE(canvas.drew_text("nothing available."));
  EXPECT_TRUE(canvas.drew_text("BISCUIT'S STORE"));
  rig.key(Key::escape);
  EXPECT_FALSE(s.visible());
}

TEST(ShopMenuTest, RefusalsAreWordedAndModeKeysResetEvenWithoutAChange) {
  ShopRig rig;
  ShopMenu& s = *rig.shop;
  rig.game->data["gold"] = 0;
  s.open("biscuit");
  rig.key(Key::down);
  rig.key(Key::enter);
  EXPECT_EQ(s.notice(), "Not enough gold.");
  EXPECT_EQ(rig.events, (std::vector<std::string>{"denied"}));
  rig.key(Key::q);  // BUY again: the notice and selection reset
  EXPECT_EQ(s.mode, 0);
  EXPECT_EQ(s.notice(), "");
  EXPECT_EQ(s.selected(), 0);
  EXPECT_EQ(shop_refusal_text(*rig.game, "out_of_season"), "Out Of Season");
  EXPECT_EQ(normalize_voice_text(shop_refusal_text(*rig.game, "out_of_season")), "out of season");
  EXPECT_EQ(shop_refusal_text(*rig.game, "inventory_full"), rig.game->bag_full_message());
  EXPECT_EQ(shop_refusal_text(*rig.game, "maxed"), "That tool is fully upgraded.");
}

TEST(ShopMenuTest, TheSmithListsToolsAndAServiceAtWhatCrackingCosts) {
  ShopRig rig;
  ShopMenu& s = *rig.shop;
  rig.game->data["tool_tiers"]["pick"] = 3;
  s.open("anvil");
  std::vector<std::string> tools;
  for (const auto& r : s.rows()) {
    if (r.kind == "tool") tools.push_back(r.label);
    if (r.kind == "service") {
      EXPECT_EQ(r.label, "Crack a geode · 25g");
    }
  }
  EXPECT_EQ(tools, (std::vector<std::string>{"Hoe upgrade · Copper", "Can upgrade · Copper", "Axe upgrade · Copper",
                                             "Pick upgrade · Max"}));
  // Every smith service costs what cracking a geode charges.
  rig.game->data["gold"] = 100;
  for (const Json& service : rig.content.vendor("anvil")["services"]) {
    rig.game->data["inventory"].push_back({{"id", "geode"}, {"qty", 1}});
    const auto before = rig.game->data["gold"].get<std::int64_t>();
    ASSERT_TRUE(Mine::crack_geode(*rig.game).ok());
    EXPECT_EQ(before - rig.game->data["gold"].get<std::int64_t>(), service["price"].get<std::int64_t>());
  }
}

TEST(ShopMenuTest, GeometryRegionsPagesAndTheRowPaintSwitch) {
  ShopRig rig;
  ShopMenu& s = *rig.shop;
  rig.tree.set_viewport_size_override({960, 151 + 25 * 4});
  s.open("biscuit");
  EXPECT_EQ(s.shown_rows(), 4);
  EXPECT_EQ(s.close_rect(), Rect2(898, 18, 42, 32));
  EXPECT_EQ(s.page_rect(-1), Rect2(818, 57, 48, 31));
  EXPECT_EQ(s.row_rect(2), Rect2(27, 138, 906, 23));
  const auto regions = s.pointer_regions();
  ASSERT_EQ(regions.size(), 9u);
  EXPECT_EQ(regions[5].id, "row:0");
  auto tap = InputEvent::touch_event(0, true, s.page_rect(1).center());
  rig.tree.dispatch_input(tap);
  EXPECT_EQ(s.scroll(), 3);
  EXPECT_EQ(s.selected(), 3);
  EXPECT_EQ(s.pointer_element_at({-1, 5}), "");
  EXPECT_EQ(s.pointer_element_at(s.mode_rect(1).center()), "mode:1");
  EXPECT_EQ(s.pixel_evidence_claims()[1].rect, Rect2(27, 88, 906, 23 + 75));

  rig.host.env[std::string(ShopMenu::ROW_PAINT_SWITCH)] = "1";
  RecordingCanvas canvas;
  rig.tree.draw(canvas);
  EXPECT_FALSE(canvas.drew_text(normalize_voice_text(s.rows()[3].label)));
  bool highlight = false;
  for (const auto* r : canvas.of(DrawOp::rect_outline)) highlight |= r->color == Palette::ACCENT && r->rect == s.row_rect(0);
  EXPECT_TRUE(highlight);
  rig.host.env.clear();
  canvas.clear();
  rig.tree.draw(canvas);
  EXPECT_TRUE(canvas.drew_text(normalize_voice_text(s.rows()[3].label)));
}

}  // namespace
}  // namespace loamridge
