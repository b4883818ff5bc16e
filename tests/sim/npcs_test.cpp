#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>

#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "sim/npcs.hpp"
#include "record/map_data.hpp"
#include "village_fixture.hpp"

namespace loamridge {
namespace {

using testing::stack;

class NpcsTest : public ::testing::Test {
 protected:
  NpcsTest() : content(testing::village_content()), game(content) {
    game.new_game("Pippo", 7);
    game.data["day"] = 2;
  }
  std::int64_t points(const char* id) { return Npcs::heart_points(game.data, id); }

  ContentDb content;
  GameState game;
};

TEST_F(NpcsTest, HeartPointsStayWithinTheirBounds) {
  EXPECT_EQ(Npcs::add_hearts(game.data, content, "nana", 2499), 2499);
  EXPECT_EQ(Npcs::hearts(game.data, content, "nana"), 9);
  EXPECT_EQ(Npcs::add_hearts(game.data, content, "nana", 5000), 2500);
  EXPECT_EQ(Npcs::add_hearts(game.data, content, "nana", std::numeric_limits<std::int64_t>::max()), 2500);
  EXPECT_EQ(Npcs::add_hearts(game.data, content, "nana", -99999), 0);
  EXPECT_EQ(Npcs::add_hearts(game.data, content, "pup_momo", 30), 30);  // any id is accepted
  EXPECT_EQ(Npcs::heart_points(game.data, "stranger"), 0);
}

TEST_F(NpcsTest, GiftReactionsInRuleOrder) {
  struct Case {
    const char* npc;
    Json item;
    const char* reaction;
  };
  const Case cases[] = {
      {"stranger", stack("trout", 1), "neutral"},           // not a villager
      {"nana", stack("goldenbone", 1), "loved"},            // loved by all
      {"nana", {{"id", "jam"}, {"src_crop", "turnip"}}, "hated"},  // jam rule, hated list
      {"salty", {{"id", "jam"}}, "loved"},                  // jam rule, loved list
      {"bruno", {{"id", "jam"}}, "liked"},                  // jam rule, neither list
      {"nana", stack("trout", 1), "loved"},                 // id in a list
      {"salty", stack("trout", 1), "disliked"},             // an id beats the category token
      {"nana", stack("pawsnip", 1, "gold"), "disliked"},    // an id beats a loved token
      {"nana", stack("turnip", 1, "gold"), "loved"},        // token with quality
      {"nana", stack("turnip", 1, "silver"), "liked"},      // token without quality
      {"nana", stack("turnip", 1), "liked"},
      {"nana", stack("pebble", 1), "disliked"},             // the item's own default
      {"nana", stack("wood", 1), "neutral"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Npcs::gift_reaction(content, c.npc, c.item), c.reaction) << c.npc << " " << c.item.dump();
  }
}

TEST_F(NpcsTest, GiftsWithWeeklyCapsAndBirthdays) {
  game.data["inventory"] = Json::array({stack("turnip", 5, "gold"), stack("turnip", 5), stack("jam", 2)});
  const auto first = Npcs::gift(game, "nana", stack("turnip", 1, "gold"));
  EXPECT_EQ(first["events"][0], Json::parse(R"({"type":"gift","npc":"nana","item":"turnip","reaction":"loved",
      "points":100,"birthday":false,"discovered":true})"));  // 80 x 1.25
  EXPECT_EQ(Npcs::gift(game, "nana", stack("turnip", 1))["error"], "already_gifted_today");
  EXPECT_EQ(Npcs::gift(game, "nobody", stack("turnip", 1))["error"], "no_npc");

  game.data["gifted_today"] = Json::object();
  EXPECT_EQ(Npcs::gift(game, "nana", stack("turnip", 1, "silver"))["error"], "no_item");
  const auto second = Npcs::gift(game, "nana", stack("turnip", 1));
  EXPECT_EQ(second["events"][0]["points"], 45);
  EXPECT_EQ(second["events"][0]["discovered"], false);
  EXPECT_EQ(game.data["gifts_this_week"]["nana"], 2);
  EXPECT_EQ(points("nana"), 145);

  game.data["gifted_today"] = Json::object();
  const Json before = game.data;
  EXPECT_EQ(Npcs::gift(game, "nana", stack("turnip", 1))["error"], "weekly_cap");
  EXPECT_EQ(game.data, before);

  // Her birthday: the cap does not apply, the gift does not count, points times eight.
  game.data["day"] = 10;
  const auto birthday = Npcs::gift(game, "nana", stack("turnip", 1));
  EXPECT_EQ(birthday["events"][0]["points"], 360);
  EXPECT_EQ(birthday["events"][0]["birthday"], true);
  EXPECT_EQ(game.data["gifts_this_week"]["nana"], 2);
  EXPECT_EQ(points("nana"), 505);

  // A hated birthday gift costs eight times the hated points; quality never scales it.
  game.data["gifted_today"] = Json::object();
  game.data["inventory"].push_back(stack("jam", 1, "gold"));
  EXPECT_EQ(Npcs::gift(game, "nana", {{"id", "jam"}, {"quality", "gold"}})["events"][0]["points"], -320);
  EXPECT_EQ(points("nana"), 185);
  EXPECT_EQ(game.data["discovered_tastes"]["nana"], Json::parse(R"({"turnip":"liked","jam":"hated"})"));
}

TEST_F(NpcsTest, TalkAndPettingPups) {
  game.data["stats"]["days_played"] = 12;
  EXPECT_EQ(Npcs::talk(game.data, content, "salty")["events"][0], Json({{"type", "talk"}, {"npc", "salty"}, {"points", 25}}));
  EXPECT_EQ(game.data["stats"]["last_talk"]["salty"], 12);
  EXPECT_EQ(Npcs::talk(game.data, content, "salty")["error"], "already_talked");
  EXPECT_EQ(Npcs::talk(game.data, content, "pup_momo")["error"], "no_npc");
  game.data["hearts"]["nana"] = 2490;
  EXPECT_EQ(Npcs::talk(game.data, content, "nana")["events"][0]["points"], 25);  // the cap absorbs it
  EXPECT_EQ(points("nana"), 2500);

  const auto petted = Npcs::pet_scheduled_actor(game.data, content, "pup_momo");
  EXPECT_EQ(petted["line"], "momo wiggles.");
  EXPECT_EQ(petted["events"][0], Json({{"type", "pet_pup"}, {"npc", "pup_momo"}, {"points", 25}}));
  const auto again = Npcs::pet_scheduled_actor(game.data, content, "pup_momo");
  EXPECT_EQ(again["error"], "already_petted");
  EXPECT_EQ(again["line"], "momo is napping.");
  for (const char* id : {"pup_quiet", "crow", "nana", "nobody"}) {
    EXPECT_EQ(Npcs::pet_scheduled_actor(game.data, content, id)["error"], "no_pup") << id;
  }
}

TEST_F(NpcsTest, NightlyDecayStopsAtItsFloors) {
  struct Case {
    std::int64_t start;
    std::int64_t after_one;
    std::int64_t after_many;
  };
  const Case cases[] = {{2001, 2000, 2000}, {2000, 2000, 2000}, {1999, 1998, 1499},
                        {501, 500, 500},    {500, 500, 500},    {120, 120, 120}};
  for (const auto& c : cases) {
    game.data["hearts"]["salty"] = c.start;
    Npcs::nightly_decay(game.data, content);
    EXPECT_EQ(points("salty"), c.after_one) << c.start;
    for (int night = 1; night < 500; ++night) Npcs::nightly_decay(game.data, content);
    EXPECT_EQ(points("salty"), c.after_many) << c.start;
  }
  // Talked to or given a gift today: spared tonight.
  game.data["hearts"] = {{"nana", 900}, {"salty", 900}, {"bruno", 900}};
  game.data["talked_today"]["nana"] = true;
  game.data["gifted_today"]["salty"] = true;
  EXPECT_EQ(Npcs::nightly_decay(game.data, content),
            Json::parse(R"([{"type":"heart_decay","npc":"bruno","points":1}])"));
}

TEST_F(NpcsTest, ScheduleSlotEdgesOverridesAndHome) {
  auto slot_at = [&](const char* id, std::int64_t day, std::int64_t time) {
    game.data["day"] = day;
    game.data["run"]["time_min"] = time;
    return Npcs::schedule_slot(content, id, game.data);
  };
  // A slot from 8:00 to 12:00 holds at 11:50 and not at 12:00.
  EXPECT_EQ(slot_at("nana", 2, 480), Json::parse(
      R"({"map":"town","at":{"anchor":"town:well"},"path":[[1,2]],"patrol":true})"));
  EXPECT_EQ(slot_at("nana", 2, 710)["map"], "town");
  EXPECT_EQ(slot_at("nana", 2, 479)["home"], true);
  // At 12:00 on a Tuesday only a home remains: "weekdays" is no day list, the summer slot is out of season.
  EXPECT_EQ(slot_at("nana", 2, 720), Json::parse(
      R"({"map":"nana_home","at":{"anchor":"nana_home:bed"},"path":[],"home":true})"));
  EXPECT_EQ(slot_at("nana", 7, 720)["map"], "plaza");  // Sunday's slot, "18" read as 18:00
  EXPECT_EQ(slot_at("nana", 7, 1079)["at"], Json::parse(R"({"map":"plaza","x":4,"y":5})"));
  game.data["season"] = "summer";
  EXPECT_EQ(slot_at("nana", 2, 720)["map"], "forest");
  game.data["season"] = "spring";

  // Only the first override row for a villager is looked at, and only once its flag is set.
  EXPECT_EQ(slot_at("salty", 2, 650)["at"], Json::parse(R"({"anchor":"forest:pier"})"));
  EXPECT_TRUE(slot_at("salty", 2, 1300).empty());  // no slot and no home
  game.data["flags"]["festival_prep"] = true;
  EXPECT_EQ(slot_at("salty", 2, 650)["map"], "plaza");
  EXPECT_EQ(slot_at("salty", 2, 700)["map"], "forest");

  EXPECT_TRUE(slot_at("bruno", 2, 600).empty());  // not arrived yet
  game.data["flags"]["bruno_arrived"] = true;
  EXPECT_EQ(slot_at("bruno", 2, 600)["map"], "town");
  EXPECT_EQ(slot_at("pup_momo", 2, 600)["map"], "shelter");
  EXPECT_TRUE(slot_at("nobody", 2, 600).empty());

  // A caller's own actor row is used in place of the content's.
  const Json dog = {{"id", "rex"}, {"schedule", Json::parse(R"([{"days":"all","from":0,"to":1560,"at":{"anchor":"farm:porch"}}])")}};
  EXPECT_EQ(Npcs::schedule_slot(content, "rex", game.data, dog)["map"], "farm");
}

TEST(NpcsDoors, DoorSearchOverASmallWarpGraph) {
  // farm <-> town <-> store, town <-> forest <-> cave; island has no exits.
  ContentDb content = testing::village_content();
  auto map = [](const char* id, Json warps) { return Json({{"id", id}, {"warps", std::move(warps)}}); };
  content.maps["farm"] = map("farm", Json::parse(R"([{"to":"town","x":10,"y":0},{"to":"farmhouse","x":3,"y":4}])"));
  content.maps["farmhouse"] = map("farmhouse", Json::parse(R"([{"to":"farm","x":2,"y":7}])"));
  content.maps["town"] = map("town", Json::parse(R"([{"to":"farm","x":0,"y":9},{"to":"store","x":5,"y":5},{"to":"forest","x":20,"y":9}])"));
  content.maps["store"] = map("store", Json::parse(R"([{"to":"town","x":4,"y":8}])"));
  content.maps["forest"] = map("forest", Json::parse(R"([{"to":"town","x":0,"y":3},{"to":"cave","x":9,"y":9}])"));
  content.maps["cave"] = map("cave", Json::parse(R"([{"to":"forest","x":1,"y":1}])"));
  content.maps["island"] = map("island", Json::array());

  using Tile = std::pair<int, int>;
  EXPECT_EQ(Npcs::door_tile_toward(content.maps["town"], "store", content), Tile(5, 5));   // straight there
  EXPECT_EQ(Npcs::door_tile_toward(content.maps["farm"], "cave", content), Tile(10, 0));   // three maps away
  EXPECT_EQ(Npcs::door_tile_toward(content.maps["store"], "cave", content), Tile(4, 8));
  EXPECT_EQ(Npcs::door_tile_toward(content.maps["farm"], "island", content), Tile(-1, -1));  // two warps, no route
  EXPECT_EQ(Npcs::door_tile_toward(content.maps["farmhouse"], "island", content), Tile(2, 7));  // the only door
  EXPECT_EQ(Npcs::door_tile_toward(content.maps["island"], "farm", content), Tile(-1, -1));
  // The world's loaded map record answers the same.
  EXPECT_EQ(Npcs::door_tile_toward(MapData(content.maps["store"]), "cave", content), Tile(4, 8));
  EXPECT_EQ(Npcs::door_tile_toward(MapData(content.maps["farm"]), "island", content), Tile(-1, -1));

  // A long corridor: the search gives up once 64 maps have been seen.
  ContentDb corridor;
  for (int i = 0; i < 80; ++i) {
    const std::string id = "room" + std::to_string(i);
    corridor.maps[id] = map(id.c_str(), Json::array({{{"to", "room" + std::to_string(i + 1)}, {"x", i}, {"y", 0}},
                                                     {{"to", "room" + std::to_string(i > 0 ? i - 1 : 0)}, {"x", i}, {"y", 1}}}));
  }
  EXPECT_EQ(Npcs::door_tile_toward(corridor.maps["room0"], "room40", corridor), Tile(0, 0));
  EXPECT_EQ(Npcs::door_tile_toward(corridor.maps["room0"], "room79", corridor), Tile(-1, -1));
}

}  // namespace
}  // namespace loamridge
