/*
 * Exercises the farm rules by calling the Farming functions on a game record held in memory and
 * comparing the returned events, the error names and the record itself. Most tests prepare soil,
 * crops and placed objects directly in the JSON, run one operation, then check both what changed
 * and what had to stay. Random outcomes are checked by copying the game's generator before a call
 * and making the expected draws on the copy, so an extra, missing or reordered draw shows up as a
 * difference in state. Night tests call growth, crow, drying, rain and sprinklers in that order,
 * because each pass reads what the one before it left. The last test repeats the seed-to-harvest
 * path on the content loaded from the source tree.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string_view>

#include "farm_fixture.hpp"
#include "sim/farming.hpp"
#include "sim/game_event.hpp"
#include "sim/skills.hpp"

namespace loamridge {
namespace {

using Farming::Offset;
using Offsets = std::vector<Offset>;
using Types = std::vector<std::string>;

// The test framework builds a new fixture for each test, so a test may edit db.data or the record
// freely without affecting the next one.
struct FarmingTest : testing::FarmFixture {};

// An offset is a step from the target tile, x first, with north as negative y. The whole list is
// compared in order, because the order of the offsets is part of the result.
TEST(FarmingArea, PatternsForEveryTierAndFacing) {
  struct Case {
    const char* pattern;
    const char* facing;
    Offsets expect;
  };
  // An empty pattern acts as a single tile, "NE" acts as north, and an empty or unknown facing
  // acts as south. In the wide patterns the first side tile for a facing (dx, dy) is (-dy, -dx),
  // then its opposite: facing east (1, 0) gives (0, -1) before (0, 1).
  const Case cases[] = {
      {"1", "N", {{0, 0}}},
      {"", "E", {{0, 0}}},
      {"1x3", "", {{0, 0}, {0, 1}, {0, 2}}},
      {"1x3", "N", {{0, 0}, {0, -1}, {0, -2}}},
      {"1x3", "W", {{0, 0}, {-1, 0}, {-2, 0}}},
      {"1x3", "NE", {{0, 0}, {0, -1}, {0, -2}}},
      {"1x3", "up", {{0, 0}, {0, 1}, {0, 2}}},
      {"3x3", "E", {{0, 0}, {0, -1}, {0, 1}, {1, 0}, {1, -1}, {1, 1}, {2, 0}, {2, -1}, {2, 1}}},
      {"3x3", "S", {{0, 0}, {-1, 0}, {1, 0}, {0, 1}, {-1, 1}, {1, 1}, {0, 2}, {-1, 2}, {1, 2}}},
      {"3x3", "W", {{0, 0}, {0, 1}, {0, -1}, {-1, 0}, {-1, 1}, {-1, -1}, {-2, 0}, {-2, 1}, {-2, -1}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Farming::aoe_offsets(c.pattern, c.facing), c.expect) << c.pattern << c.facing;

  // Nearest first: step order is kept among tiles at the same distance.
  const Offsets n5 = Farming::aoe_offsets("3x5", "N");
  // The pattern is three wide and five deep, so 3 * 5 = 15. This must be an ASSERT, since the
  // iterator arithmetic below needs at least seven entries.
  ASSERT_EQ(n5.size(), 15u);
  EXPECT_EQ(Offsets(n5.begin(), n5.begin() + 7), (Offsets{{0, 0}, {1, 0}, {-1, 0}, {0, -1}, {1, -1}, {-1, -1}, {0, -2}}));
  EXPECT_EQ(Offsets(n5.end() - 3, n5.end()), (Offsets{{0, -4}, {1, -4}, {-1, -4}}));
  // Tiers outside the table are clamped to its ends: -2 gives the smallest pattern and 9 the
  // largest.
  EXPECT_EQ(Farming::aoe_for_tier(-2), "1");
  EXPECT_EQ(Farming::aoe_for_tier(9), "3x5");
  EXPECT_EQ(Farming::aoe_offsets(Farming::aoe_for_tier(1), "S").size(), 3u);
}

// Tilling costs 2 energy and is not refused when less is left: 1 becomes -1, and the exhausted
// event comes before the till event. Soil is stored as true when dry and as the string "wet" when
// watered.
TEST_F(FarmingTest, TillPaysEnergyAndWetsSoilInRain) {
  record()["energy"] = 1;
  auto r = Farming::till(*game, 3, 4);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(types(r.events()), (Types{"exhausted", "till"}));
  EXPECT_EQ(tilled()["3,4"], true);
  EXPECT_DOUBLE_EQ(record()["energy"].get<double>(), -1.0);

  record()["weather"] = "rain";
  // The last argument waives the energy cost, so energy stays at -1 and no second exhausted event
  // appears.
  r = Farming::till(*game, 5, 4, true);
  EXPECT_EQ(types(r.events()), (Types{"till"}));
  EXPECT_EQ(tilled()["5,4"], "wet");
  EXPECT_DOUBLE_EQ(record()["energy"].get<double>(), -1.0);
}

// Tile 1,1 is both tilled and fenced, so the error returned shows which check runs first: the
// tool, then existing soil, then occupancy. Energy must still be 140 at the end, because a refused
// action may not charge for itself.
TEST_F(FarmingTest, TillRefusesInOrder) {
  tilled()["1,1"] = true;
  farm()["placed"]["1,1"] = {{"type", "fence"}};
  farm()["placed"]["2,1"] = {{"type", "fence"}};
  record()["machines"]["3,1"] = {{"type", "jam_pot"}};
  record()["tool_pending"] = {{"tool", "hoe"}, {"days_left", 2}};
  EXPECT_EQ(Farming::till(*game, 1, 1).error(), "tool_out");
  // Only a pending hoe blocks tilling. With the can away instead, the same call gets past the tool
  // check and reaches the soil check.
  record()["tool_pending"] = {{"tool", "can"}};
  EXPECT_EQ(Farming::till(*game, 1, 1).error(), "already_tilled");
  EXPECT_EQ(Farming::till(*game, 2, 1).error(), "occupied");
  EXPECT_EQ(Farming::till(*game, 3, 1).error(), "occupied");
  EXPECT_EQ(record()["energy"], 140);
}

// Several calls break more than one rule on purpose, so the error shows the order of the checks. A
// non-seed is named before the locked greenhouse, and the lock before the missing seed.
TEST_F(FarmingTest, PlantRefusesInOrder) {
  game->add_item({{"id", "seed_pawsnip"}, {"qty", 1}});
  game->add_item({{"id", "seed_squash"}, {"qty", 1}});
  // Taken after both seeds are added, so the comparison at the end shows that no refusal used up a
  // seed.
  const Json before = record();
  EXPECT_EQ(Farming::plant(*game, 1, 1, "stone").error(), "not_a_seed");
  EXPECT_EQ(Farming::plant(*game, 1, 1, "").error(), "not_a_seed");
  EXPECT_EQ(Farming::plant(*game, 1, 1, "stone", true).error(), "not_a_seed");
  EXPECT_EQ(Farming::plant(*game, 1, 1, "seed_berry", true).error(), "greenhouse_locked");  // not in the bag either
  EXPECT_EQ(Farming::plant(*game, 1, 1, "seed_pawsnip").error(), "not_tilled");
  tilled()["1,1"] = true;
  tilled()["2,1"] = true;
  tilled()["3,1"] = true;
  crops()["1,1"] = crop("pawsnip");
  farm()["placed"]["2,1"] = {{"type", "scarecrow"}};
  EXPECT_EQ(Farming::plant(*game, 1, 1, "seed_pawsnip").error(), "occupied");
  EXPECT_EQ(Farming::plant(*game, 2, 1, "seed_pawsnip").error(), "occupied");
  EXPECT_EQ(Farming::plant(*game, 3, 1, "seed_squash").error(), "wrong_season");
  // Soil, occupancy and season are all in order for this tile, which leaves the bag as the reason
  // for refusal.
  EXPECT_EQ(Farming::plant(*game, 3, 1, "seed_berry").error(), "no_seed");
  EXPECT_EQ(record()["inventory"], before["inventory"]);
}

// Field and greenhouse crops live in separate maps, so both can hold the key 4,4. The field crop
// takes its watered flag from the wet soil; the greenhouse crop ignores that soil and starts dry.
TEST_F(FarmingTest, PlantingOnWetSoilIsBornWateredButTheGreenhouseNever) {
  game->add_item({{"id", "seed_pawsnip"}, {"qty", 2}, {"quality", "gold"}});
  game->add_item({{"id", "seed_squash"}, {"qty", 1}});
  tilled()["4,4"] = "wet";
  auto r = Farming::plant(*game, 4, 4, "seed_pawsnip", false, Json("gold"));
  ASSERT_TRUE(r.ok());
  // Comparing the dumped text pins the order of the members as well as their values.
  EXPECT_EQ(r.events().dump(),
            R"([{"type":"plant","x":4,"y":4,"crop":"pawsnip","seed":"seed_pawsnip","quality":"gold","src_crop":null}])");
  EXPECT_EQ(crops()["4,4"].dump(), R"({"id":"pawsnip","stage":0,"days_in_stage":0,"watered":true,"regrowing":false})");

  farm()["greenhouse"]["unlocked"] = true;
  ASSERT_TRUE(Farming::plant(*game, 4, 4, "seed_squash", true).ok());  // any season, same key as a field crop
  EXPECT_EQ(farm()["greenhouse"]["crops"]["4,4"]["watered"], false);
  EXPECT_EQ(game->count_item("seed_pawsnip"), 1);
  EXPECT_EQ(game->count_item("seed_squash"), 0);
}

TEST_F(FarmingTest, WaterRefusesInOrder) {
  record()["tool_pending"] = {{"tool", "can"}};
  EXPECT_EQ(Farming::water(*game, 1, 1).error(), "tool_out");
  record()["tool_pending"] = nullptr;
  EXPECT_EQ(Farming::water(*game, 1, 1).error(), "nothing_to_water");
  tilled()["1,1"] = true;
  EXPECT_EQ(Farming::water(*game, 1, 1, true).error(), "nothing_to_water");  // the greenhouse has no soil
  // Wet soil with no crop on it already counts as watered.
  tilled()["2,1"] = "wet";
  EXPECT_EQ(Farming::water(*game, 2, 1).error(), "already_watered");
  // There is no soil entry here, so the refusal comes from the crop's own watered flag.
  crops()["3,1"] = crop("pawsnip", 0, true);
  EXPECT_EQ(Farming::water(*game, 3, 1).error(), "already_watered");
  EXPECT_TRUE(record()["run"]["can_charges"].is_null());  // no fill before those checks
  // Zero and null differ: null means the can has not been filled yet and is filled on first use,
  // while zero means it is empty and the watering is refused.
  record()["run"]["can_charges"] = 0;
  EXPECT_EQ(Farming::water(*game, 1, 1).error(), "empty_can");
  EXPECT_EQ(tilled()["1,1"], true);
  EXPECT_EQ(record()["energy"], 140);
}

// One tile more than a tier 0 can holds. The first watering fills the can to 40 and spends one
// charge, leaving 39; the next 39 empty it, so the 41st tile is refused.
TEST_F(FarmingTest, CanFillsLazilyAndRunsDry) {
  for (int i = 0; i < 41; ++i) tilled()[Rules::tile_key(i, 0)] = true;
  auto first = Farming::water(*game, 0, 0);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(types(first.events()), (Types{"water"}));
  EXPECT_EQ(record()["run"]["can_charges"], 39);
  EXPECT_EQ(tilled()["0,0"], "wet");
  // The last argument waives the energy but not the charge, which is why the can still runs out
  // while energy drops just once, from 140 to 138.
  for (int i = 1; i < 40; ++i) ASSERT_TRUE(Farming::water(*game, i, 0, false, true).ok()) << i;
  EXPECT_EQ(Farming::water(*game, 40, 0).error(), "empty_can");
  EXPECT_DOUBLE_EQ(record()["energy"].get<double>(), 138.0);  // only the first paid

  auto refill = Farming::refill_can(*game);
  EXPECT_EQ(refill.events().dump(), R"([{"type":"refill_can","charges":40}])");
  EXPECT_TRUE(Farming::water(*game, 40, 0).ok());
}

TEST_F(FarmingTest, AFailedWateringKeepsTheMorningFill) {
  tilled()["1,1"] = true;
  farm()["greenhouse"]["crops"]["1,1"] = crop("pawsnip", 0, false);
  // An explicit null is treated as an unfilled can too. At tier 2 the fill is 100, and this
  // watering takes one, leaving 99.
  record()["run"]["can_charges"] = nullptr;
  record()["tool_tiers"]["can"] = 2;
  ASSERT_TRUE(Farming::water(*game, 1, 1, true).ok());
  EXPECT_EQ(record()["run"]["can_charges"], 99);
  EXPECT_EQ(tilled()["1,1"], true);  // a greenhouse crop touches no field soil
}

TEST_F(FarmingTest, CanCapacityByTierAndPerk) {
  struct Case {
    Json tier;
    std::int64_t xp;
    std::int64_t expect;
  };
  // Tiers are clamped to 0 through 3 and null counts as 0. The perk adds the value of the highest
  // milestone reached, not their sum: 1300 xp is level 4, so 40 + 20 = 60; 10000 xp is level 9,
  // past the level 8 milestone, so 140 + 40 = 180 and not 200.
  const Case cases[] = {{0, 0, 40}, {1, 0, 70}, {2, 0, 100}, {3, 0, 140}, {7, 0, 140}, {-1, 0, 40},
                        {nullptr, 0, 40}, {0, 1300, 60}, {3, 10000, 180}};
  for (const auto& c : cases) {
    record()["tool_tiers"]["can"] = c.tier;
    record()["skills"]["farming"]["xp"] = c.xp;
    EXPECT_EQ(Farming::can_capacity(record(), db), c.expect) << c.tier << " " << c.xp;
  }
}

TEST_F(FarmingTest, QualityOddsFollowTheLevel) {
  // Level 0: gold below 0.01, else silver below 0.1. Check against a replayed generator.
  for (int round = 0; round < 200; ++round) {
    // The copy has to be taken before the call, since the call moves the game's generator on.
    Rng ref = replay();
    const std::string q = Farming::roll_quality(*game, "farming");
    const bool gold = ref.chance(0.01);
    // The silver draw happens only when gold missed. Drawing both every time would put the copy
    // out of step after the first gold result.
    const std::string expect = gold ? "gold" : (ref.chance(0.1) ? "silver" : "normal");
    ASSERT_EQ(q, expect);
    // Equal states show that the same number of draws was made, which matching quality names alone
    // would not.
    ASSERT_EQ(game->rng, ref);
  }
  // At level 10 silver reaches its cap of 0.6 rather than 0.5.
  record()["skills"]["farming"]["xp"] = 15000;
  // With the fixture's step silver would be 0.1 + 10 * 0.04 = 0.5, below the cap. A step of 0.1
  // gives 1.1, so the cap of 0.6 decides. Gold at level 10 is 0.01 + 10 * 0.015 = 0.16.
  db.data["skills"]["passives"]["quality"]["silverPerLevel"] = 0.1;
  for (int round = 0; round < 200; ++round) {
    Rng ref = replay();
    const std::string q = Farming::roll_quality(*game, "farming");
    const std::string expect = ref.chance(0.16) ? "gold" : (ref.chance(0.6) ? "silver" : "normal");
    ASSERT_EQ(q, expect);
  }
}

// A pawsnip has four stage lengths, so stage 3 is still growing and stage 4 is ripe. The
// greenhouse flag looks in the other crop map, hence no_crop for a ripe field crop.
TEST_F(FarmingTest, HarvestRefusesAndAFullBagStillSpendsTheDraws) {
  EXPECT_EQ(Farming::harvest(*game, 1, 1).error(), "no_crop");
  crops()["1,1"] = crop("pawsnip", 3);
  EXPECT_EQ(Farming::harvest(*game, 1, 1).error(), "not_mature");
  crops()["1,1"]["stage"] = 4;
  EXPECT_EQ(Farming::harvest(*game, 1, 1, true).error(), "no_crop");
  fill_bag(12);
  Rng ref = replay();
  EXPECT_EQ(Farming::harvest(*game, 1, 1).error(), "inventory_full");
  // Replays the quality roll for its effect on the generator alone. The refused harvest has
  // already made these draws, so trying again rolls a new quality.
  if (!ref.chance(0.01)) ref.chance(0.1);
  EXPECT_EQ(game->rng, ref);
  EXPECT_EQ(crops()["1,1"], crop("pawsnip", 4));
  EXPECT_FALSE(record()["collections"]["crops"].contains("pawsnip"));
}

TEST_F(FarmingTest, HarvestDrawsQualityThenBonusAndRegrows) {
  // Berry has two stage lengths, so stage 2 is ripe.
  crops()["2,2"] = crop("berry", 2, true);
  Rng ref = replay();
  auto r = Farming::harvest(*game, 2, 2);
  ASSERT_TRUE(r.ok());
  const std::string quality = ref.chance(0.01) ? "gold" : (ref.chance(0.1) ? "silver" : "normal");
  // The base yield is 2 and a won bonus adds 3, giving 5. This draw must follow the quality draws,
  // as it does in the harvest.
  const std::int64_t qty = ref.chance(0.5) ? 5 : 2;
  EXPECT_EQ(game->rng, ref);
  EXPECT_EQ(r.events().dump(),
            Json::array({{{"type", "harvest"}, {"x", 2}, {"y", 2}, {"item", "berry"}, {"qty", qty}, {"quality", quality}},
                         {{"type", "xp"}, {"skill", "farming"}, {"amount", 12}}})
                .dump());
  EXPECT_EQ(r["item"], "berry");
  EXPECT_EQ(r["qty"], qty);
  EXPECT_EQ(r["greenhouse"], false);
  EXPECT_EQ(game->count_item("berry", quality), qty);
  // The collection counts harvests, not items: it goes up by 1 although at least 2 berries were
  // picked.
  EXPECT_EQ(record()["collections"]["crops"]["berry"], 1);
  EXPECT_EQ(record()["skills"]["farming"]["xp"], 0);  // the receiver applies the xp
  // A regrowing crop stays on its tile, goes back to the stage before ripe with its day count at
  // zero, and keeps its watered flag. It then needs its regrow time of 3 nights.
  EXPECT_EQ(crops()["2,2"].dump(), R"({"id":"berry","stage":1,"days_in_stage":0,"watered":true,"regrowing":true})");
  EXPECT_EQ(Farming::days_to_harvest(db, crops()["2,2"]), 3);
  EXPECT_EQ(Farming::harvest(*game, 2, 2).error(), "not_mature");
}

// The harvest passes on the row's xp unrounded, and Skills::add_xp makes 7.5 into 8. A caller that
// ignores the xp event leaves the skill unchanged.
TEST_F(FarmingTest, HarvestXpIsTheRowsOwnNumberForTheReceiverToRound) {
  db.data["crops"]["crops"][0]["xp"] = 7.5;
  crops()["1,1"] = crop("pawsnip", 4);
  auto r = Farming::harvest(*game, 1, 1);
  ASSERT_TRUE(r.ok());
  const Json xp = GameEvent::of_type(r.events(), "xp");
  ASSERT_EQ(xp.size(), 1u);
  EXPECT_DOUBLE_EQ(xp[0]["amount"].get<double>(), 7.5);
  Skills::add_xp(record(), db, "farming", xp[0]["amount"].get<double>());
  EXPECT_EQ(record()["skills"]["farming"]["xp"], 8);

  // A row without xp still produces the event, with an amount of 0, so a receiver can rely on
  // finding it.
  db.data["crops"]["crops"][0].erase("xp");
  crops()["1,1"] = crop("pawsnip", 4);
  r = Farming::harvest(*game, 1, 1);
  EXPECT_EQ(GameEvent::of_type(r.events(), "xp")[0]["amount"], 0);
}

// Without a content row there are no stage lengths to compare with, so even stage 9 is not ripe
// and growth leaves the crop exactly as it was, though it is watered.
TEST_F(FarmingTest, CropWithoutARowIsNeverRipe) {
  tilled()["1,1"] = true;
  crops()["1,1"] = crop("gone_crop", 9, true);
  EXPECT_FALSE(Farming::crop_is_mature(db, crops()["1,1"]));
  EXPECT_EQ(Farming::harvest(*game, 1, 1).error(), "not_mature");
  EXPECT_TRUE(Farming::grow_night(*game).empty());
  EXPECT_EQ(crops()["1,1"], crop("gone_crop", 9, true));
}

TEST_F(FarmingTest, GrowthAndRegrowthCountWateredNights) {
  Json c = crop("berry", 0, true);
  EXPECT_EQ(Farming::days_to_harvest(db, c), 5);
  crops()["5,5"] = c;
  crops()["6,5"] = crop("berry", 0, false);  // dry: skipped
  Types seen;
  // Stage lengths 2 and 3 make five nights. The crop needs no new watering in between, because
  // grow_night reads the watered flag but does not clear it; that is the job of clear_watered.
  for (int night = 1; night <= 5; ++night) {
    for (const auto& e : Farming::grow_night(*game)) seen.push_back(e["type"].get<std::string>() + "@" + std::to_string(night));
    EXPECT_EQ(Farming::days_to_harvest(db, crops()["5,5"]), 5 - night);
  }
  EXPECT_EQ(seen, Types{"crop_mature@5"});
  EXPECT_EQ(crops()["5,5"]["stage"], 2);
  EXPECT_EQ(crops()["6,5"], crop("berry", 0, false));
  Farming::grow_night(*game);  // a ripe crop does not change
  EXPECT_EQ(crops()["5,5"]["stage"], 2);
  EXPECT_EQ(crops()["5,5"]["days_in_stage"], 0);

  // Puts the crop in the state a harvest leaves behind. The regrow time of 3 now applies, so two
  // nights are silent and the third ripens it and clears the regrowing flag.
  crops()["5,5"]["regrowing"] = true;
  crops()["5,5"]["stage"] = 1;
  EXPECT_TRUE(Farming::grow_night(*game).empty());
  EXPECT_TRUE(Farming::grow_night(*game).empty());
  const Json events = Farming::grow_night(*game);
  EXPECT_EQ(events.dump(), R"([{"type":"crop_mature","tile":"5,5","crop":"berry"}])");
  EXPECT_EQ(crops()["5,5"].dump(), R"({"id":"berry","stage":2,"days_in_stage":0,"watered":true,"regrowing":false})");
}

TEST_F(FarmingTest, ZeroLengthStagesAndMissingRegrowCannotStallACrop) {
  // A stage of length 0 still takes one watered night, and a night moves the crop on by one stage
  // at most.
  crops()["1,1"] = crop("squash", 0, true);  // stage lengths 0 and 2
  Farming::grow_night(*game);
  EXPECT_EQ(crops()["1,1"]["stage"], 1);
  db.data["crops"]["crops"][0].erase("regrow");
  // With a regrow time of 0 the crop is ripe again after the next watered night. The squash is
  // then on day 1 of 2, so the pawsnip gives the only event.
  db.data["crops"]["crops"][0]["regrow"] = 0;
  crops()["2,1"] = {{"id", "pawsnip"}, {"stage", 3}, {"days_in_stage", 0}, {"watered", true}, {"regrowing", true}};
  const Json events = Farming::grow_night(*game);
  EXPECT_EQ(types(events), Types{"crop_mature"});
  EXPECT_EQ(crops()["2,1"]["stage"], 4);
  // A count already past its length (content shortened under a save) still moves on.
  crops()["3,1"] = {{"id", "pawsnip"}, {"stage", 0}, {"days_in_stage", 7}, {"watered", true}, {"regrowing", false}};
  // The count goes from 7 to 8 against a length of 1. Testing for equality instead of "at least"
  // would leave this crop stuck for good.
  Farming::grow_night(*game);
  EXPECT_EQ(crops()["3,1"]["stage"], 1);
}

TEST_F(FarmingTest, GreenhouseGrowsAfterTheFieldAndIsNotRained) {
  farm()["greenhouse"]["crops"]["1,1"] = crop("pawsnip", 3, true);
  crops()["9,9"] = crop("pawsnip", 3, true);
  // Field events come first whatever the keys are: 9,9 is reported before the greenhouse's 1,1.
  EXPECT_EQ(Farming::grow_night(*game).dump(),
            R"([{"type":"crop_mature","tile":"9,9","crop":"pawsnip"},{"type":"crop_mature","tile":"1,1","crop":"pawsnip"}])");
  Farming::clear_watered(record());
  EXPECT_EQ(farm()["greenhouse"]["crops"]["1,1"]["watered"], false);
  record()["weather"] = "rain";
  tilled()["9,9"] = true;
  // One event stands for the whole farm, however many tiles the rain wets.
  EXPECT_EQ(Farming::rain_morning_pass(record()).dump(), R"([{"type":"rain_watered"}])");
  EXPECT_EQ(crops()["9,9"]["watered"], true);
  EXPECT_EQ(tilled()["9,9"], "wet");
  EXPECT_EQ(farm()["greenhouse"]["crops"]["1,1"]["watered"], false);
  record()["weather"] = "snow";
  // Drying resets field soil from "wet" to true as well as the crops' flags. Snow does not water,
  // so the soil stays dry afterwards.
  Farming::clear_watered(record());
  EXPECT_TRUE(Farming::rain_morning_pass(record()).empty());
  EXPECT_EQ(tilled()["9,9"], true);
}

TEST_F(FarmingTest, ScarecrowGuardsASeventeenSquare) {
  farm()["placed"]["10,10"] = {{"type", "scarecrow"}};
  farm()["placed"]["40,40"] = {{"type", "sprinkler"}};
  // The reach is 8 tiles on each axis, and 2 * 8 + 1 = 17. The corner 18,2 is 8 away both ways and
  // still covered, so this is a square and not a circle; 19,10 is 9 away and is not. Other placed
  // objects guard nothing, and a key that is not a tile is never protected.
  const std::pair<const char*, bool> cases[] = {{"18,2", true}, {"19,10", false}, {"2,18", true}, {"10,1", false},
                                                {"10,10", true}, {"41,40", false}, {"bad", false}};
  for (const auto& [key, expect] : cases) EXPECT_EQ(Farming::is_protected(record(), key), expect) << key;
}

TEST_F(FarmingTest, CrowNeedsSixExposedCropsAndDrawsOnlyThen) {
  for (int i = 0; i < 5; ++i) crops()[Rules::tile_key(i, 0)] = crop("pawsnip");
  crops()["30,0"] = crop("pawsnip", 4);  // ripe: not exposed
  crops()["31,0"] = crop("missing");     // no row: not ripe, so exposed
  farm()["placed"]["50,50"] = {{"type", "scarecrow"}};
  crops()["50,51"] = crop("pawsnip");    // protected
  farm()["greenhouse"]["crops"]["7,7"] = crop("pawsnip");
  // Leaves five exposed crops, one short of the six needed. The ripe, the guarded and the
  // greenhouse crop do not count towards them.
  crops().erase("31,0");
  Rng before = replay();
  EXPECT_TRUE(Farming::crow_roll(*game).is_null());
  EXPECT_EQ(game->rng, before);  // five exposed: no draw at all

  crops()["31,0"] = crop("missing");
  // Find seeds where the crow comes and where it does not, and check each draw.
  int came = 0;
  for (std::uint32_t seed = 1; seed < 40; ++seed) {
    game->rng.set_state(seed);
    // The crow removes the crop it takes, so the copy provides the eaten crop's id for the
    // expected event and restores the field for the next seed.
    Json saved = crops();
    Rng ref(seed);
    const Json crow = Farming::crow_roll(*game);
    if (!ref.chance(0.3)) {
      EXPECT_TRUE(crow.is_null());
    } else {
      ++came;
      // The index drawn counts through the exposed crops in the order the record holds them. The
      // crop at 31,0 was added last and so comes last, although sorted text would put it before
      // 4,0.
      const std::vector<std::string> exposed = {"0,0", "1,0", "2,0", "3,0", "4,0", "31,0"};
      const std::string key = exposed[ref.index_below(exposed.size())];
      EXPECT_EQ(crow.dump(), GameEvent::make("crow", {{"tile", key}, {"crop", saved[key]["id"]}}).dump());
      EXPECT_FALSE(crops().contains(key));
    }
    EXPECT_EQ(game->rng, ref);
    crops() = saved;
  }
  // Together these two checks make sure that both branches of the loop ran at least once over the
  // 39 seeds.
  EXPECT_GT(came, 0);
  EXPECT_LT(came, 39);
}

// The order of the offsets is pinned too. The larger pattern runs row by row from the top and
// leaves out the middle, so a sprinkler does not water its own tile.
TEST(FarmingSprinklers, CoverageTableInWateringOrder) {
  ASSERT_EQ(Farming::SPRINKLER_COVERAGE.size(), 2u);
  EXPECT_EQ(Farming::SPRINKLER_COVERAGE[0].type, "sprinkler");
  EXPECT_EQ(Offsets(Farming::SPRINKLER_COVERAGE[0].offsets.begin(), Farming::SPRINKLER_COVERAGE[0].offsets.end()),
            (Offsets{{0, -1}, {0, 1}, {-1, 0}, {1, 0}}));
  EXPECT_EQ(Farming::SPRINKLER_COVERAGE[1].type, "quality_sprinkler");
  const auto quality = Farming::sprinkler_coverage("quality_sprinkler");
  EXPECT_EQ(Offsets(quality.begin(), quality.end()),
            (Offsets{{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}));
  EXPECT_TRUE(Farming::sprinkler_coverage("scarecrow").empty());
}

TEST_F(FarmingTest, SprinklersWaterTheirPatternOnSoilOrCrops) {
  farm()["placed"]["5,5"] = {{"type", "sprinkler"}};
  farm()["placed"]["20,20"] = {{"type", "quality_sprinkler"}};
  farm()["placed"]["30,30"] = {{"type", "fence"}};
  for (const char* k : {"5,4", "5,6", "4,5", "6,5", "6,6", "5,5"}) tilled()[k] = true;
  // Tills a 5 x 5 block around the larger sprinkler, so there is dry soil both inside and just
  // outside its reach.
  for (int dx = -2; dx <= 2; ++dx) {
    for (int dy = -2; dy <= 2; ++dy) tilled()[Rules::tile_key(20 + dx, 20 + dy)] = true;
  }
  crops()["21,21"] = crop("pawsnip");
  crops()["19,18"] = crop("pawsnip");  // outside the 3 x 3
  crops()["4,4"] = crop("pawsnip");    // no soil but a crop: watered only by a pattern that reaches it
  // Rain changes nothing in this pass: the sprinklers still report and still wet no more than
  // their own patterns.
  record()["weather"] = "rain";
  const Json events = Farming::sprinkler_morning_pass(record());
  EXPECT_EQ(events.dump(), R"([{"type":"sprinkle","tile":"5,5"},{"type":"sprinkle","tile":"20,20"}])");
  for (const char* k : {"5,4", "5,6", "4,5", "6,5"}) EXPECT_EQ(tilled()[k], "wet") << k;
  EXPECT_EQ(tilled()["6,6"], true);
  EXPECT_EQ(tilled()["5,5"], true);
  int wet = 0;
  for (auto it = tilled().begin(); it != tilled().end(); ++it) wet += it.value() == "wet";
  // Four tiles from the small pattern and eight from the large one. The count also catches a wet
  // tile that the checks by key do not name.
  EXPECT_EQ(wet, 4 + 8);
  EXPECT_FALSE(tilled().contains("19,20") && tilled()["19,20"] != "wet");
  EXPECT_EQ(crops()["21,21"]["watered"], true);
  EXPECT_EQ(crops()["19,18"]["watered"], false);
  EXPECT_EQ(crops()["4,4"]["watered"], false);
  EXPECT_FALSE(tilled().contains("4,4"));  // nothing made where there was no soil
}

// A field far wider than the sprinklers reach is looked up tile by tile, one they cover well
// is walked whole: either way only a tile's own key is watered.
TEST_F(FarmingTest, SprinklersWaterOnlyTheTilesOwnKeysOnSmallAndWideFields) {
  for (const int far_crops : {0, 400}) {
    crops() = Json::object();
    tilled() = Json::object();
    farm()["placed"] = {{"5,5", {{"type", "sprinkler"}}}};
    // With 400, this fills a 20 x 20 block from 100,100 to 119,119, far out of reach of the
    // sprinkler at 5,5.
    for (int i = 0; i < far_crops; ++i) {
      crops()[Rules::tile_key(100 + i % 20, 100 + i / 20)] = crop("pawsnip");
      tilled()[Rules::tile_key(100 + i % 20, 100 + i / 20)] = true;
    }
    // "05,6" and "+4,5" would read as the covered tiles 5,6 and 4,5 if parsed as numbers, but are
    // not the keys tile_key writes for them, so they must stay dry. So must 5,5, the sprinkler's
    // own tile.
    for (const char* k : {"5,4", "05,6", "+4,5", "6,5", "5,5"}) {
      crops()[k] = crop("pawsnip");
      tilled()[k] = true;
    }
    Farming::sprinkler_morning_pass(record());
    for (const char* k : {"5,4", "6,5"}) {
      EXPECT_EQ(crops()[k]["watered"], true) << k << " " << far_crops;
      EXPECT_EQ(tilled()[k], "wet") << k << " " << far_crops;
    }
    for (const char* k : {"05,6", "+4,5", "5,5"}) {
      EXPECT_EQ(crops()[k]["watered"], false) << k << " " << far_crops;
      EXPECT_EQ(tilled()[k], true) << k << " " << far_crops;
    }
    int watered = 0;
    for (const auto& c : crops()) watered += c["watered"] == true;
    EXPECT_EQ(watered, 2) << far_crops;
  }
}

// FNV-1a, as 16 hex digits: a long text pinned in a short line.
std::string digest(std::string_view text) {
  std::uint64_t h = 14695981039346656037ull;
  // Reading each byte as unsigned keeps values above 127 from being sign-extended, which would
  // change the hash.
  for (const unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  // Sixteen digits and the terminating zero. The format pads with leading zeros, so the text has
  // the same length for every hash.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return hex;
}

// The whole night over fields of odd records: the record after it, member order included,
// and the events in order. Sprinklers meet at edges and overlap, stand far apart or among a
// wide field; crops miss fields or hold them as other kinds.
TEST_F(FarmingTest, NightOverOddFieldsKeepsItsRecordAndEvents) {
  // Each setup gets an emptied farm. The expected events are compared as text and the resulting
  // farm by its digest, so any changed value or member order in it makes the case fail.
  struct Case {
    const char* name;
    const char* weather;
    std::function<void(FarmingTest&)> setup;
    const char* events;
    const char* farm_digest;
  };
  const auto plain = [](FarmingTest& t, const char* key, const char* type) { t.farm()["placed"][key] = {{"type", type}}; };
  const Case cases[] = {
      {"edges and overlap", "sun",
       [&](FarmingTest& t) {
         plain(t, "0,0", "sprinkler");
         plain(t, "1,1", "quality_sprinkler");
         plain(t, "-3,-3", "quality_sprinkler");
         plain(t, "9,9", "scarecrow");
         for (int x = -5; x <= 3; ++x) {
           for (int y = -5; y <= 3; ++y) {
             if (t.farm()["placed"].contains(Rules::tile_key(x, y))) continue;
             t.tilled()[Rules::tile_key(x, y)] = (x + y) % 3 == 0 ? Json("wet") : Json(true);
             // Negative coordinates work here as well, since an odd negative sum has a remainder
             // of -1, which counts as true and picks the berry. At 1,-3 the sum 7 - 3 = 4 plants a
             // crop, and the even sum -2 makes it the dry pawsnip that the crow takes below.
             if ((x * 7 + y) % 4 == 0) t.crops()[Rules::tile_key(x, y)] = t.crop((x + y) % 2 ? "berry" : "pawsnip", 0, x < 0);
           }
         }
         // Keys that spell a covered tile without being its own.
         for (const char* k : {"-0,1", "0,-0", "1,01", "+2,2", "0, 1", "-4,-4,"}) {
           t.tilled()[k] = true;
           t.crops()[k] = t.crop("pawsnip");
         }
       },
       R"([{"type":"crow","tile":"1,-3","crop":"pawsnip"},)"
       R"({"type":"sprinkle","tile":"0,0"},)"
       R"({"type":"sprinkle","tile":"1,1"},)"
       R"({"type":"sprinkle","tile":"-3,-3"}])",
       "86f99d15d3546982"},
      {"far apart", "sun",
       [&](FarmingTest& t) {
         // The two sprinklers are two billion tiles apart on each axis, so any method that builds
         // the area between them would fail here. The key "bad" names no tile, and its sprinkler
         // gives no event.
         plain(t, "1000000000,-1000000000", "quality_sprinkler");
         plain(t, "-1000000000,1000000000", "sprinkler");
         plain(t, "bad", "sprinkler");
         plain(t, "3,3", "fence");
         // Six unripe, unguarded crops are exactly the number a crow needs. Their soil is false, a
         // value that is neither dry soil's true nor "wet".
         for (const char* k : {"999999999,-999999999", "1000000000,-999999999", "-1000000000,1000000001",
                               "-999999999,1000000000", "3,4", "999999998,-1000000000"}) {
           t.tilled()[k] = false;
           t.crops()[k] = t.crop("squash", 1);
         }
       },
       R"([{"type":"crow","tile":"-999999999,1000000000","crop":"squash"},)"
       R"({"type":"sprinkle","tile":"1000000000,-1000000000"},)"
       R"({"type":"sprinkle","tile":"-1000000000,1000000000"}])",
       "d181474ac565c6f0"},
      {"wide field, few sprinklers", "rain",
       [&](FarmingTest& t) {
         plain(t, "2,2", "quality_sprinkler");
         for (int i = 0; i < 200; ++i) {
           // Fills a block 20 wide and 10 high: i = 125 is tile 5,6, a dry berry at stage 1, which
           // the crow takes.
           const std::string k = Rules::tile_key(i % 20, i / 20);
           t.tilled()[k] = i % 5 == 0 ? Json("wet") : i % 5 == 1 ? Json(nullptr) : Json(true);
           // Watered crops have an even i and so stage 0 or 2. One night brings none of them from
           // unripe to ripe, which is why no crop_mature event is expected.
           if (k != "2,2") t.crops()[k] = t.crop(i % 3 ? "berry" : "pawsnip", i % 4, i % 2 == 0);
         }
       },
       R"([{"type":"crow","tile":"5,6","crop":"berry"},{"type":"rain_watered"},{"type":"sprinkle","tile":"2,2"}])",
       "d1a8dd9a9a7ef30b"},
      {"odd crops", "sun",
       [&](FarmingTest& t) {
         plain(t, "5,5", "quality_sprinkler");
         t.crops()["4,4"] = {{"id", "pawsnip"}, {"stage", "2"}, {"days_in_stage", 0.5}, {"watered", true}, {"regrowing", false}};
         t.crops()["4,5"] = {{"id", "pawsnip"}, {"watered", true}};
         t.crops()["4,6"] = {{"watered", true}, {"id", "berry"}, {"regrowing", 1}, {"stage", 1}};
         t.crops()["5,4"] = {{"id", "berry"}, {"stage", 1}, {"days_in_stage", 2}, {"watered", 1}, {"regrowing", false}};
         t.crops()["5,6"] = {{"id", 7}, {"stage", 0}, {"watered", true}};
         // A crop that is a bare number still counts as exposed, and the crow reports it with an
         // empty id.
         t.crops()["6,4"] = 5;
         t.crops()["6,5"] = Json::array({1, 2});
         t.crops()["6,6"] = {{"stage", 0}, {"days_in_stage", 0}, {"regrowing", false}};
         t.crops()["7,7"] = {{"id", "berry"}, {"stage", 2}, {"days_in_stage", "1"}, {"watered", true}, {"regrowing", "yes"}};
         t.crops()["8,8"] = {{"id", "pawsnip"}, {"stage", 3}, {"days_in_stage", 0}, {"watered", true},
                             {"regrowing", false}, {"note", "kept"}};
         // There is no days_in_stage here, yet one watered night is enough to ripen it, as the
         // expected event for 5,5 shows.
         t.farm()["greenhouse"]["crops"]["5,5"] = {{"id", "pawsnip"}, {"stage", 3}, {"watered", true}};
         t.farm()["greenhouse"]["crops"]["5,6"] = t.crop("berry", 1, false);
         for (const char* k : {"4,4", "4,5", "6,6", "9,9"}) t.tilled()[k] = "wet";
         t.tilled()["4,6"] = 3;
         t.tilled()["6,4"] = "dry";
       },
       R"([{"type":"crop_mature","tile":"8,8","crop":"pawsnip"},)"
       R"({"type":"crop_mature","tile":"5,5","crop":"pawsnip"},)"
       R"({"type":"crow","tile":"6,4","crop":""},)"
       R"({"type":"sprinkle","tile":"5,5"}])",
       "82c79e8b043a64f1"},
  };
  for (const Case& c : cases) {
    // Dropping the whole farm also drops its member order, so the order in the digested text comes
    // from the setup and the night alone.
    farm() = Json::object();
    record()["weather"] = c.weather;
    c.setup(*this);
    game->rng.set_state(8);  // a seed on which the crow comes to each field
    Json events = Farming::grow_night(*game);
    // Runs after growth, so a crop that ripened this night is no longer exposed. If no crow came,
    // a null would appear among the events and fail the comparison.
    events.push_back(Farming::crow_roll(*game));
    // Must come after growth, which needs the watered flags, and before rain and sprinklers, whose
    // water it would otherwise wipe out.
    Farming::clear_watered(record());
    for (const Json& e : Farming::rain_morning_pass(record())) events.push_back(e);
    for (const Json& e : Farming::sprinkler_morning_pass(record())) events.push_back(e);
    EXPECT_EQ(events.dump(), c.events) << c.name;
    // In member order, which the save's sorted keys would hide; the whole text is long, so
    // it is pinned by its digest and shown when that differs.
    const std::string farm_text = farm().dump();
    EXPECT_EQ(digest(farm_text), c.farm_digest) << c.name << "\n" << farm_text;
  }
}

// Berry grows in summer and survives, pawsnip does not. A crop or a forage spawn whose id has no
// content row is removed as well. Greenhouse crops and tilled soil are left alone.
TEST_F(FarmingTest, SeasonRolloverKillsFieldCropsAndForageOutOfSeason) {
  crops()["1,1"] = crop("pawsnip");
  crops()["2,1"] = crop("berry");
  crops()["3,1"] = crop("missing");
  farm()["greenhouse"]["crops"]["1,1"] = crop("pawsnip");
  tilled()["1,1"] = true;
  db.data["forage"] = {{"items", Json::array({{{"id", "leek"}, {"season", "spring"}}, {{"id", "plum"}, {"season", "summer"}}})}};
  record()["forage"]["spawns"] = Json::array({{{"map", "town"}, {"x", 1}, {"y", 1}, {"id", "leek"}},
                                              {{"map", "forest"}, {"x", 2}, {"y", 1}, {"id", "plum"}},
                                              {{"map", "creek"}, {"x", 30}, {"y", 1}, {"id", "odd"}}});
  const Json events = Farming::season_rollover(*game, "summer");
  EXPECT_EQ(events.dump(),
            R"([{"type":"crop_died","tile":"1,1","crop":"pawsnip"},{"type":"crop_died","tile":"3,1","crop":"missing"}])");
  EXPECT_EQ(crops().size(), 1u);
  EXPECT_TRUE(crops().contains("2,1"));
  EXPECT_TRUE(farm()["greenhouse"]["crops"].contains("1,1"));
  EXPECT_EQ(tilled()["1,1"], true);
  ASSERT_EQ(record()["forage"]["spawns"].size(), 1u);
  EXPECT_EQ(record()["forage"]["spawns"][0]["id"], "plum");
}

TEST_F(FarmingTest, PlaceAndPickUp) {
  game->add_item({{"id", "sprinkler"}, {"qty", 1}});
  EXPECT_EQ(Farming::place(*game, 1, 1, "jam_pot").error(), "not_placeable");
  crops()["2,2"] = crop("pawsnip");
  record()["machines"]["3,3"] = {{"type", "furnace"}};
  EXPECT_EQ(Farming::place(*game, 2, 2, "sprinkler").error(), "occupied");
  EXPECT_EQ(Farming::place(*game, 3, 3, "sprinkler").error(), "occupied");
  // The tile is free, so the missing fence in the bag is what gets reported.
  EXPECT_EQ(Farming::place(*game, 1, 1, "fence").error(), "no_item");
  // Tilled soil does not block placing; a crop, a machine or another placed object does.
  tilled()["1,1"] = true;
  auto r = Farming::place(*game, 1, 1, "sprinkler");
  EXPECT_EQ(r.events().dump(), R"([{"type":"place","x":1,"y":1,"item":"sprinkler"}])");
  EXPECT_EQ(farm()["placed"]["1,1"].dump(), R"({"type":"sprinkler"})");
  EXPECT_EQ(Farming::place(*game, 1, 1, "sprinkler").error(), "occupied");
  EXPECT_EQ(Farming::till(*game, 1, 2).ok(), true);

  EXPECT_EQ(Farming::pick_up(*game, 5, 5).error(), "nothing_there");
  fill_bag(12);
  EXPECT_EQ(Farming::pick_up(*game, 1, 1).error(), "inventory_full");
  // A refused pick-up must leave the object standing, or it would be lost with no room in the bag
  // for it.
  EXPECT_TRUE(farm()["placed"].contains("1,1"));
  // Emptying the bag also means that the final count of 1 can only be the sprinkler just picked
  // up.
  clear_bag();
  r = Farming::pick_up(*game, 1, 1);
  EXPECT_EQ(r.events().dump(), R"([{"type":"pick_up_placed","x":1,"y":1,"item":"sprinkler"}])");
  EXPECT_FALSE(farm()["placed"].contains("1,1"));
  EXPECT_EQ(game->count_item("sprinkler"), 1);
}

// Either source is enough: wet soil without a crop, or a watered crop without a soil entry. The
// greenhouse flag looks only at greenhouse crops, so wet field soil at the same key does not count
// there.
TEST_F(FarmingTest, SoilIsWetByCropOrFieldSoil) {
  tilled()["1,1"] = "wet";
  crops()["2,2"] = crop("pawsnip", 0, true);
  farm()["greenhouse"]["crops"]["3,3"] = crop("pawsnip", 0, true);
  EXPECT_TRUE(Farming::soil_is_wet(record(), "1,1"));
  EXPECT_FALSE(Farming::soil_is_wet(record(), "1,1", true));
  EXPECT_TRUE(Farming::soil_is_wet(record(), "2,2"));
  EXPECT_TRUE(Farming::soil_is_wet(record(), "3,3", true));
  EXPECT_FALSE(Farming::soil_is_wet(record(), "3,3"));
}

// Seed to harvest through the rules alone: till, plant, water each day, grow each night.
TEST_F(FarmingTest, PawsnipFromSeedToHarvest) {
  game->add_item({{"id", "seed_pawsnip"}, {"qty", 15}});
  ASSERT_TRUE(Farming::till(*game, 12, 8).ok());
  ASSERT_TRUE(Farming::plant(*game, 12, 8, "seed_pawsnip").ok());
  // Four stages of one night each.
  EXPECT_EQ(Farming::days_to_harvest(db, crops()["12,8"]), 4);
  for (int day = 1; day <= 4; ++day) {
    EXPECT_EQ(Farming::harvest(*game, 12, 8).error(), "not_mature") << day;
    ASSERT_TRUE(Farming::water(*game, 12, 8).ok()) << day;
    const Json grown = Farming::grow_night(*game);
    EXPECT_EQ(grown.size(), day == 4 ? 1u : 0u);
    EXPECT_TRUE(Farming::crow_roll(*game).is_null());  // one crop never draws a crow
    // Without this the next day's watering would be refused as already_watered and the loop would
    // stop on day 2.
    Farming::clear_watered(record());
    game->init_run();
  }
  EXPECT_TRUE(Farming::crop_is_mature(db, crops()["12,8"]));
  Rng ref = replay();
  auto r = Farming::harvest(*game, 12, 8);
  ASSERT_TRUE(r.ok());
  const std::string quality = ref.chance(0.01) ? "gold" : (ref.chance(0.1) ? "silver" : "normal");
  EXPECT_EQ(game->rng, ref);  // no bonus draw: the pawsnip has no bonus chance
  EXPECT_EQ(r["quality"], quality);
  EXPECT_EQ(game->count_item("pawsnip", quality), 1);
  EXPECT_FALSE(crops().contains("12,8"));
  // Harvesting removes a crop that does not regrow but keeps its soil, which the last
  // clear_watered left dry.
  EXPECT_EQ(tilled()["12,8"], true);
  EXPECT_EQ(game->count_item("seed_pawsnip"), 14);
  // One tilling and four waterings at 2 energy each make 10. Planting and harvesting cost nothing,
  // and the days in between restore nothing.
  EXPECT_DOUBLE_EQ(record()["energy"].get<double>(), 140.0 - 2.0 * 5);
}

}  // namespace
}  // namespace loamridge

namespace loamridge {
namespace {

// The same season's first crop with the shipped content and a new game's own bag.
TEST(FarmingShipped, PawsnipFromTheDayOneSeeds) {
  // Loads the real content files, so the expectations below are read from the content wherever
  // possible instead of being written as numbers.
  ContentDb db{LOAMRIDGE_SOURCE_DIR};
  ASSERT_TRUE(db.load_all()) << db.error_summary();
  GameState game(db, std::make_shared<MemoryStorage>());
  game.new_game();
  const Json& farm_map = db.map_by_id("farm");
  const auto w = json::get_int(farm_map, "w", 1);
  ASSERT_FALSE(json::get_arr(farm_map, "tillable").empty());
  const auto cell = json::whole_or(json::get_arr(farm_map, "tillable")[0], 0);
  // A tillable entry numbers the map's cells row by row. On a map 40 wide, cell 83 would be x = 3,
  // y = 2.
  const int x = static_cast<int>(cell % w), y = static_cast<int>(cell / w);
  // Rain would make the tilled soil wet and the crop born watered, and the first watering in the
  // loop would then be refused.
  game.data["weather"] = "sunny";

  ASSERT_TRUE(Farming::till(game, x, y).ok());
  ASSERT_TRUE(Farming::plant(game, x, y, "seed_pawsnip").ok());
  int nights = 0;
  // The limit of 30 turns a crop that never ripens into a failed count below instead of an endless
  // loop.
  while (!Farming::crop_is_mature(db, game.data["farm"]["crops"][Rules::tile_key(x, y)]) && nights < 30) {
    ASSERT_TRUE(Farming::water(game, x, y).ok());
    Farming::grow_night(game);
    Farming::crow_roll(game);
    Farming::clear_watered(game.data);
    game.init_run();
    ++nights;
  }
  // Compares with the number of stages, not the sum of their lengths, so this also requires each
  // stage to take a single night.
  EXPECT_EQ(nights, static_cast<int>(json::get_arr(db.crop("pawsnip"), "stageDays").size()));

  const Json& quality = Rules::content_at(db, "skills", {"passives", "quality"});
  Rng ref = game.rng;
  auto r = Farming::harvest(game, x, y);
  ASSERT_TRUE(r.ok()) << r.error();
  // A new game is at farming level 0, so the base odds apply without any share per level.
  const bool gold = ref.chance(Rules::num(quality, {"goldBase"}, 0.0));
  const std::string expect = gold ? "gold" : ref.chance(Rules::num(quality, {"silverBase"}, 0.0)) ? "silver" : "normal";
  // Moves the copy past the bonus draw. Whether the bonus was won does not matter here, because
  // the quantity is checked against the harvest's own result.
  if (Rules::num(db.crop("pawsnip"), {"yield", "bonusChance"}, 0.0) > 0.0) ref.next_float();
  EXPECT_EQ(game.rng, ref);
  EXPECT_EQ(r["quality"], expect);
  EXPECT_EQ(game.count_item("pawsnip", expect), r["qty"].get<std::int64_t>());
  const Json xp = GameEvent::of_type(r.events(), "xp");
  ASSERT_EQ(xp.size(), 1u);
  Skills::add_xp(game.data, db, "farming", xp[0]["amount"].get<double>());
  EXPECT_EQ(game.data["skills"]["farming"]["xp"], Rules::whole(db.crop("pawsnip"), {"xp"}, 0));
}

}  // namespace
}  // namespace loamridge
