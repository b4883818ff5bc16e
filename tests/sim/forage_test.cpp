/*
 * Checks the daily forage respawn and the picking up of what it leaves. Farming::respawn_forage
 * draws a budget, then takes free map slots one by one, rolling a chance and an item for each, and
 * appends the results to record()["forage"]["spawns"]; Farming::pick_up_forage removes one entry
 * and grants the item, its collection entry and xp. Most tests repeat the expected draws on a
 * second generator and compare both at the end, so the order and number of draws are part of the
 * contract. A change that adds a draw will break them even when the spawns look right.
 */
#include <gtest/gtest.h>

#include "farm_fixture.hpp"
#include "sim/forage.hpp"

namespace loamridge {
namespace {

// Slots are tile numbers counted row by row, y * w + x: on a map 40 wide, 40 + 23 is the tile (23,
// 1).
Json map_with_slots(const char* id, int w, int h, Json slots) {
  return {{"id", id}, {"w", w}, {"h", h}, {"spawns", {{"forage", std::move(slots)}}}};
}

// Sets up 13 free slots, ten in town and three in the forest, and three items for spring. The plum
// belongs to summer and must not turn up in the spring draws. Several tests count on the 13, both
// for budgets and for the number of draws.
struct ForageTest : testing::FarmFixture {
  void SetUp() override {
    FarmFixture::SetUp();
    db.data["forage"] = {
        {"items", Json::array({{{"id", "leek"}, {"season", "spring"}, {"sell", 40}},
                               {{"id", "dandelion"}, {"season", "spring"}, {"sell", 25}},
                               {{"id", "morel"}, {"season", "spring"}, {"sell", 90.7}},
                               {{"id", "plum"}, {"season", "summer"}, {"sell", 60}}})},
        {"constants", Json::object()}};
    // Town slots 0..9 on row 0; forest slots on row 1 both sides of the creek cut (24).
    Json town = Json::array();
    for (int i = 0; i < 10; ++i) town.push_back(i);
    db.maps["town"] = map_with_slots("town", 20, 10, town);
    db.maps["forest"] = map_with_slots("forest", 40, 10, Json::array({40 + 23, 40 + 24, 40 + 30}));
  }
  Json& constants() { return db.data["forage"]["constants"]; }
  Json& spawns() { return record()["forage"]["spawns"]; }
  // Every slot takes and the budget is exactly n.
  void sure_budget(int n) {
    constants()["spawnsPerDayMin"] = n;
    constants()["spawnsPerDayMax"] = n;
    constants()["emptySlotRespawnChancePerDay"] = 1.0;
    constants()["concurrentCap"] = 100;
  }
  // The default xp is high enough for perks up to level 10, so passing rows is normally all a test
  // has to do.
  void foraging_perks(Json rows, std::int64_t xp = 15000) {
    db.data["skills"]["milestones"]["foraging"] = std::move(rows);
    record()["skills"]["foraging"]["xp"] = xp;
  }
};

TEST_F(ForageTest, BudgetFollowsWeatherLuckAndBonus) {
  struct Case {
    int drawn;
    const char* weather;
    double luck;
    Json bonus;
    std::size_t spawns;
  };
  // A bonus of 2.9 counts as 2, giving 3 + 2 = 5, and a bonus of -10 still leaves one spawn, so
  // the budget does not fall below 1.
  const Case cases[] = {{3, "rain", 0.0, nullptr, 4}, {3, "snow", 0.0, nullptr, 2}, {3, "snow", -1.0, nullptr, 1},
                        {4, "sunny", 0.5, nullptr, 5}, {3, "sunny", 0.0, -10, 1},  {3, "sunny", 0.0, 2.9, 5},
                        {5, "rain", 1.0, nullptr, 9}};
  for (const auto& c : cases) {
    sure_budget(c.drawn);
    record()["weather"] = c.weather;
    record()["run"]["day_luck"] = c.luck;
    foraging_perks(c.bonus.is_null() ? Json::array()
                                     : Json::array({{{"level", 1}, {"type", "dailySpawnBonus"}, {"value", c.bonus}}}));
    // Leftover spawns would hold their slots and leave fewer free ones for the next case.
    spawns() = Json::array();
    const Json events = Farming::respawn_forage(*game);
    EXPECT_EQ(events.size(), c.spawns) << c.drawn << " " << c.weather << " " << c.luck;
    EXPECT_EQ(spawns().size(), c.spawns);
  }
}

TEST_F(ForageTest, FullWorldMakesOnlyTheBudgetDraw) {
  // Eight spawns meet the default cap. They stand in column 15, away from the listed slots, so it
  // is the cap that stops the respawn and not a lack of free tiles.
  for (int i = 0; i < 8; ++i) spawns().push_back({{"map", "town"}, {"x", 15}, {"y", i}, {"id", "leek"}});
  Rng ref = replay();
  EXPECT_TRUE(Farming::respawn_forage(*game).empty());
  ref.next_float();
  EXPECT_EQ(game->rng, ref);
  EXPECT_EQ(spawns().size(), 8u);
}

TEST_F(ForageTest, DrawOrderBudgetThenSlotChanceItem) {
  // Defaults: budget 3..5, chance 0.4, cap 8, every map weighing 1.
  db.maps["forest"] = map_with_slots("forest", 40, 10, Json::array());
  db.maps["town"] = map_with_slots("town", 20, 10, Json::array({2, 5, 7}));
  for (std::uint32_t seed : {1u, 7u, 99u, 1234u}) {
    game->rng.set_state(seed);
    spawns() = Json::array();
    Rng ref(seed);
    std::int64_t budget = ref.range_int(3, 5);
    std::vector<int> free = {2, 5, 7};
    Json expect = Json::array();
    while (budget > 0 && !free.empty()) {
      // With equal weights the weighted pick comes down to an index into the free list, so the
      // order of that list matters as much as the draw.
      const auto i = static_cast<std::size_t>(ref.next_float() * static_cast<double>(free.size()));
      const int x = free[i];
      free.erase(free.begin() + static_cast<std::ptrdiff_t>(i));
      // The slot has already left the list at this point, so a miss uses it up for the day without
      // touching the budget or drawing an item.
      if (!ref.chance(0.4)) continue;
      const char* items[] = {"leek", "dandelion", "morel"};
      const char* item = items[static_cast<std::size_t>(ref.next_float() * 3.0)];
      expect.push_back({{"type", "forage_spawn"}, {"map", "town"}, {"x", x}, {"y", 0}, {"item", item}});
      --budget;
    }
    EXPECT_EQ(Farming::respawn_forage(*game), expect) << seed;
    EXPECT_EQ(game->rng, ref) << seed;
  }
}

TEST_F(ForageTest, AMissedSlotIsNotRetriedAndSpendsNoBudget) {
  sure_budget(1);
  constants()["emptySlotRespawnChancePerDay"] = 0.0;
  Rng ref = replay();
  EXPECT_TRUE(Farming::respawn_forage(*game).empty());
  ref.next_float();                                   // budget
  for (int i = 0; i < 13; ++i) ref.next_float(), ref.next_float();  // each slot: pick and chance, once
  EXPECT_EQ(game->rng, ref);
}

TEST_F(ForageTest, CreekCutAndPhysicalMaps) {
  // The creek is a label for part of the forest map, so its spawns have to be looked up on the
  // forest's tiles.
  EXPECT_EQ(Farming::forage_map_for_spawn("creek"), "forest");
  EXPECT_EQ(Farming::forage_map_for_spawn("town"), "town");
  sure_budget(13);
  constants()["concurrentCap"] = 100;
  db.maps["town"] = map_with_slots("town", 20, 10, Json::array());
  Farming::respawn_forage(*game);
  // Column 24 is the cut: 23 stays forest, while 24 and beyond are labelled creek.
  std::map<std::int64_t, std::string> by_x;
  for (const auto& s : spawns()) by_x[s["x"].get<std::int64_t>()] = s["map"].get<std::string>();
  EXPECT_EQ(by_x, (std::map<std::int64_t, std::string>{{23, "forest"}, {24, "creek"}, {30, "creek"}}));

  // A creek spawn occupies its forest tile, and is picked up from the forest.
  Farming::respawn_forage(*game);
  EXPECT_EQ(spawns().size(), 3u);
  // Pick-up goes by the map the player stands on, so the stored label "creek" finds nothing here.
  EXPECT_EQ(Farming::pick_up_forage(*game, "creek", 24, 1).error(), "no_forage");
  EXPECT_TRUE(Farming::pick_up_forage(*game, "forest", 24, 1).ok());
  EXPECT_EQ(spawns().size(), 2u);
}

TEST_F(ForageTest, ZeroWeightSlotsComeLastFromTheEndWithoutADraw) {
  sure_budget(13);
  constants()["mapWeights"] = {{"creek", 0}};
  Farming::respawn_forage(*game);
  ASSERT_EQ(spawns().size(), 13u);
  // Eleven slots carry weight, ten in town and one on the forest side of the cut. The creek's two
  // come into play when nothing else is free.
  for (std::size_t i = 0; i < 11; ++i) EXPECT_NE(spawns()[i]["map"], "creek") << i;
  EXPECT_EQ(spawns()[11]["x"], 30);  // the end of the free list first
  EXPECT_EQ(spawns()[12]["x"], 24);
}

TEST_F(ForageTest, RareBonusWeighsEveryDearestRow) {
  db.data["forage"]["items"] = Json::array({{{"id", "a"}, {"season", "spring"}, {"sell", 10}},
                                            {{"id", "b"}, {"season", "spring"}, {"sell", 30}},
                                            {{"id", "c"}, {"season", "spring"}, {"sell", 30}}});
  foraging_perks(Json::array({{{"level", 5}, {"type", "rareForageBonus"}, {"value", 2}}}));
  sure_budget(1);
  db.maps["forest"] = map_with_slots("forest", 40, 10, Json::array());
  db.maps["town"] = map_with_slots("town", 20, 10, Json::array({3}));
  std::map<std::string, int> seen;
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    game->rng.set_state(seed);
    spawns() = Json::array();
    Rng ref(seed);
    ref.next_float(), ref.next_float(), ref.next_float();  // budget, slot, chance
    // The dearest price is 30, shared by b and c, and the bonus of 2 raises each from 1 to 3. With
    // a's 1 the total is 7, split at 1 and 4. Lifting just the first dearest row would give a
    // total of 5 and other picks.
    const double r = ref.next_float() * 7.0;
    const char* expect = r < 1.0 ? "a" : r < 4.0 ? "b" : "c";
    Farming::respawn_forage(*game);
    ASSERT_EQ(spawns().size(), 1u);
    EXPECT_EQ(spawns()[0]["id"], expect) << seed;
    ++seen[spawns()[0]["id"].get<std::string>()];
  }
  // The 60 seeds must reach all three items, or one of the bands would go unchecked.
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(ForageTest, BadSlotListsAreMended) {
  sure_budget(20);
  // The map has 200 tiles, numbered 0 to 199, so -1 and 200 are dropped and 199 is the last
  // corner, (19, 9). The repeated 4 counts once.
  db.maps["town"] = map_with_slots("town", 20, 10, Json::array({4, 4, 4, -1, 200, 199, "x"}));
  db.maps["forest"] = {{"id", "forest"}, {"spawns", {{"forage", {1, 2}}}}};  // no width
  Farming::respawn_forage(*game);
  std::set<std::pair<std::int64_t, std::int64_t>> tiles;
  for (const auto& s : spawns()) tiles.insert({s["x"].get<std::int64_t>(), s["y"].get<std::int64_t>()});
  EXPECT_EQ(tiles.size(), spawns().size());  // never two on one tile
  // "x" is taken as the whole number 0, as the map record reads it: tiles 4, 199 and 0.
  EXPECT_EQ(tiles, (std::set<std::pair<std::int64_t, std::int64_t>>{{4, 0}, {19, 9}, {0, 0}}));
  // With town gone and the forest still lacking a width there are no slots at all, and the respawn
  // must answer with nothing instead of failing.
  db.maps.erase("town");
  spawns() = Json::array();
  EXPECT_TRUE(Farming::respawn_forage(*game).empty());
}

TEST_F(ForageTest, SwappedBudgetBoundsStillDrawWithinThem) {
  // The bounds are given the wrong way round. A chance of 1.0 and a budget of at most 5, below
  // both the cap and the 13 slots, make the number of events equal the drawn budget.
  constants()["spawnsPerDayMin"] = 5;
  constants()["spawnsPerDayMax"] = 3;
  constants()["emptySlotRespawnChancePerDay"] = 1.0;
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    game->rng.set_state(seed);
    spawns() = Json::array();
    Rng ref(seed);
    const std::int64_t budget = ref.range_int(3, 5);
    EXPECT_EQ(static_cast<std::int64_t>(Farming::respawn_forage(*game).size()), budget);
  }
}

TEST_F(ForageTest, SeasonWithoutForageMakesNothing) {
  record()["season"] = "winter";
  // The standing leek is out of season too, but the respawn leaves old spawns alone.
  spawns().push_back({{"map", "town"}, {"x", 15}, {"y", 0}, {"id", "leek"}});
  const Json before = spawns();
  EXPECT_TRUE(Farming::respawn_forage(*game).empty());
  EXPECT_EQ(spawns(), before);
}

TEST_F(ForageTest, PickUpGrantsQualityCollectionAndXp) {
  // 100 xp is enough for the first foraging level, so a single pick-up also has to report a
  // level-up.
  db.data["skills"]["verbXp"] = {{"foragePickup", 100}};
  spawns().push_back({{"map", "town"}, {"x", 3}, {"y", 0}, {"id", "leek"}});
  // Two spawns share the tile on purpose: one pick-up takes the earlier entry and leaves the
  // other.
  spawns().push_back({{"map", "town"}, {"x", 3}, {"y", 0}, {"id", "morel"}});
  EXPECT_EQ(Farming::pick_up_forage(*game, "town", 4, 0).error(), "no_forage");
  EXPECT_EQ(Farming::pick_up_forage(*game, "forest", 3, 0).error(), "no_forage");
  Rng ref = replay();
  auto r = Farming::pick_up_forage(*game, "town", 3, 0);
  ASSERT_TRUE(r.ok());
  // Gold is rolled first, and silver is drawn when gold misses, so a gold result costs one draw
  // less. The replay has to stop at the same place.
  const std::string q = ref.chance(0.01) ? "gold" : (ref.chance(0.1) ? "silver" : "normal");
  EXPECT_EQ(game->rng, ref);
  EXPECT_EQ(r["item"], "leek");
  EXPECT_EQ(r["quality"], q);
  // Comparing the text also pins the order of the keys, which is not alphabetical here.
  EXPECT_EQ(r["levelups"].dump(), R"([{"skill":"foraging","level":1,"unlocks":[]}])");
  EXPECT_EQ(r.events().dump(),
            Json::array({{{"type", "forage_pickup"}, {"item", "leek"}, {"quality", q}},
                         {{"type", "xp_applied"}, {"skill", "foraging"}, {"amount", 100}, {"levelups", r["levelups"]}}})
                .dump());
  EXPECT_EQ(spawns().size(), 1u);
  EXPECT_EQ(record()["collections"]["forage"]["leek"], 1);
  EXPECT_EQ(game->count_item("leek", q), 1);
  EXPECT_DOUBLE_EQ(record()["energy"].get<double>(), 140.0);
}

TEST_F(ForageTest, FullBagKeepsTheSpawnButSpendsTheDraws) {
  spawns().push_back({{"map", "forest"}, {"x", 3}, {"y", 1}, {"id", "leek"}});
  fill_bag(12);
  Rng ref = replay();
  EXPECT_EQ(Farming::pick_up_forage(*game, "forest", 3, 1).error(), "inventory_full");
  // The quality is rolled before the bag is found full, so a refused pick-up still moves the
  // generator. The spawn stays and no xp is paid, so the player can come back with room.
  if (!ref.chance(0.01)) ref.chance(0.1);
  EXPECT_EQ(game->rng, ref);
  EXPECT_EQ(spawns().size(), 1u);
  EXPECT_EQ(record()["skills"]["foraging"]["xp"], 0);
  clear_bag();
  EXPECT_TRUE(Farming::pick_up_forage(*game, "forest", 3, 1).ok());
}

TEST_F(ForageTest, QualityLiftsNeverLeaveNormal) {
  // With the floor perk every pick-up is at least silver; the chance perk then never draws.
  foraging_perks(Json::array({{{"level", 6}, {"type", "forageSilverMinChance"}, {"value", 0.25}},
                              {{"level", 10}, {"type", "allForageMinSilver"}, {"value", true}}}));
  // With both bases at 0 the two quality rolls miss each time, which makes every lift below the
  // work of a perk.
  db.data["skills"]["passives"]["quality"] = {{"goldBase", 0.0}, {"silverBase", 0.0}};
  for (int i = 0; i < 30; ++i) {
    spawns() = Json::array({{{"map", "town"}, {"x", 1}, {"y", 1}, {"id", "leek"}}});
    Rng ref = replay();
    auto r = Farming::pick_up_forage(*game, "town", 1, 1);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r["quality"], "silver");
    // Two draws and no third: the guaranteed silver leaves nothing for the chance perk to roll on.
    ref.next_float(), ref.next_float();
    EXPECT_EQ(game->rng, ref);
  }
  // The chance perk alone draws once more, only on a normal roll.
  foraging_perks(Json::array({{{"level", 6}, {"type", "forageSilverMinChance"}, {"value", 0.25}}}));
  for (int i = 0; i < 30; ++i) {
    spawns() = Json::array({{{"map", "town"}, {"x", 1}, {"y", 1}, {"id", "leek"}}});
    Rng ref = replay();
    auto r = Farming::pick_up_forage(*game, "town", 1, 1);
    ref.next_float(), ref.next_float();
    // The third draw is made inside this check, so it has to come before the generators are
    // compared.
    EXPECT_EQ(r["quality"], ref.chance(0.25) ? "silver" : "normal");
    EXPECT_EQ(game->rng, ref);
  }
}

}  // namespace
}  // namespace loamridge
