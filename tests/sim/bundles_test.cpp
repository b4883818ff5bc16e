/*
 * Exercises the shelter's bundles, from a single offer to the restoring of the last wing. A
 * donation needs an open wing, goes to the first unfinished need that accepts it and takes from
 * the bag or purse only what that need lacks. The last need completes its bundle, the last bundle
 * its wing and the last wing brings the finale, and the returned events follow that order.
 * Progress is kept in the record under bundles, by need as n0, n1 and so on, while restored wings
 * decide which wing opens next.
 */
#include <gtest/gtest.h>

#include <string>

#include "sim/bundles.hpp"
#include "shelter_fixture.hpp"

namespace loamridge {
namespace {

using testing::stack;

struct BundlesTest : testing::ShelterFixture {
  // The garden wing opens by this flag; without it donations to its bundles would end in
  // wing_locked.
  BundlesTest() { flag("wing_unlocked_garden"); }
  ActionResult give(const char* bundle, Json offer) { return Bundles::donate(*game, bundle, offer); }
  Json item(const char* id, std::int64_t qty = 1, const char* quality = nullptr) {
    // A missing quality is sent as null, and the donation then takes normal items.
    Json offer = {{"id", id}, {"qty", qty}, {"quality", quality ? Json(quality) : Json()}};
    return offer;
  }
};

TEST_F(BundlesTest, QualityOrder) {
  EXPECT_TRUE(Bundles::quality_at_least("gold", "silver"));
  EXPECT_TRUE(Bundles::quality_at_least(Json(), Json()));
  EXPECT_FALSE(Bundles::quality_at_least("silver", "gold"));
  EXPECT_FALSE(Bundles::quality_at_least("shiny", "silver"));  // an unknown quality is normal
  EXPECT_EQ(Bundles::quality_rank("gold"), 2);
}

TEST_F(BundlesTest, RefusalsChangeNothing) {
  bag(Json::array({stack("turnip", 10), stack("turnip", 2, "silver"), stack("quartz", 2)}));
  // Less than the 100 offered to rocks below, so the purse is what refuses that offer and not the
  // need.
  record()["gold"] = 50;
  struct Case {
    const char* name;
    const char* bundle;
    Json offer;
    const char* error;
  };
  // Whether a need accepts the offer is settled before the holdings are looked at: wood ends in
  // wrong_offer, while a gold turnip, accepted but held only in normal and silver, ends in
  // no_item. Gold counts in whole coins, so 0.9 is no offer at all.
  const Case cases[] = {
      {"unknown bundle", "nothing", item("turnip"), "no_bundle"},
      {"a wing not yet open", "catch", item("trout"), "wing_locked"},
      {"silver under a gold minimum, and no other need", "basket", item("pawsnip", 1, "silver"), "wrong_offer"},
      {"no need takes it", "basket", item("wood"), "wrong_offer"},
      {"an offer without id", "basket", Json({{"qty", 2}}), "wrong_offer"},
      {"a fraction of a coin", "rocks", Json({{"gold", 0.9}}), "wrong_offer"},
      {"no gold need", "basket", Json({{"gold", 100}}), "wrong_offer"},
      {"a poor purse", "rocks", Json({{"gold", 100}}), "no_gold"},
      {"accepted by the item need but not held", "basket", item("turnip", 3, "gold"), "no_item"},
      {"accepted but not held", "basket", Json({{"id", "radish"}, {"qty", 2}, {"quality", "gold"}}), "no_item"},
      {"zero of it", "basket", item("turnip", 0), "wrong_offer"},
  };
  for (const auto& c : cases) {
    const Json before = record();
    EXPECT_EQ(give(c.bundle, c.offer).error(), c.error) << c.name;
    EXPECT_EQ(record(), before) << c.name;
    // Even an empty progress entry would count as a change.
    EXPECT_FALSE(record()["bundles"].contains(c.bundle)) << c.name;
  }
}

TEST_F(BundlesTest, ItemNeedsTakeWhatTheyLackAndKeepTheRest) {
  bag(Json::array({stack("turnip", 10), stack("turnip", 3, "gold")}));
  const auto given = give("basket", item("turnip", 10));
  ASSERT_TRUE(given.ok());
  EXPECT_EQ(given.events(), Json::parse(R"([{"type": "donate", "bundle": "basket", "item": "turnip", "qty": 3}])"));
  // The need lacks 3 of the 10 offered, so 7 stay in the bag. The 3 gold turnips aren't part of
  // this count.
  EXPECT_EQ(game->count_item("turnip", ""), 7);
  EXPECT_EQ(Bundles::need_progress(record(), "basket", 0), 3);
  // The item need is complete, so a gold turnip now feeds the category need.
  ASSERT_TRUE(give("basket", item("turnip", 1, "gold")).ok());
  EXPECT_EQ(Bundles::need_progress(record(), "basket", 1), 1);
  EXPECT_TRUE(Bundles::need_progress(record(), "rocks", 0).is_null());
}

TEST_F(BundlesTest, GoldNeedsTakeTheSmallerOfOfferAndLack) {
  record()["gold"] = 1000;
  // The need asks for 500, so 400 leaves a lack of 100, and that is all the offer of 300 pays.
  record()["bundles"]["rocks"]["donated"]["n2"] = 400;
  const auto paid = give("rocks", {{"gold", 300}});
  ASSERT_TRUE(paid.ok()) << paid.error();
  EXPECT_EQ(paid.events()[0], Json::parse(R"({"type": "donate", "bundle": "rocks", "gold": 100, "remaining": 0})"));
  EXPECT_EQ(record()["gold"], 900);
  // The gold need is full but the bundle isn't, hence wrong_offer and not already_complete.
  EXPECT_EQ(give("rocks", {{"gold", 300}}).error(), "wrong_offer");
}

TEST_F(BundlesTest, DistinctNeedsTakeOneOfEachAndPassRepeatsOn) {
  bag(Json::array({stack("quartz", 3), stack("amethyst", 1)}));
  ASSERT_TRUE(give("rocks", item("quartz", 3)).ok());
  // The distinct need takes one quartz however many are offered and stores the id as a key, so a
  // repeat can be recognised.
  EXPECT_EQ(game->count_item("quartz"), 2);
  EXPECT_EQ(Bundles::need_progress(record(), "rocks", 0), Json::parse(R"({"quartz": true})"));
  // A second quartz is refused by the distinct need and feeds the next one.
  const auto second = give("rocks", item("quartz", 3));
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second.events()[0]["qty"], 1);
  EXPECT_EQ(Bundles::need_progress(record(), "rocks", 1), 1);
  // One quartz is still held, but both needs that could take it have had theirs.
  EXPECT_EQ(give("rocks", item("quartz")).error(), "wrong_offer");
  ASSERT_TRUE(give("rocks", item("amethyst")).ok());
  EXPECT_TRUE(Bundles::need_complete(db.data["bundles"]["wings"][0]["bundles"][1]["needs"][0], Bundles::need_progress(record(), "rocks", 0)));
  EXPECT_TRUE(game->validate_save(record()));
}

TEST_F(BundlesTest, WingsOpenAfterOneAndTwo) {
  EXPECT_TRUE(Bundles::wing_unlocked(record(), db, "garden"));
  EXPECT_FALSE(Bundles::wing_unlocked(record(), db, "creek"));
  record()["wings"]["garden"] = true;
  EXPECT_TRUE(Bundles::wing_unlocked(record(), db, "creek"));
  EXPECT_FALSE(Bundles::wing_unlocked(record(), db, "quarry"));
  bag(Json::array({stack("ore_cu", 2)}));
  // The quarry opens after two restored wings, and only the garden counts so far.
  EXPECT_EQ(give("ore", item("ore_cu", 2)).error(), "wing_locked");
  record()["wings"]["creek"] = true;
  EXPECT_TRUE(Bundles::wing_unlocked(record(), db, "quarry"));
  EXPECT_FALSE(Bundles::wing_unlocked(record(), db, "hearth"));  // in neither list
  // The garden wing depends on its flag, so it closes again although it is marked as restored.
  record()["flags"].erase("wing_unlocked_garden");
  EXPECT_FALSE(Bundles::wing_unlocked(record(), db, "garden"));
}

TEST_F(BundlesTest, GardenRestoredThenTheLastWingBringsTheFinaleOnce) {
  record()["gold"] = 600;
  record()["stats"]["days_played"] = 12;
  bag(Json::array({stack("turnip", 3), stack("pawsnip", 2, "gold"), stack("quartz", 2), stack("amethyst", 1), stack("trout", 1), stack("ore_cu", 2)}));
  ASSERT_TRUE(give("basket", item("turnip", 3)).ok());
  const auto basket = give("basket", item("pawsnip", 2, "gold"));
  ASSERT_TRUE(basket.ok());
  EXPECT_EQ(types(basket.events()), (std::vector<std::string>{"donate", "bundle_complete", "reward", "reward", "scene"}));
  EXPECT_EQ(basket.events()[2], Json::parse(R"({"type": "reward", "bundle": "basket", "item": "seed_turnip", "qty": 5, "delivered": true})"));
  EXPECT_EQ(basket.events()[3], Json::parse(R"({"type": "reward", "bundle": "basket", "gold": 200})"));
  EXPECT_EQ(record()["gold"], 800);

  ASSERT_TRUE(give("rocks", item("quartz")).ok());
  ASSERT_TRUE(give("rocks", item("amethyst")).ok());
  // The second quartz passes the distinct need and fills the one after it, which leaves only the
  // gold.
  ASSERT_TRUE(give("rocks", item("quartz")).ok());
  const auto rocks = give("rocks", {{"gold", 500}});
  ASSERT_TRUE(rocks.ok());
  // A reward of 0 gold makes no reward event.
  EXPECT_EQ(types(rocks.events()), (std::vector<std::string>{"donate", "bundle_complete", "wing_complete"}));
  EXPECT_TRUE(record()["wings"]["garden"]);
  EXPECT_TRUE(record()["flags"]["wing_garden"]);
  EXPECT_TRUE(record()["flags"]["greenhouse"]);
  EXPECT_TRUE(record()["farm"]["greenhouse"]["unlocked"]);
  EXPECT_EQ(record()["stats"]["last_wing_day"], 12);
  EXPECT_EQ(record()["hearts"]["nana"], 200);
  EXPECT_EQ(record()["hearts"]["salty"], 50);
  EXPECT_EQ(give("rocks", {{"gold", 5}}).error(), "already_complete");

  // Catch has to come first: it restores the creek, the second wing, and ore in the quarry is
  // locked until then.
  ASSERT_TRUE(give("catch", item("trout")).ok());
  const auto last = give("ore", item("ore_cu", 2));
  ASSERT_TRUE(last.ok());
  // The finale follows the third restored wing and brings a reward of its own, which names no
  // bundle.
  EXPECT_EQ(types(last.events()), (std::vector<std::string>{"donate", "bundle_complete", "reward", "wing_complete", "finale", "reward"}));
  EXPECT_EQ(last.events()[4], Json::parse(R"({"type": "finale", "scene": "finale_scene", "pups": true})"));
  EXPECT_EQ(last.events()[5], Json::parse(R"({"type": "reward", "item": "trophy", "qty": 1, "delivered": true})"));
  EXPECT_TRUE(record()["flags"]["shelter_finale"]);
  EXPECT_TRUE(record()["flags"]["shelter_pups"]);
  EXPECT_EQ(game->count_item("trophy"), 1);
  EXPECT_TRUE(game->validate_save(record()));
}

TEST_F(BundlesTest, FinaleHappensOnce) {
  flag("shelter_finale");
  // The quarry is the last of the three wings on the board, so the donation would bring the finale
  // if its flag weren't set.
  record()["wings"] = {{"garden", true}, {"creek", true}, {"quarry", false}, {"hearth", false}};
  bag(Json::array({stack("ore_cu", 2)}));
  const auto last = give("ore", item("ore_cu", 2));
  ASSERT_TRUE(last.ok());
  EXPECT_EQ(types(last.events()), (std::vector<std::string>{"donate", "bundle_complete", "reward", "wing_complete"}));
  EXPECT_EQ(game->count_item("trophy"), 0);
}

TEST_F(BundlesTest, RewardGoldStopsAtTheCeiling) {
  const std::int64_t top = game->validator_ceilings()["gold"];
  // The purse has room for 50, so the reward is cut to that and the event reports the amount paid.
  // Anything more would push gold over the ceiling and make the save invalid.
  record()["gold"] = top - 50;
  record()["wings"] = {{"garden", true}, {"creek", true}, {"quarry", false}, {"hearth", false}};
  bag(Json::array({stack("ore_cu", 2)}));
  const auto last = give("ore", item("ore_cu", 2));
  ASSERT_TRUE(last.ok());
  EXPECT_EQ(last.events()[2]["gold"], 50);
  EXPECT_EQ(record()["gold"], top);
  EXPECT_TRUE(game->validate_save(record()));
}

TEST_F(BundlesTest, OlderSourceCropKeyAndAnyCropWhenMissing) {
  db.data["bundles"]["wings"][0]["bundles"][0]["needs"][0] = {{"id", "jam"}, {"qty", 2}};
  // Starts the game over on the changed content, after which the wing flag has to be set again.
  start();
  flag("wing_unlocked_garden");
  bag(Json::array({{{"id", "jam"}, {"qty", 1}, {"src_crop", "turnip"}}, {{"id", "jam"}, {"qty", 1}, {"src_crop", "pawsnip"}}}));
  // The older key srcCrop must select the pawsnip jam. The turnip jam is left for the next offer,
  // which names no crop and so takes whichever there is.
  ASSERT_TRUE(give("basket", {{"id", "jam"}, {"qty", 1}, {"srcCrop", "pawsnip"}}).ok());
  EXPECT_EQ(game->count_item("jam", std::nullopt, "pawsnip"), 0);
  ASSERT_TRUE(give("basket", {{"id", "jam"}, {"qty", 1}}).ok());
  EXPECT_EQ(game->count_item("jam"), 0);
}

TEST_F(BundlesTest, BoardStateShape) {
  record()["bundles"]["basket"]["donated"]["n0"] = 3;
  const Json board = Bundles::board_state(record(), db);
  // Stops the test on a wrong size, because indexing a const Json array past its end is undefined.
  ASSERT_EQ(board.size(), 3u);
  const Json& garden = board[0];
  EXPECT_EQ(garden["id"], "garden");
  EXPECT_EQ(garden["name"], "Garden Wing");
  EXPECT_EQ(garden["unlocked"], true);
  EXPECT_EQ(garden["complete"], false);
  EXPECT_EQ(garden["pup"], "Rusty");
  EXPECT_EQ(garden["reward"]["flag"], "greenhouse");
  EXPECT_EQ(garden["bundles"][0]["needs"][0], Json::parse(R"({"need": {"id": "turnip", "qty": 3}, "progress": 3, "complete": true})"));
  // A need that has received nothing has null progress, not 0.
  EXPECT_EQ(garden["bundles"][0]["needs"][1]["progress"], nullptr);
  EXPECT_EQ(garden["bundles"][0]["complete"], false);
  EXPECT_EQ(board[1]["unlocked"], false);
  EXPECT_TRUE(Bundles::find_bundle(db, "rocks")["wing"]["id"] == "garden");
  EXPECT_TRUE(Bundles::find_bundle(db, "nope").empty());
  EXPECT_FALSE(Bundles::bundle_complete(record(), db, "nope"));
  EXPECT_FALSE(Bundles::wing_complete_check(record(), db, "nope"));
}

}  // namespace
}  // namespace loamridge
