#include "ui/shop_menu.hpp"

#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/recording_canvas.hpp"
#include "platform/storage.hpp"
#include "record/content_db.hpp"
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
  ASSERT_FALSE(s.last_transaction_events.empty());
  rig.key(Key::enter);
  EXPECT_EQ(s.notice(), "nothing is available in this section.");
  EXPECT_EQ(rig.events.back(), "denied");
  EXPECT_TRUE(s.last_transaction_events.empty());  // no refusal keeps the last sale's events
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

// A small vendor of our own: stock in a batch, an upgrade owned but buyable again, one owned once
// only and one behind a flag. Smith rows belong to "anvil" alone, so this vendor shows none.
TEST(ShopMenuTest, AFixtureVendorListsOwnedUpgradesAndEachActivationReachesItsRule) {
  ContentDb content;
  content.data["items"] = {{"items", {{{"id", "radish_seed"}, {"name", "Radish Seeds"}, {"category", "seed"}}}}};
  content.data["shops"] = {
      {"vendors",
       {{{"id", "stall"},
         {"name", "Stall"},
         {"buysCategories", {"crop"}},
         {"stock", {{{"item", "radish_seed"}, {"price", 20}, {"qty", 5}}}},
         {"upgrades",
          {{{"id", "cart"}, {"name", "Cart"}, {"price", 30}},
           {{"id", "barn"}, {"name", "Barn"}, {"price", 40}, {"once", true}},
           {{"id", "shed"}, {"name", "Shed"}, {"price", 10}, {"requiresFlag", "shed_plans"}}}},
         {"toolUpgrades", {{"tools", {"hoe"}}}},
         {"services", {{{"id", "crack"}, {"name", "Crack a geode"}, {"price", 25}}}}}}}};
  GameState game(content, std::make_shared<MemoryStorage>());
  game.data = {{"day", 1},       {"season", "spring"}, {"run", {{"time_min", 600}}},
               {"gold", 100},    {"inventory", Json::array()},
               {"upgrades", {{"cart", true}, {"barn", true}, {"shed", false}}}};
  FakeHost host;
  NodeTree tree(host);
  tree.set_viewport_size_override({960, 540});
  auto* shop = tree.root().make_child<ShopMenu>();
  shop->configure(&game, &content);
  std::vector<std::string> events;
  shop->transaction.connect([&](const std::string& m) { events.push_back(m); });
  shop->denied.connect([&] { events.push_back("denied"); });
  shop->open("stall");
  auto labels = [&] {
    std::vector<std::string> out;
    for (const auto& r : shop->rows()) out.push_back(r.kind + ":" + r.id + ":" + r.label);
    return out;
  };
  EXPECT_EQ(labels(), (std::vector<std::string>{"stock:radish_seed:Radish Seeds · 20g · ×5", "upgrade:cart:Cart · OWNED",
                                                "upgrade:barn:Barn · OWNED", "upgrade:shed:Shed · 10g"}));
  RecordingCanvas canvas;
  tree.draw(canvas);
  EXPECT_TRUE(canvas.drew_text("cart · owned"));

  auto key = [&](Key k) {
    auto e = InputEvent::key_event(k, true);
    tree.dispatch_input(e);
  };
  auto activate_row = [&](int row) {
    for (int i = 0; i < 8 && shop->selected() != row; ++i) key(shop->selected() < row ? Key::down : Key::up);
    ASSERT_EQ(shop->selected(), row);
    events.clear();
    key(Key::enter);
  };
  activate_row(0);  // one batch of five for 20
  EXPECT_EQ(events, (std::vector<std::string>{"Transaction complete."}));
  EXPECT_EQ(game.count_item("radish_seed"), 5);
  EXPECT_EQ(game.data["gold"], 80);
  ASSERT_EQ(shop->last_transaction_events.size(), 1u);
  EXPECT_EQ(shop->last_transaction_events[0]["type"], "buy");

  activate_row(1);  // owned, but not once only: the rules sell it again
  EXPECT_EQ(events, (std::vector<std::string>{"Transaction complete."}));
  EXPECT_EQ(game.data["gold"], 50);
  EXPECT_EQ(shop->last_transaction_events, Json::array({{{"type", "upgrade"}, {"id", "cart"}, {"cost", 30}}}));

  struct Refusal {
    int row;
    std::int64_t gold;
    bool flag;
    const char* notice;
  };
  const Refusal refusals[] = {
      {2, 50, false, "You already own that upgrade."},
      {3, 50, false, "That project is still locked."},
      {3, 5, true, "Not enough gold."},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.notice);
    game.data["gold"] = r.gold;
    game.data["flags"]["shed_plans"] = r.flag;
    const Json before = game.data;
    activate_row(r.row);
    EXPECT_EQ(events, (std::vector<std::string>{"denied"}));
    EXPECT_EQ(shop->notice(), r.notice);
    EXPECT_TRUE(shop->last_transaction_events.empty());
    EXPECT_EQ(game.data, before);
  }
  game.data["gold"] = 10;
  activate_row(3);
  EXPECT_EQ(events, (std::vector<std::string>{"Transaction complete."}));
  EXPECT_EQ(shop->rows()[3].label, "Shed · OWNED");
  EXPECT_EQ(game.data["gold"], 0);
}

// Every code with a wording of its own, and the fallback for any other.
TEST(ShopMenuTest, EveryRefusalCodeHasItsNotice) {
  ShopRig rig;
  struct Case {
    const char* code;
    std::string notice;
  };
  const Case cases[] = {
      {"no_gold", "Not enough gold."},
      {"no_item", "You do not have that item."},
      {"no_geode", "Bring Anvil a geode."},
      {"no_bars", "That upgrade needs the listed metal bars."},
      {"already_upgrading", "A tool is already at the smithy."},
      {"already_owned", "You already own that upgrade."},
      {"maxed", "That tool is fully upgraded."},
      {"no_upgrade", "That project is still locked."},
      {"wrong_category", "This vendor does not buy that item."},
      {"bad_quantity", "Choose a positive quantity."},
      {"inventory_full", "Make room in the backpack \xe2\x80\x94 or see Biscuit about a bigger one."},
      {"no_vendor", "No Vendor"},
      {"closed", "Closed"},
      {"out_of_season", "Out Of Season"},
      {"not_stocked", "Not Stocked"},
      {"bad_tool", "Bad Tool"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(shop_refusal_text(*rig.game, c.code), c.notice);
  }
  // The bag-full wording follows the record: with the backpack there is no bigger one to buy.
  rig.game->data["upgrades"]["backpack"] = true;
  EXPECT_EQ(shop_refusal_text(*rig.game, "inventory_full"), "Make room in the backpack first.");
}

// Content of the wrong kind never throws: a name that is not text shows the id, a price that is
// not a number shows 0.
TEST(ShopMenuTest, ContentOfTheWrongKindFallsBackToTheIdAndZero) {
  ContentDb content;
  content.data["items"] = {{"items",
                            {{{"id", "apple"}, {"name", 12}, {"category", "crop"}, {"sellPrice", "lots"}},
                             {{"id", "rock"}, {"name", "Rock"}, {"category", "crop"}, {"sellPrice", 4}},
                             {{"id", "plum"}, {"name", {"Plum"}}, {"category", "crop"}},
                             {{"id", "pear"}, {"category", "crop"}, {"sellPrice", nullptr}}}}};
  content.data["shops"] = {{"vendors",
                            {{{"id", "stall"},
                              {"name", "Stall"},
                              {"buysCategories", {"crop"}},
                              {"stock",
                               {{{"item", "apple"}, {"price", "cheap"}},
                                {{"item", "rock"}, {"price", 5}, {"qty", 3}},
                                {{"item", "plum"}, {"price", nullptr}, {"qty", "many"}},
                                {{"item", "pear"}}}},
                              {"upgrades", {{{"id", "cart"}, {"name", "Cart"}, {"price", {{"gold", 9}}}}}}}}}};
  GameState game(content, std::make_shared<MemoryStorage>());
  game.data = {{"day", 1}, {"season", "spring"}, {"run", {{"time_min", 600}}}, {"gold", 50},
               {"inventory", {{{"id", "apple"}, {"qty", 2}}, {{"id", "rock"}, {"qty", 3}}, {{"id", "plum"}, {"qty", 1}},
                              {{"id", "pear"}, {"qty", 1}}}}};
  struct Case {
    int mode;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {0, {"apple · 0g", "Rock · 5g · ×3", "plum · 0g", "pear · 0g", "Cart · 0g"}},
      {1,
       {"apple ×2 · sell one for 0g", "Rock ×3 · sell one for 4g", "plum ×1 · sell one for 0g",
        "pear ×1 · sell one for 0g"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    std::vector<std::string> labels;
    for (const ShopRow& row : shop_rows(game, content, "stall", c.mode)) labels.push_back(row.label);
    EXPECT_EQ(labels, c.labels);
  }
  NodeTree tree;
  tree.set_viewport_size_override({960, 540});
  auto* shop = tree.root().make_child<ShopMenu>();
  shop->configure(&game, &content);
  shop->open("stall");
  RecordingCanvas canvas;
  tree.draw(canvas);
  EXPECT_TRUE(canvas.drew_text("apple · 0g"));
  EXPECT_TRUE(canvas.drew_text("STALL"));
}

// Tiny windows never give a negative width or height, so nothing draws inverted and hit tests
// on the clamped rectangles are empty.
TEST(ShopMenuTest, GeometryIsNeverNegativeOnTinyWindows) {
  for (const Vec2 size : {Vec2{10, 10}, Vec2{27, 23}, Vec2{53, 150}, Vec2{200, 120}}) {
    SCOPED_TRACE(::testing::Message() << size.x << "x" << size.y);
    ShopRig rig;
    rig.tree.set_viewport_size_override(size);
    ShopMenu& s = *rig.shop;
    s.open("biscuit");
    EXPECT_EQ(s.shown_rows(), 1);
    std::vector<Rect2> rects = {s.panel_rect(), s.close_rect(), s.mode_rect(0), s.mode_rect(1), s.page_rect(-1),
                                s.page_rect(1), s.row_rect(0)};
    for (const PointerRegion& r : s.pointer_regions()) rects.push_back(r.rect);
    for (const PointerRegion& r : s.pixel_evidence_claims()) rects.push_back(r.rect);
    for (const Rect2& r : rects) {
      EXPECT_GE(r.w, 0);
      EXPECT_GE(r.h, 0);
    }
    if (size.x <= 54) {
      EXPECT_FALSE(s.row_rect(0).contains({27, 90}));
    }
    RecordingCanvas canvas(size);
    rig.tree.draw(canvas);
    for (const DrawRecord& r : canvas.records) {
      EXPECT_GE(r.rect.w, 0);
      EXPECT_GE(r.rect.h, 0);
    }
  }
}

// A stall of our own with as many rows as a test needs: `plans` upgrades to BUY, and the
// bag's crop stacks to SELL.
struct StallRig {
  explicit StallRig(int plans, Json bag = Json::array()) {
    Json upgrades = Json::array();
    for (int i = 0; i < plans; ++i) {
      upgrades.push_back({{"id", "plan_" + std::to_string(i)}, {"name", "Plan " + std::to_string(i)}, {"price", 10}});
    }
    content.data["items"] = {{"items",
                              {{{"id", "radish"}, {"name", "Radish"}, {"category", "crop"}, {"sellPrice", 30}},
                               {{"id", "melon"}, {"name", "Melon"}, {"category", "crop"}, {"sellPrice", 90}},
                               {{"id", "leek"}, {"name", "Leek"}, {"category", "crop"}, {"sellPrice", 20}},
                               {{"id", "beet"}, {"name", "Beet"}, {"category", "crop"}, {"sellPrice", 40}}}}};
    content.data["shops"] = {
        {"vendors", {{{"id", "stall"}, {"name", "Stall"}, {"buysCategories", {"crop"}}, {"upgrades", upgrades}}}}};
    game = std::make_unique<GameState>(content, std::make_shared<MemoryStorage>());
    game->data = {{"day", 1},      {"season", "spring"}, {"run", {{"time_min", 600}}},
                  {"gold", 1000},  {"inventory", std::move(bag)}, {"upgrades", Json::object()}};
    shop = tree.root().make_child<ShopMenu>();
    shop->configure(game.get(), &content);
  }
  void key(Key k) {
    auto e = InputEvent::key_event(k, true);
    tree.dispatch_input(e);
  }
  void tap(Vec2 at) {
    auto e = InputEvent::touch_event(0, true, at);
    tree.dispatch_input(e);
  }
  std::vector<std::string> shown_labels() {
    RecordingCanvas canvas(tree.viewport_size());
    tree.draw(canvas);
    std::vector<std::string> out;
    for (const auto* r : canvas.of(DrawOp::text)) {
      if (r->style.size == 14 && r->rect.y >= 88 && r->text != "▲" && r->text != "▼") out.push_back(r->text);
    }
    return out;
  }
  ContentDb content;
  std::unique_ptr<GameState> game;
  FakeHost host;
  NodeTree tree{host};
  ShopMenu* shop = nullptr;
};

// Shown rows are max(1, (height − 151) ÷ 25) at every height, and a page steps by one less,
// at least 1, never past the last full page.
TEST(ShopMenuTest, ShownRowsAndPageStepsFollowTheWindowHeight) {
  struct Case {
    double height;
    int rows;
    int shown;
    int first_page;   // the scroll after one page down
    int second_page;  // and after another
  };
  const Case cases[] = {
      {100, 40, 1, 1, 2},           // shorter than the rule allows: one row all the same
      {176, 40, 1, 1, 2},           // one row: a page is one row
      {200, 40, 1, 1, 2},
      {201, 40, 2, 1, 2},           // two rows: still one
      {151 + 25 * 4 - 1, 40, 3, 2, 4},
      {151 + 25 * 4, 40, 4, 3, 6},
      {360, 40, 8, 7, 14},
      {540, 40, 15, 14, 25},        // the second page stops at the last full page
      {720, 40, 22, 18, 18},        // 40 − 22: less than a page left
      {1280, 40, 45, 0, 0},         // every row shown: nothing to page
      {540, 15, 15, 0, 0},
      {540, 16, 15, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "height " << c.height << ", " << c.rows << " rows");
    StallRig rig(c.rows);
    rig.tree.set_viewport_size_override({960, c.height});
    rig.shop->open("stall");
    ASSERT_EQ(rig.shop->rows().size(), static_cast<std::size_t>(c.rows));
    EXPECT_EQ(rig.shop->shown_rows(), c.shown);
    const int visible = std::min(c.shown, c.rows);
    std::vector<std::string> first;
    for (int i = 0; i < visible; ++i) first.push_back("plan " + std::to_string(i) + " · 10g");
    EXPECT_EQ(rig.shown_labels(), first);
    EXPECT_EQ(rig.shop->pointer_regions().size(), 5u + visible);
    const Rect2 down = rig.shop->page_rect(1);
    for (const int expected : {c.first_page, c.second_page}) {
      rig.tap(down.center());
      EXPECT_EQ(rig.shop->scroll(), expected);
      EXPECT_EQ(rig.shop->selected(), expected);  // the first shown row
      EXPECT_EQ(rig.shown_labels().front(), "plan " + std::to_string(expected) + " · 10g");
    }
    rig.tap(rig.shop->page_rect(-1).center());
    EXPECT_EQ(rig.shop->scroll(), std::max(0, c.second_page - std::max(1, c.shown - 1)));
  }
}

// Where the page buttons run over the SELL tab on a narrow window, the tab wins, as it comes
// first in the regions; a rectangle's right and bottom edges lie outside it.
TEST(ShopMenuTest, TabsComeBeforeThePageButtonsWhereTheyOverlap) {
  StallRig rig(40);
  rig.tree.set_viewport_size_override({320, 151 + 25 * 4});
  ShopMenu& s = *rig.shop;
  s.open("stall");
  ASSERT_TRUE(s.page_rect(-1).intersects(s.mode_rect(1)));  // 178..226 under 154..274
  ASSERT_TRUE(s.page_rect(1).intersects(s.mode_rect(1)));   // 232..280
  const auto regions = s.pointer_regions();
  std::vector<std::string> order;
  for (std::size_t i = 0; i < 5; ++i) order.push_back(regions[i].id);
  EXPECT_EQ(order, (std::vector<std::string>{"close", "mode:0", "mode:1", "page:-1", "page:1"}));
  struct Case {
    Vec2 at;
    const char* element;
  };
  const Case cases[] = {
      {{200, 70}, "mode:1"},    // over "▲"
      {{250, 70}, "mode:1"},    // over "▼"
      {{273.9, 87.9}, "mode:1"},
      {{274, 70}, "page:1"},    // the tab's right edge
      {{279.9, 57}, "page:1"},
      {{280, 57}, ""},          // the button's right edge
      {{150, 70}, ""},          // between the tabs
      {{28, 57}, "mode:0"},     // a top-left corner is inside
      {{60, 88}, "row:0"},      // the tab's bottom edge is the first row's top
      {{200, 88}, "row:0"},
      {{200, 56.9}, ""},
      {{300, 50}, ""},          // the close box's bottom edge
      {{299.9, 49.9}, "close"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.at.x << "," << c.at.y);
    EXPECT_EQ(s.pointer_element_at(c.at), c.element);
  }
  // A tap where a page button lies under SELL switches the mode and pages nothing.
  rig.key(Key::down);
  rig.tap({200, 70});
  EXPECT_EQ(s.mode, 1);
  EXPECT_EQ(s.scroll(), 0);
  rig.tap({28, 60});
  EXPECT_EQ(s.mode, 0);
  rig.tap({277, 70});  // clear of the tab: a page down
  EXPECT_EQ(s.mode, 0);
  EXPECT_EQ(s.scroll(), 3);
}

// Selling one unit at a time from a SELL list of several rows: the selection stays on its
// index while that row is there, moves up to the new last row when the last one goes, and the
// scroll follows, as at every rebuild.
TEST(ShopMenuTest, SellingClampsTheSelectionAmongSeveralRows) {
  const Json bag = {{{"id", "radish"}, {"qty", 1}},
                    {{"id", "melon"}, {"qty", 1}, {"quality", "gold"}},
                    {{"id", "melon"}, {"qty", 2}},
                    {{"id", "leek"}, {"qty", 1}}};
  struct Case {
    int select;
    std::vector<std::string> rows_after;  // item ids of the rows after one sale
    int selected_after;
    int scroll_after;
  };
  const Case cases[] = {
      {3, {"radish", "melon", "melon"}, 2, 1},  // the last row goes: up to the new last
      {1, {"radish", "melon", "leek"}, 1, 0},   // a middle row goes: the next row moves under it
      {2, {"radish", "melon", "melon", "leek"}, 2, 1},  // one of two: the row stays
      {0, {"melon", "melon", "leek"}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.select);
    StallRig rig(0, bag);
    rig.tree.set_viewport_size_override({960, 201});  // two rows shown
    ShopMenu& s = *rig.shop;
    std::vector<std::string> signals;
    s.transaction.connect([&](const std::string&) { signals.push_back("transaction"); });
    s.denied.connect([&] { signals.push_back("denied"); });
    s.open("stall");
    rig.key(Key::e);
    ASSERT_EQ(s.rows().size(), 4u);
    for (int i = 0; i < c.select; ++i) rig.key(Key::down);
    ASSERT_EQ(s.selected(), c.select);
    const std::int64_t gold = rig.game->data["gold"].get<std::int64_t>();
    rig.key(Key::enter);
    EXPECT_EQ(signals, (std::vector<std::string>{"transaction"}));
    EXPECT_GT(rig.game->data["gold"].get<std::int64_t>(), gold);
    std::vector<std::string> ids;
    for (const ShopRow& row : s.rows()) ids.push_back(row.id);
    EXPECT_EQ(ids, c.rows_after);
    EXPECT_EQ(s.selected(), c.selected_after);
    EXPECT_EQ(s.scroll(), c.scroll_after);
    // What is drawn and hit matches: the selected row is among the shown ones.
    const auto regions = s.pointer_regions();
    ASSERT_EQ(regions.size(), 7u);
    EXPECT_EQ(regions[5].id, "row:" + std::to_string(c.scroll_after));
    EXPECT_EQ(rig.shown_labels().size(), 2u);
    // The next confirm sells from the row now selected.
    const std::string next = s.rows()[static_cast<std::size_t>(s.selected())].id;
    const std::int64_t count = rig.game->count_item(next);
    rig.key(Key::enter);
    EXPECT_EQ(rig.game->count_item(next), count - 1);
  }
}

}  // namespace
}  // namespace loamridge
