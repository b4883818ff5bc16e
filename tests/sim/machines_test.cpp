/*
 * Checks how machines, recipes and cottage swaps move items between the bag, the farm's tiles and
 * the reward queue. The tests write bag, machine and skill JSON straight into game.data, call the
 * static rule functions, then read both the returned JSON and the changed record. A refused call
 * answers with an "error" key, an accepted one with "events". A machine is stored under an "x,y"
 * key and goes through place, insert, ticking and collect, in that order. Several tests compare
 * the record or the bag with an earlier copy to show that a refusal changed nothing.
 */
#include <gtest/gtest.h>

#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "sim/cottages.hpp"
#include "sim/crafting.hpp"
#include "sim/machines.hpp"
#include "village_fixture.hpp"

namespace loamridge {
namespace {

using testing::stack;

// Twelve stacks of kinds no recipe or machine uses.
Json full_bag_of_pebbles(int count = 12) {
  Json bag = Json::array();
  // The differing src_crop keeps the pebbles from counting as one stack, so each takes a slot of
  // its own.
  for (int i = 0; i < count; ++i) bag.push_back({{"id", "pebble"}, {"qty", 1}, {"src_crop", std::to_string(i)}});
  return bag;
}

class MachinesTest : public ::testing::Test {
 protected:
  MachinesTest() : content(testing::village_content()), game(content) {
    game.new_game("Pippo", 7);
    // Empties the starting bag, so that slot indexes and free slots depend only on what a test
    // puts in.
    game.data["inventory"] = Json::array();
  }
  // Indexing a mutable object creates a missing key, so absence has to be tested with contains()
  // instead.
  Json& machine(const char* key) { return game.data["machines"][key]; }

  // Must stay declared before game: members are initialised in declaration order, and game is
  // constructed from content.
  ContentDb content;
  GameState game;
};

TEST_F(MachinesTest, PlacingAndPickingUp) {
  game.data["inventory"] = Json::array({stack("furnace", 1), stack("jam_pot", 1)});
  game.data["farm"]["crops"]["3,4"] = {{"id", "turnip"}};
  const Json before = game.data;
  EXPECT_EQ(Machines::place(game, 3, 4, "furnace")["error"], "occupied");
  EXPECT_EQ(Machines::place(game, 5, 5, "scarecrow")["error"], "not_a_machine");
  EXPECT_EQ(game.data, before);

  EXPECT_EQ(Machines::place(game, 5, 5, "jam_pot")["events"],
            Json::parse(R"([{"type":"place_machine","x":5,"y":5,"machine":"jam_pot"}])"));
  EXPECT_EQ(machine("5,5"), Json::parse(R"({"type":"jam_pot","item_id":null,"ticks_left":0,"unit":"days"})"));
  EXPECT_EQ(Machines::place(game, 5, 5, "furnace")["error"], "occupied");
  // Placing used up the only jam pot. The furnace above was still in the bag, so its refusal came
  // from the tile alone.
  EXPECT_EQ(Machines::place(game, 6, 5, "jam_pot")["error"], "no_item");

  game.data["inventory"].push_back(stack("turnip", 1));
  ASSERT_FALSE(Machines::insert_jam(game, "5,5", "turnip").has("error"));
  EXPECT_EQ(Machines::pick_up(game, "5,5")["error"], "busy");
  EXPECT_EQ(Machines::pick_up(game, "9,9")["error"], "no_machine");
  // Clearing item_id is enough to make the pot idle. The nights left on it are not reset, so
  // pick_up must judge by the item and not by the count.
  machine("5,5")["item_id"] = nullptr;
  EXPECT_EQ(Machines::pick_up(game, "5,5")["events"][0]["machine"], "jam_pot");
  EXPECT_FALSE(game.data["machines"].contains("5,5"));
}

TEST_F(MachinesTest, JamTakesTwoNightsWhateverTheHour) {
  game.data["inventory"] = Json::array({stack("jam_pot", 1), stack("turnip", 1, "gold"), stack("pawsnip", 1)});
  ASSERT_FALSE(Machines::place(game, 1, 1, "jam_pot").has("error"));
  EXPECT_EQ(Machines::insert_jam(game, "1,1", "wood")["error"], "not_a_crop");
  EXPECT_EQ(Machines::insert_jam(game, "2,2", "turnip")["error"], "no_machine");
  ASSERT_FALSE(Machines::insert_jam(game, "1,1", "turnip").has("error"));
  EXPECT_EQ(Machines::insert_jam(game, "1,1", "pawsnip")["error"], "busy");

  EXPECT_TRUE(Machines::tick(game.data, 60).empty());  // clock ticks never move a jam pot
  EXPECT_EQ(Machines::collect(game, "1,1")["error"], "not_ready");
  // The pot counts nights, not minutes: a 22:00 bedtime (1320) and a 2:00 one (1560) each take off
  // exactly one, 2 to 1 to 0.
  EXPECT_TRUE(Machines::tick_overnight(game.data, 1320).empty());
  EXPECT_EQ(machine("1,1")["ticks_left"], 1);
  EXPECT_EQ(Machines::tick_overnight(game.data, 1560),
            Json::parse(R"([{"type":"machine_ready","tile":"1,1","machine":"jam_pot"}])"));
  EXPECT_TRUE(Machines::is_ready(machine("1,1")));

  EXPECT_EQ(Machines::collect(game, "1,1")["events"],
            Json::parse(R"([{"type":"collect","tile":"1,1","item":"jam","src_crop":"turnip"}])"));
  // An emptied pot also has no time left, so being ready needs an item inside as well as a
  // finished count.
  EXPECT_FALSE(Machines::is_ready(machine("1,1")));
  ASSERT_FALSE(Machines::insert_jam(game, "1,1", "pawsnip").has("error"));
  Machines::tick_overnight(game.data);
  Machines::tick_overnight(game.data);
  ASSERT_FALSE(Machines::collect(game, "1,1").has("error"));
  // Two jams from different crops are separate stacks; the crop's quality is gone.
  EXPECT_EQ(game.data["inventory"], Json::parse(R"([{"id":"jam","qty":1,"src_crop":"turnip"},
                                                    {"id":"jam","qty":1,"src_crop":"pawsnip"}])"));
}

TEST_F(MachinesTest, FurnaceChecksCoalBeforeTakingOre) {
  game.data["inventory"] = Json::array({stack("furnace", 1), stack("ore_cu", 4), stack("ore_moon", 5)});
  ASSERT_FALSE(Machines::place(game, 2, 2, "furnace").has("error"));
  Json before = game.data;
  EXPECT_EQ(Machines::insert_furnace(game, "2,2", "ore_moon")["error"], "not_smeltable");
  // Four ore are one short of the five a smelt needs. This is reported before the coal, which is
  // missing too.
  EXPECT_EQ(Machines::insert_furnace(game, "2,2", "ore_cu")["error"], "need_ore");
  // Slot 0 is the copper ore now, because placing the furnace used up the stack in front of it.
  game.data["inventory"][0]["qty"] = 5;
  game.data["inventory"].push_back(stack("wood", 1));
  before = game.data;
  EXPECT_EQ(Machines::insert_furnace(game, "2,2", "ore_cu")["error"], "need_coal");
  EXPECT_EQ(game.data, before);  // the ore never left, so the bag's order is as it was
}

TEST_F(MachinesTest, FurnaceTimingsAndTheNightCreditByBedtime) {
  game.data["inventory"] = Json::array({stack("ore_cu", 20), stack("coal", 4), stack("ore_fe", 5)});
  // These entries have only a type. Inserting must treat the absent item and count as an idle
  // furnace.
  for (const char* key : {"1,1", "2,1", "3,1", "4,1"}) game.data["machines"][key] = {{"type", "furnace"}};
  const auto started = Machines::insert_furnace(game, "1,1", "ore_cu");
  EXPECT_EQ(started["events"][0]["ticks"], 36);
  EXPECT_EQ(Machines::insert_furnace(game, "1,1", "ore_cu")["error"], "busy");

  // A furnace started at 16:00 is done by 22:00 the same evening.
  EXPECT_TRUE(Machines::tick(game.data, 35).empty());
  EXPECT_EQ(Machines::tick(game.data).size(), 1u);
  EXPECT_TRUE(Machines::tick(game.data).empty());
  EXPECT_EQ(Machines::collect(game, "1,1")["events"][0]["item"], "bar_cu");
  EXPECT_EQ(machine("1,1")["item_id"], nullptr);

  // The skill's factor rounds half away from zero: 36 x 0.75 = 27.
  game.data["skills"]["mining"]["xp"] = 400;
  EXPECT_EQ(Machines::insert_furnace(game, "2,1", "ore_fe")["events"][0]["ticks"], 27);

  struct Night {
    std::int64_t bedtime;
    std::int64_t ticks;
  };
  // The credit fits one tick per ten minutes from bedtime to 6:00 (1800): (1800 - 1320) / 10 = 48
  // and (1800 - 1500) / 10 = 30. Bedtimes after 1560 count as 1560, so 1600 still gives 24 and not
  // 20.
  for (const auto& night : {Night{1320, 48}, Night{1500, 30}, Night{1560, 24}, Night{1600, 24}}) {
    // Refilled for each night with 100 ticks, more than the largest credit, so the remainder shows
    // the whole credit and never stops at zero.
    machine("3,1") = {{"type", "furnace"}, {"item_id", "ore_cu"}, {"ticks_left", 100}, {"unit", "ticks"}};
    Machines::tick_overnight(game.data, night.bedtime);
    EXPECT_EQ(machine("3,1")["ticks_left"], 100 - night.ticks) << night.bedtime;
  }
  // Set only after the loop, since any of those nights would have finished its 5 ticks.
  machine("4,1") = {{"type", "furnace"}, {"item_id", "ore_cu"}, {"ticks_left", 5}, {"unit", "ticks"}};
  // A credit of 48 against 27 ticks stops at zero and does not go negative.
  EXPECT_EQ(machine("2,1")["ticks_left"], 0);  // done on the first of those nights
  // Only the machine that finishes tonight is reported: "2,1" was ready before, and "3,1" still
  // has 76 - 30 = 46 ticks to go.
  EXPECT_EQ(Machines::tick_overnight(game.data, 1500),
            Json::parse(R"([{"type":"machine_ready","tile":"4,1","machine":"furnace"}])"));
}

TEST_F(MachinesTest, AReadyProductWaitsWhenTheBagIsFull) {
  game.data["machines"]["1,1"] = {{"type", "furnace"}, {"item_id", "ore_au"}, {"ticks_left", 0}, {"unit", "ticks"}};
  // An ore with no smelting product. Even with time run out, collecting it is refused rather than
  // yielding an unknown item.
  game.data["machines"]["2,1"] = {{"type", "furnace"}, {"item_id", "ore_zz"}, {"ticks_left", 0}, {"unit", "ticks"}};
  game.data["inventory"] = full_bag_of_pebbles();
  EXPECT_EQ(Machines::collect(game, "1,1")["error"], "inventory_full");
  EXPECT_TRUE(Machines::is_ready(machine("1,1")));
  // With room in the bag, the next refusal can only come from the ore itself.
  game.data["inventory"] = Json::array();
  EXPECT_EQ(Machines::collect(game, "2,1")["error"], "not_smeltable");
  EXPECT_EQ(Machines::collect(game, "1,1")["events"][0]["item"], "bar_au");
}

TEST_F(MachinesTest, RecipesWithMissingMaterialsAndAFullBag) {
  game.data["skills"]["farming"]["xp"] = 100;  // scarecrow learned, jam pot not yet
  EXPECT_EQ(Crafting::craft(game, "hoe_of_doom")["error"], "no_recipe");
  EXPECT_EQ(Crafting::craft(game, "jam_pot")["error"], "not_learned");
  // One wood short of the scarecrow's 20.
  game.data["inventory"] = Json::array({stack("wood", 19)});
  EXPECT_EQ(Crafting::craft(game, "scarecrow")["error"], "missing_materials");

  // A full bag with no stack of the product: refused, and the gold wood stays gold wood
  // in its own slot rather than coming back as plain wood that no longer fits.
  Json bag = full_bag_of_pebbles(11);
  // Taking 20 of these 25 leaves 5, so the twelfth slot stays occupied and the scarecrow has
  // nowhere to go.
  bag.push_back(stack("wood", 25, "gold"));
  game.data["inventory"] = bag;
  EXPECT_EQ(Crafting::craft(game, "scarecrow")["error"], "inventory_full");
  EXPECT_EQ(game.data["inventory"], bag);

  // When the materials use up a whole stack, its slot takes the product.
  bag[11] = stack("wood", 20);
  game.data["inventory"] = bag;
  EXPECT_EQ(Crafting::craft(game, "scarecrow")["events"], Json::parse(R"([{"type":"craft","item":"scarecrow"}])"));
  EXPECT_EQ(game.data["inventory"].size(), 12u);
  EXPECT_EQ(game.data["inventory"][11], stack("scarecrow", 1));

  // The list includes recipes not yet learned and marks them, so a caller must check "learned"
  // before offering one.
  const auto list = Crafting::recipes(game.data, content);
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0], Json::parse(R"({"id":"scarecrow","cost":[{"id":"wood","qty":20}],"learned":true})"));
  EXPECT_EQ(list[3]["learned"], false);
  EXPECT_EQ(list[4]["id"], "furnace");
}

TEST_F(MachinesTest, CottagesQueueWhatDoesNotFit) {
  Json bag = full_bag_of_pebbles(11);
  // Two turnips, so that baking one leaves the slot taken and the bag still full.
  bag.push_back(stack("turnip", 2, "silver"));
  game.data["inventory"] = bag;
  EXPECT_EQ(Cottages::bake_snack(game, Json::object())["error"], "no_crop");
  EXPECT_EQ(Cottages::bake_snack(game, stack("wood", 1))["error"], "no_crop");
  // A quality named in the request must match: the bag has silver turnips, not gold. The request
  // further down names none, and silver is accepted.
  EXPECT_EQ(Cottages::bake_snack(game, stack("turnip", 1, "gold"))["error"], "no_crop");
  EXPECT_EQ(game.data["inventory"], bag);
  const auto baked = Cottages::bake_snack(game, {{"id", "turnip"}});
  // Unlike crafting, a cottage does not refuse when the bag is full. The input is spent and the
  // product waits in pending_rewards.
  EXPECT_EQ(baked["queued"], true);
  EXPECT_EQ(baked["events"][0], Json::parse(R"({"type":"cottage_bake","input":"turnip","output":"biscuitsnack","qty":1})"));
  EXPECT_EQ(game.data["inventory"].back(), stack("turnip", 1, "silver"));
  EXPECT_EQ(game.data["pending_rewards"].back(), stack("biscuitsnack", 1));

  game.data["inventory"] = full_bag_of_pebbles(11);
  // Five of the 12 wood go and 7 stay in the slot, so the five fences have to queue as well.
  game.data["inventory"].push_back(stack("wood", 12));
  const auto fences = Cottages::make_fences(game);
  EXPECT_EQ(fences["queued"], true);
  EXPECT_EQ(game.data["pending_rewards"].back(), stack("fence", 5));
  EXPECT_EQ(game.data["inventory"].back(), stack("wood", 7));
  // One below the five wood a batch costs.
  game.data["inventory"].back()["qty"] = 4;
  EXPECT_EQ(Cottages::make_fences(game)["error"], "no_wood");
}

}  // namespace
}  // namespace loamridge
