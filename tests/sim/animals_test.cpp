/*
 * Drives the hen routines through their day: adopting, feeding, petting, the night that lays eggs,
 * and collecting them. The routines take the whole game, except petting, which needs only the
 * record. Refusals come back as an error and results as events, and where a refusal must leave
 * everything alone the record is compared with a copy taken before.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "record/rng.hpp"
#include "sim/animals.hpp"
#include "village_fixture.hpp"

namespace loamridge {
namespace {

class AnimalsTest : public ::testing::Test {
 protected:
  AnimalsTest() : content(testing::village_content()), game(content) {
    game.new_game("Pippo", 7);
    game.data["inventory"] = Json::array();
    game.data["gold"] = 10000;
    game.data["upgrades"]["coop"] = true;
  }
  Json& hens() { return game.data["animals"]["hens"]; }

  // Declared before game because members are built in this order and game is constructed from
  // content.
  ContentDb content;
  GameState game;
};

TEST_F(AnimalsTest, AdoptingNamesHensFromThePoolUpToTheCap) {
  game.data["upgrades"]["coop"] = false;
  EXPECT_EQ(Animals::adopt_hen(game)["error"], "no_coop");
  // The flag alone opens the coop while the upgrade is still off.
  game.data["flags"]["coop"] = true;
  for (const char* name : {"peaches", "gravel", "mrs clucks", "sergeant"}) {
    EXPECT_EQ(Animals::adopt_hen(game)["events"][0], Json({{"type", "adopt"}, {"hen", name}, {"cost", 800}}));
  }
  // The id holds the hen's place at adoption and her name without spaces.
  EXPECT_EQ(hens()[2], Json::parse(R"({"id":"hen_3_mrsclucks","name":"mrs clucks","aff":1,"fed_today":false,"petted_today":false})"));
  EXPECT_EQ(game.data["gold"], 10000 - 4 * 800);
  EXPECT_EQ(Animals::adopt_hen(game)["error"], "coop_full");

  // A name freed by a hen that left is the first one given again.
  hens().erase(1);
  game.data["gold"] = 799;
  EXPECT_EQ(Animals::adopt_hen(game)["error"], "no_gold");
  game.data["gold"] = 800;
  EXPECT_EQ(Animals::adopt_hen(game)["events"][0]["hen"], "gravel");
  // Three hens were left, so the new one takes number 4. Sergeant was adopted fourth as well, and
  // the name keeps the two ids apart.
  EXPECT_EQ(hens()[3]["id"], "hen_4_gravel");
}

TEST_F(AnimalsTest, FeedingIsAllOrNothing) {
  EXPECT_EQ(Animals::fill_trough(game)["error"], "no_hens");
  for (int i = 0; i < 3; ++i) Animals::adopt_hen(game);
  game.data["inventory"] = Json::array({{{"id", "feed"}, {"qty", 2}}});
  const Json before = game.data;
  EXPECT_EQ(Animals::fill_trough(game)["error"], "no_feed");
  EXPECT_EQ(game.data, before);
  // Three hens need three feed; with two, none of them was fed.
  game.data["inventory"][0]["qty"] = 3;
  EXPECT_EQ(Animals::fill_trough(game)["events"][0], Json({{"type", "feed_hens"}, {"count", 3}}));
  EXPECT_TRUE(game.data["inventory"].empty());
  EXPECT_EQ(Animals::fill_trough(game)["error"], "already_fed");
}

TEST_F(AnimalsTest, PettingOncePerDayAndUnknownHensFirst) {
  Animals::adopt_hen(game);
  hens()[0]["petted_today"] = true;
  EXPECT_EQ(Animals::pet_hen(game.data, "hen_9_nobody")["error"], "no_hen");
  EXPECT_EQ(Animals::pet_hen(game.data, "hen_1_peaches")["error"], "already_petted");
  hens()[0]["petted_today"] = false;
  hens()[0]["aff"] = 9;
  EXPECT_EQ(Animals::pet_hen(game.data, "hen_1_peaches")["events"][0],
            Json({{"type", "pet_hen"}, {"hen", "peaches"}, {"aff", 10}}));
  hens()[0]["petted_today"] = false;
  // Affection stops at 10, though the petting still succeeds.
  EXPECT_EQ(Animals::pet_hen(game.data, "hen_1_peaches")["events"][0]["aff"], 10);
}

TEST_F(AnimalsTest, EggOddsByAffection) {
  // One gold draw, then a silver draw only when the gold one failed.
  for (const std::int64_t aff : {0, 3, 10}) {
    Animals::adopt_hen(game);
    hens().back()["aff"] = aff;
    std::map<std::string, int> seen;
    const int nights = 4000;
    for (int night = 0; night < nights; ++night) {
      // The night clears this mark, so the hen is fed again before each one. A fed night leaves
      // her affection as it was, which keeps the odds fixed over the run.
      hens().back()["fed_today"] = true;
      // A copy of the generator taken before the night replays its draws, so each egg can be
      // predicted.
      Rng expected = game.rng;
      ASSERT_EQ(Animals::overnight_hens(game), 1);
      const double gold_draw = expected.next_float();
      const Json& egg = game.data["animals"]["eggs"].back();
      const std::string quality = json::get_str(egg, "quality", "normal");
      if (gold_draw < static_cast<double>(aff) * 0.04) {
        EXPECT_EQ(quality, "gold");
      } else {
        EXPECT_EQ(quality, expected.next_float() < 0.1 + static_cast<double>(aff) * 0.06 ? "silver" : "normal");
      }
      // Equal states show that the night drew as often as the replay: once for a gold egg, twice
      // otherwise.
      EXPECT_EQ(expected, game.rng);
      ++seen[quality];
    }
    const double gold = aff * 0.04;
    // Silver is reached only when gold failed. At affection 3 gold is 0.12 and silver 0.88 * 0.28
    // = 0.2464.
    const double silver = (1 - gold) * (0.1 + aff * 0.06);
    EXPECT_NEAR(seen["gold"] / double(nights), gold, 0.03) << aff;
    EXPECT_NEAR(seen["silver"] / double(nights), silver, 0.03) << aff;
    // Each night must report exactly one egg, so the next round has to start with an empty coop.
    hens() = Json::array();
    game.data["animals"]["eggs"] = Json::array();
  }
}

TEST_F(AnimalsTest, UnfedHensLoseAffectionAndLayNothing) {
  Animals::adopt_hen(game);
  Animals::adopt_hen(game);
  hens()[0]["aff"] = 0;
  hens()[1]["fed_today"] = true;
  hens()[1]["petted_today"] = true;
  const Rng before = game.rng;
  EXPECT_EQ(Animals::overnight_hens(game), 1);
  // The unfed hen was at 0 already and doesn't go negative.
  EXPECT_EQ(hens()[0]["aff"], 0);
  EXPECT_EQ(hens()[1]["aff"], 1);
  EXPECT_EQ(hens()[1]["fed_today"], false);
  EXPECT_EQ(hens()[1]["petted_today"], false);
  EXPECT_NE(before, game.rng);
  // The fed marks are gone, so on the second night neither hen lays and the other drops from 1 to
  // 0.
  EXPECT_EQ(Animals::overnight_hens(game), 0);
  EXPECT_EQ(hens()[1]["aff"], 0);
}

TEST_F(AnimalsTest, CollectingEggsNeedsRoomForEveryQuality) {
  EXPECT_EQ(Animals::collect_eggs(game)["error"], "no_eggs");
  // An egg without a quality is a normal one, so this is two normal, one silver and one gold.
  game.data["animals"]["eggs"] = Json::parse(R"([{}, {"quality":"silver"}, {}, {"quality":"gold"}])");
  Json bag = Json::array({{{"id", "egg"}, {"qty", 1}}});
  for (int i = 0; i < 10; ++i) bag.push_back({{"id", "wood"}, {"qty", 1}, {"src_crop", std::to_string(i)}});
  game.data["inventory"] = bag;  // 11 stacks: room for one new kind, two are needed
  const Json before = game.data;
  EXPECT_EQ(Animals::collect_eggs(game)["error"], "inventory_full");
  EXPECT_EQ(game.data, before);

  game.data["inventory"].erase(1);
  // Ten stacks leave the two places needed. The normal eggs join the existing stack, 1 + 2 = 3,
  // and silver and gold are appended.
  EXPECT_EQ(Animals::collect_eggs(game)["events"][0], Json({{"type", "collect_eggs"}, {"count", 4}}));
  EXPECT_EQ(game.data["inventory"][0], Json({{"id", "egg"}, {"qty", 3}}));
  EXPECT_EQ(game.data["inventory"][10], Json({{"id", "egg"}, {"qty", 1}, {"quality", "silver"}}));
  EXPECT_EQ(game.data["inventory"][11], Json({{"id", "egg"}, {"qty", 1}, {"quality", "gold"}}));
  EXPECT_TRUE(game.data["animals"]["eggs"].empty());
}

}  // namespace
}  // namespace loamridge
