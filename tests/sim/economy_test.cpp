/*
 * Tests the economy rules against a full game record: prices, the shipping bin, vendor hours and
 * stock, trading, and the upgrades for home and tools. The Economy functions are called without an
 * object; they read and change the JSON in game.data and take prices and timetables from the
 * content. A refused action returns an error code and must leave the record as it was, so many
 * tests compare game.data with a copy taken earlier. Shipped goods wait in shipped_today until the
 * night is settled into gold, and a handed-in tool waits in tool_pending until its nights have
 * passed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "sim/economy.hpp"
#include "village_fixture.hpp"

namespace loamridge {
namespace {

using testing::stack;

// Gives every test the same known start, an empty bag and 5000 gold, so the expected balances
// below can be worked out by hand from that sum.
class EconomyTest : public ::testing::Test {
 protected:
  EconomyTest() : content(testing::village_content()), game(content) {
    game.new_game("Pippo", 7);
    game.data["inventory"] = Json::array();
    game.data["gold"] = 5000;
    at(2, 600);  // a Tuesday morning, every vendor but the market open
  }
  // Day and minute are written straight into the record, so no time passes and no night is
  // processed on the way. Minutes count from midnight: 600 is ten in the morning.
  void at(std::int64_t day, std::int64_t time) {
    game.data["day"] = day;
    game.data["run"]["time_min"] = time;
  }
  // Relies on the village content placing its levels 100 xp apart, so level 4 is stored as 400 xp.
  void level(const char* skill, std::int64_t lvl) { game.data["skills"][skill]["xp"] = lvl * 100; }
  std::int64_t gold() const { return game.data["gold"].get<std::int64_t>(); }

  // Must stay declared before game: members are built in declaration order, and game is
  // constructed from content.
  ContentDb content;
  GameState game;
};

TEST_F(EconomyTest, SellPriceWithQualityAndCategoryBonuses) {
  struct Case {
    Json item;
    std::int64_t farming;
    std::int64_t price;
  };
  // The quality multiplier and the skill bonus combine, and an unknown quality such as sparkly
  // counts as plain. Jam accepts its crop under either key, src_crop or srcCrop, and falls back to
  // 50 when it has none. An item the content doesn't know is worth 0 instead of raising an error.
  const Case cases[] = {
      {stack("turnip", 1, "gold"), 2, 165},  // 100 x 1.5 x 1.1
      {stack("turnip", 1), 0, 100},
      {stack("turnip", 1, "normal"), 1, 100},
      {stack("turnip", 1, "silver"), 0, 125},
      {stack("turnip", 1, "sparkly"), 0, 100},
      // Partial rows replace each other in list order; the total row ends the walk once reached.
      {stack("turnip", 1), 4, 110},
      {stack("turnip", 1), 5, 120},
      {stack("turnip", 1), 6, 120},
      {stack("turnip", 1), 8, 125},
      {stack("turnip", 1), 10, 125},
      // Jam is priced from its crop and takes no crop bonus.
      {{{"id", "jam"}, {"src_crop", "turnip"}}, 8, 250},
      {{{"id", "jam"}, {"srcCrop", "pawsnip"}}, 0, 130},
      {{{"id", "jam"}}, 0, 50},
      {stack("no_such_thing", 1), 8, 0},
  };
  for (const auto& c : cases) {
    level("farming", c.farming);
    EXPECT_EQ(Economy::sell_price(game.data, content, c.item), c.price) << c.item.dump() << " at " << c.farming;
  }
  // Farming is still at level 8 from the last row above, so the berry's price is checked with both
  // skills raised.
  level("foraging", 1);
  EXPECT_EQ(Economy::sell_price(game.data, content, stack("berry", 1)), 45);
  EXPECT_EQ(Economy::category_of(content, "jam"), "jam");
  EXPECT_TRUE(Economy::category_of(content, "no_such_thing").is_null());
}

TEST_F(EconomyTest, ShippingGroupsByKindAndSettlesOvernight) {
  // The bag mixes two kinds of turnip with a seed and a tool, so the same bag serves both the
  // shipments that work and the refusals below.
  game.data["inventory"] = Json::array({stack("turnip", 5), stack("turnip", 2, "silver"), stack("seed_turnip", 3),
                                        stack("tool_hoe", 1)});
  ASSERT_FALSE(Economy::ship_item(game, "turnip", 2).has("error"));
  ASSERT_FALSE(Economy::ship_item(game, "turnip", 1, "silver").has("error"));
  const auto third = Economy::ship_item(game, "turnip", 1);
  // The event reports the quantity of this call, 1, and not the 3 plain turnips the bin now holds.
  // Missing quality and crop are written as null.
  EXPECT_EQ(third["events"], Json::parse(R"([{"type":"ship","id":"turnip","qty":1,"quality":null,"src_crop":null}])"));
  // Three plain turnips at 100 and one silver at 125 make 425, before anything is paid.
  EXPECT_EQ(Economy::shipped_total(game.data, content), 425);

  // After the shipments the bag holds two plain turnips and one silver. Asking for 9 must
  // therefore fail as a whole, without taking the three that are there.
  const Json before = game.data;
  for (const auto& [id, qty, code] : {std::tuple{"seed_turnip", 1, "notSellable"}, std::tuple{"tool_hoe", 1, "notSellable"},
                                      std::tuple{"turnip", 0, "bad_quantity"}, std::tuple{"turnip", 9, "no_item"}}) {
    EXPECT_EQ(Economy::ship_item(game, id, qty)["error"], code) << id;
    EXPECT_EQ(game.data, before);
  }

  // Two separate plain shipments, 2 and 1, come out as a single line of 3, while silver keeps its
  // own line because its unit price differs.
  const auto payout = Economy::settle_shipping(game);
  EXPECT_EQ(payout, Json::parse(R"({"lines":[
      {"id":"turnip","name":"Turnip","qty":3,"each":100,"total":300},
      {"id":"turnip","name":"Turnip","qty":1,"each":125,"total":125,"quality":"silver"}],"total":425})"));
  EXPECT_EQ(gold(), 5425);
  EXPECT_TRUE(game.data["shipped_today"].empty());
  // Settling empties the bin, so a second call finds nothing to pay and the goods can't be paid
  // for twice.
  EXPECT_EQ(Economy::settle_shipping(game), Json::parse(R"({"lines":[],"total":0})"));
}

// The night's payout fills the purse up to what a save accepts, never past it, even when the
// purse grew after the bin was filled.
TEST_F(EconomyTest, ShippingPayoutStopsAtThePurseTheSaveAccepts) {
  // The limit is read from the save validator itself, so the test follows it if the number
  // changes.
  const std::int64_t ceiling = json::get_int(game.validator_ceilings(), "gold");
  game.data["inventory"] = Json::array({stack("turnip", 5)});
  // Shipping has to come before the purse is raised, because ship_item refuses goods whose worth
  // would no longer fit in the purse.
  ASSERT_FALSE(Economy::ship_item(game, "turnip", 5).has("error"));
  game.data["gold"] = ceiling - 100;
  // The bin is worth 500 but there is room for only 100, so the purse ends exactly at the ceiling
  // and the save still passes validation.
  Economy::settle_shipping(game);
  EXPECT_EQ(gold(), ceiling);
  EXPECT_TRUE(game.save_game("sleep"));
}

TEST_F(EconomyTest, ShippingWithoutAQualityKeepsEachKindTaken) {
  // Three turnips asked with no quality: two plain ones go first, then the gold one.
  game.data["inventory"] = Json::array({stack("turnip", 2), stack("turnip", 1, "gold"), stack("wood", 4)});
  // One request yields one event per kind taken, and the bin stores the kinds as separate entries.
  // Merging them would lose the gold quality and its higher price.
  const auto shipped = Economy::ship_item(game, "turnip", 3);
  ASSERT_EQ(shipped["events"].size(), 2u);
  EXPECT_EQ(shipped["events"][1]["quality"], "gold");
  EXPECT_EQ(game.data["shipped_today"], Json::array({stack("turnip", 2), stack("turnip", 1, "gold")}));

  // Taking the last entry back returns the gold turnip as gold.
  const auto back = Economy::retrieve_last_shipped(game);
  EXPECT_EQ(back["events"][0]["quality"], "gold");
  // The gold turnip's old stack was used up, so it comes back as a new stack behind the wood.
  EXPECT_EQ(game.data["inventory"], Json::array({stack("wood", 4), stack("turnip", 1, "gold")}));
  // Only the two plain turnips are left in the bin, 2 x 100 = 200. Settling clears them, which is
  // why the next retrieval reports an empty bin.
  EXPECT_EQ(Economy::settle_shipping(game)["total"], 200);
  EXPECT_EQ(Economy::retrieve_last_shipped(game)["error"], "bin_empty");
}

TEST_F(EconomyTest, RetrievingAnOldSavesJamKeepsItsCrop) {
  // The entry is written straight into the bin with the older srcCrop key. Retrieving must rename
  // it to src_crop, or the jam would lose its link to the turnip and be priced at 50 instead of
  // 250.
  game.data["shipped_today"] = Json::parse(R"([{"id":"jam","qty":1,"srcCrop":"turnip"}])");
  const auto back = Economy::retrieve_last_shipped(game);
  EXPECT_EQ(back["events"][0]["src_crop"], "turnip");
  EXPECT_EQ(game.data["inventory"], Json::parse(R"([{"id":"jam","qty":1,"src_crop":"turnip"}])"));
  EXPECT_EQ(Economy::sell_price(game.data, content, game.data["inventory"][0]), 250);
}

TEST_F(EconomyTest, RetrievingIntoAFullBagKeepsTheBin) {
  // The turnip is shipped first, while it is still in the bag; the bag is replaced by a full one
  // afterwards.
  game.data["inventory"] = Json::array({stack("turnip", 1)});
  ASSERT_FALSE(Economy::ship_item(game, "turnip", 1).has("error"));
  Json bag = Json::array();
  for (int i = 0; i < 12; ++i) bag.push_back(stack("wood", 1, i % 2 ? "silver" : "gold"));
  // A different src_crop on each stack keeps the twelve from counting as the same kind, so they
  // take up twelve places.
  for (int i = 0; i < 12; ++i) bag[i]["src_crop"] = "x" + std::to_string(i);
  game.data["inventory"] = bag;
  EXPECT_EQ(Economy::retrieve_last_shipped(game)["error"], "inventory_full");
  // The entry must stay in the bin when the bag has no room, otherwise the turnip would vanish
  // from both.
  EXPECT_EQ(game.data["shipped_today"].size(), 1u);
}

TEST_F(EconomyTest, OpeningHoursAtTheirEdges) {
  struct Case {
    const char* vendor;
    std::int64_t day;
    std::int64_t time;
    bool open;
  };
  // The opening minute counts as open and the closing minute as closed: biscuit trades from 540 up
  // to 1079, and the market on day 7 from 720 up to 899. A vendor the content doesn't know is
  // simply closed.
  const Case cases[] = {
      {"biscuit", 1, 539, false}, {"biscuit", 1, 540, true},  {"biscuit", 1, 1079, true},
      {"biscuit", 1, 1080, false}, {"biscuit", 3, 600, false},  // closed on Wednesdays
      {"market", 7, 719, false},  {"market", 7, 720, true},   {"market", 7, 899, true},
      {"market", 7, 900, false},  {"market", 6, 800, false},  {"nobody", 1, 600, false},
  };
  for (const auto& c : cases) {
    at(c.day, c.time);
    EXPECT_EQ(Economy::vendor_open(game.data, content, c.vendor), c.open) << c.vendor << " day " << c.day << " at " << c.time;
  }
  // Both vendors are asked at the same minute, midnight, and give different answers, so the result
  // comes from their weekday lists and not from the hour.
  at(3, 0);
  EXPECT_TRUE(Economy::vendor_closed_today(content, game.data, "biscuit"));
  EXPECT_FALSE(Economy::vendor_closed_today(content, game.data, "market"));
  // Text is read as hours and minutes: "09:00" gives 9 x 60 = 540, and "8" with no minutes gives
  // 480. An unreadable hour counts as 0 while its minutes are kept, so "x:30" gives 30. A number
  // is taken as minutes already, with its fraction cut off.
  EXPECT_EQ(Economy::time_bound(Json("09:00")), 540);
  EXPECT_EQ(Economy::time_bound(Json("8")), 480);
  EXPECT_EQ(Economy::time_bound(Json("x:30")), 30);
  EXPECT_EQ(Economy::time_bound(Json(1200.9)), 1200);
  // A part that is not a whole number reads as 0, however a number parser would take it.
  EXPECT_EQ(Economy::time_bound(Json("9.5:30")), 30);
  EXPECT_EQ(Economy::time_bound(Json("9:1e1")), 540);
  EXPECT_EQ(Economy::time_bound(Json("0x10:00")), 0);
  EXPECT_EQ(Economy::time_bound(Json("99999999999999999999:00")), 0);
  // Null means that no bound is set, which callers must be able to tell apart from midnight, 0.
  EXPECT_FALSE(Economy::time_bound(Json(nullptr)).has_value());
}

TEST_F(EconomyTest, StockByWeekAndSeason) {
  // Asks for the stock afresh on every call, so it follows whatever day, time and season the
  // record holds at that moment.
  auto stocked = [&](const char* item) {
    for (const auto& row : Economy::vendor_stock(game.data, content, "biscuit")) {
      if (row["item"] == item) return true;
    }
    return false;
  };
  // Days 7, 8, 14 and 15 are Sundays and Mondays, when the store is open.
  for (const auto& [day, on_sale] : {std::pair{7, false}, {8, true}, {14, true}, {15, false}}) {
    at(day, 600);
    EXPECT_EQ(stocked("egg"), on_sale) << "day " << day;
  }
  // Weeks are counted in sevens from day 1: day 7 still belongs to week 1, day 8 opens week 2 and
  // day 28 closes week 4.
  EXPECT_EQ(Economy::week_of_season(1), 1);
  EXPECT_EQ(Economy::week_of_season(7), 1);
  EXPECT_EQ(Economy::week_of_season(8), 2);
  EXPECT_EQ(Economy::week_of_season(28), 4);
  // The loop left the record on day 15, so the date is set again before the season is tested.
  at(2, 600);
  EXPECT_TRUE(stocked("seed_turnip"));
  game.data["season"] = "summer";
  EXPECT_FALSE(stocked("seed_turnip"));
  // At minute 100 the store is shut, and a closed vendor lists nothing.
  at(2, 100);
  EXPECT_TRUE(Economy::vendor_stock(game.data, content, "biscuit").empty());
}

TEST_F(EconomyTest, BuyingLotsAndEveryRefusalInItsOrder) {
  // The count is in lots, not pieces: two lots of 5 feed at 30 a lot give 10 feed for 60 gold.
  const auto bought = Economy::vendor_buy(game, "biscuit", "feed", 2);
  EXPECT_EQ(bought["events"], Json::parse(R"([{"type":"buy","vendor":"biscuit","item":"feed","qty":10,"cost":60}])"));
  EXPECT_EQ(gold(), 4940);
  EXPECT_EQ(game.data["inventory"], Json::array({stack("feed", 10)}));

  const std::int64_t stack_ceiling = game.validator_ceilings()["item_quantity"].get<std::int64_t>();
  struct Case {
    const char* name;
    std::function<void()> setup;
    const char* vendor;
    const char* item;
    std::int64_t count;
    const char* error;
  };
  // Rows with two faults fix the order of the checks. Zero lots from an unknown vendor reports the
  // quantity, and trout from a closed shop reports the closing. For the overflow row the date
  // moves to day 9, in week 2, so that eggs are on sale and the huge count reaches the arithmetic.
  // In the stack row, one lot of 5 on top of the ceiling minus 4 lands one past the ceiling.
  const Case cases[] = {
      {"no lots", [] {}, "nobody", "feed", 0, "bad_quantity"},
      {"no vendor", [] {}, "nobody", "feed", 1, "no_vendor"},
      {"closed", [&] { at(2, 500); }, "biscuit", "feed", 1, "closed"},
      {"other week", [] {}, "biscuit", "egg", 1, "out_of_season"},
      {"never stocked", [] {}, "biscuit", "trout", 1, "not_stocked"},
      {"closed and never stocked", [&] { at(2, 500); }, "biscuit", "trout", 1, "closed"},
      {"negative price", [] {}, "biscuit", "wood", 1, "bad_quantity"},
      {"cost overflow", [&] { at(9, 600); }, "biscuit", "egg", std::int64_t{1} << 62, "bad_quantity"},
      {"no gold", [&] { game.data["gold"] = 29; }, "biscuit", "feed", 1, "no_gold"},
      {"past the stack ceiling", [&] { game.data["inventory"][0]["qty"] = stack_ceiling - 4; }, "biscuit", "feed", 1,
       "bad_quantity"},
      {"bag full", [&] {
         Json bag = Json::array();
         // Twelve wood stacks with different crops can't merge, and with no feed among them the
         // purchase has no stack to join.
         for (int i = 0; i < 12; ++i) bag.push_back({{"id", "wood"}, {"qty", 1}, {"src_crop", std::to_string(i)}});
         game.data["inventory"] = bag;
       }, "biscuit", "feed", 1, "inventory_full"},
  };
  // Taken after the first purchase, so the feed stack at index 0, which the stack ceiling row
  // edits, is present.
  const Json start = game.data;
  for (const auto& c : cases) {
    game.data = start;
    c.setup();
    // Copied after setup, since setup itself changes the record and only the refused purchase must
    // leave no trace.
    const Json before = game.data;
    EXPECT_EQ(Economy::vendor_buy(game, c.vendor, c.item, c.count)["error"], c.error) << c.name;
    EXPECT_EQ(game.data, before) << c.name;
  }
}

TEST_F(EconomyTest, SellingPaysEachKindAtItsOwnPrice) {
  game.data["inventory"] = Json::array({stack("turnip", 1, "gold"), stack("turnip", 2), stack("trout", 1)});
  // Plain turnips are sold before the gold one although the gold one comes first in the bag: 2 x
  // 100 and then 1 x 150, which takes 5000 to 5350.
  const auto sold = Economy::vendor_sell(game, "biscuit", stack("turnip", 3));
  ASSERT_EQ(sold["events"].size(), 2u);
  EXPECT_EQ(sold["events"][0], Json::parse(
      R"({"type":"sell","vendor":"biscuit","id":"turnip","qty":2,"gain":200,"quality":null,"src_crop":null})"));
  EXPECT_EQ(sold["events"][1]["gain"], 150);
  EXPECT_EQ(gold(), 5350);

  // The three turnips are gone by now, so the same request reports no_item while the shop is open
  // and closed on Wednesday: hours are checked before the bag.
  const Json before = game.data;
  EXPECT_EQ(Economy::vendor_sell(game, "nobody", stack("trout", 1))["error"], "no_vendor");
  EXPECT_EQ(Economy::vendor_sell(game, "biscuit", stack("trout", 0))["error"], "bad_quantity");
  EXPECT_EQ(Economy::vendor_sell(game, "biscuit", stack("trout", 1))["error"], "wrong_category");
  EXPECT_EQ(Economy::vendor_sell(game, "biscuit", stack("turnip", 1))["error"], "no_item");
  at(3, 600);
  EXPECT_EQ(Economy::vendor_sell(game, "biscuit", stack("turnip", 1))["error"], "closed");
  // Day and time are put back because they are part of the record compared on the next line.
  at(2, 600);
  EXPECT_EQ(game.data, before);
}

TEST_F(EconomyTest, ASaleThatWouldOverfillThePurseIsRefused) {
  // With room for 50 gold, a turnip at 100 doesn't fit but a berry does. Shipping applies the same
  // limit as selling, so goods that couldn't be paid for stay in the bag.
  game.data["gold"] = game.validator_ceilings()["gold"].get<std::int64_t>() - 50;
  game.data["inventory"] = Json::array({stack("berry", 1), stack("turnip", 1)});
  const Json before = game.data;
  EXPECT_EQ(Economy::vendor_sell(game, "biscuit", stack("turnip", 1))["error"], "bad_quantity");
  EXPECT_EQ(game.data, before);
  EXPECT_EQ(Economy::ship_item(game, "turnip", 1)["error"], "bad_quantity");
  EXPECT_EQ(game.data, before);
  EXPECT_FALSE(Economy::vendor_sell(game, "biscuit", stack("berry", 1)).has("error"));
}

TEST_F(EconomyTest, UpgradesOnceRepeatableFlaggedAndMalformed) {
  // The backpack can be bought once and is remembered under upgrades, while the snack box may be
  // bought again. From 5000, the backpack takes 2000 and the two boxes 200 together, leaving 2800.
  EXPECT_EQ(Economy::vendor_buy_upgrade(game, "biscuit", "backpack")["events"],
            Json::parse(R"([{"type":"upgrade","id":"backpack","cost":2000}])"));
  EXPECT_EQ(game.data["upgrades"]["backpack"], true);
  EXPECT_EQ(Economy::vendor_buy_upgrade(game, "biscuit", "backpack")["error"], "already_owned");
  EXPECT_FALSE(Economy::vendor_buy_upgrade(game, "biscuit", "snack_box").has("error"));
  EXPECT_FALSE(Economy::vendor_buy_upgrade(game, "biscuit", "snack_box").has("error"));
  EXPECT_EQ(gold(), 2800);

  const Json before = game.data;
  // The greenhouse expansion is reported as nonexistent until the greenhouse flag is set, as the
  // end of this test does.
  EXPECT_EQ(Economy::vendor_buy_upgrade(game, "biscuit", "greenhouse_expansion")["error"], "no_upgrade");
  EXPECT_EQ(Economy::vendor_buy_upgrade(game, "biscuit", "refund")["error"], "no_upgrade");
  EXPECT_EQ(Economy::vendor_buy_upgrade(game, "biscuit", "moon_roof")["error"], "no_upgrade");
  // An unknown vendor counts as closed here, whereas vendor_buy answers no_vendor.
  EXPECT_EQ(Economy::vendor_buy_upgrade(game, "nobody", "backpack")["error"], "closed");
  game.data["gold"] = 999;
  EXPECT_EQ(Economy::vendor_buy_upgrade(game, "biscuit", "coop")["error"], "no_gold");
  game.data["gold"] = before["gold"];
  at(3, 600);
  EXPECT_EQ(Economy::vendor_buy_upgrade(game, "biscuit", "coop")["error"], "closed");
  at(2, 600);
  EXPECT_EQ(game.data, before);
  // A negative amount must be refused, because spending it would add gold.
  EXPECT_FALSE(Economy::spend_gold(game.data, -10));

  game.data["flags"]["greenhouse"] = true;
  EXPECT_FALSE(Economy::vendor_buy_upgrade(game, "biscuit", "greenhouse_expansion").has("error"));
}

TEST_F(EconomyTest, ToolUpgradeHandedInOnDayOneIsBackOnTheMorningOfDayThree) {
  // The upgrade takes five bars whatever their quality, plain ones first: 3 plain and 2 gold, so
  // one gold bar remains.
  game.data["inventory"] = Json::array({stack("bar_cu", 3), stack("bar_cu", 3, "gold")});
  at(1, 1500);  // the smith's hours play no part
  const auto started = Economy::buy_tool_upgrade(game, "hoe");
  EXPECT_EQ(started["events"], Json::parse(R"([{"type":"tool_upgrade_start","tool":"hoe","days_left":2}])"));
  EXPECT_EQ(gold(), 3000);
  EXPECT_EQ(game.data["inventory"], Json::array({stack("bar_cu", 1, "gold")}));
  // One pending tool blocks the start of another, since tool_pending holds a single upgrade.
  EXPECT_EQ(Economy::buy_tool_upgrade(game, "axe")["error"], "already_upgrading");

  // Each call stands for one night and lowers days_left by one. The tool comes back when the count
  // reaches zero, on the second call, and a third call finds nothing pending.
  EXPECT_TRUE(Economy::return_tool_upgrade(game.data).empty());  // night into day 2
  EXPECT_EQ(game.data["tool_pending"]["days_left"], 1);
  EXPECT_EQ(Economy::return_tool_upgrade(game.data),  // night into day 3
            Json::parse(R"([{"type":"tool_upgraded","tool":"hoe","tier":1}])"));
  EXPECT_TRUE(game.data["tool_pending"].is_null());
  EXPECT_EQ(game.data["tool_tiers"]["hoe"], 1);
  EXPECT_TRUE(Economy::return_tool_upgrade(game.data).empty());
}

TEST_F(EconomyTest, ToolUpgradeRefusals) {
  // Four copper bars are one short of the five needed, and the nine bar_au are not accepted in
  // their place.
  game.data["inventory"] = Json::array({stack("bar_cu", 4), stack("bar_au", 9)});
  const Json before = game.data;
  EXPECT_EQ(Economy::buy_tool_upgrade(game, "rod")["error"], "bad_tool");
  EXPECT_EQ(Economy::buy_tool_upgrade(game, "hoe")["error"], "no_bars");
  // One gold below the price of 2000, with the bars still short: the purse is checked before the
  // bars.
  game.data["gold"] = 1999;
  EXPECT_EQ(Economy::buy_tool_upgrade(game, "hoe")["error"], "no_gold");
  game.data["gold"] = before["gold"];
  game.data["tool_tiers"]["can"] = 3;
  EXPECT_EQ(Economy::buy_tool_upgrade(game, "can")["error"], "maxed");
  // A tier priced below zero would pay the hero for the upgrade.
  game.data["tool_tiers"]["can"] = 1;
  EXPECT_EQ(Economy::buy_tool_upgrade(game, "can")["error"], "maxed");
  // Gold and tier are both back at their first values, so any other difference would come from a
  // refused call.
  game.data["tool_tiers"]["can"] = 0;
  EXPECT_EQ(game.data, before);
}

// Results that don't fit come back empty instead of wrapping round: 2 x 2^62 is 2^63, one more
// than a signed 64-bit integer can hold. The limit itself is still allowed, and a negative factor
// is refused even though its product would fit.
TEST(EconomyArithmetic, OverflowGuards) {
  EXPECT_EQ(Economy::checked_mul(30, 2), 60);
  EXPECT_EQ(Economy::checked_mul(0, Economy::INT64_LIMIT), 0);
  EXPECT_FALSE(Economy::checked_mul(2, std::int64_t{1} << 62).has_value());
  EXPECT_EQ(Economy::checked_mul(1, Economy::INT64_LIMIT), Economy::INT64_LIMIT);
  EXPECT_FALSE(Economy::checked_mul(-1, 2).has_value());
  EXPECT_FALSE(Economy::checked_add(Economy::INT64_LIMIT, 1).has_value());
}

}  // namespace
}  // namespace loamridge
