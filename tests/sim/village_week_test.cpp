// A small week on the farm through the money, machine, hen and villager rules, over the
// shipped items, crops, shops and skills, with one villager of our own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "record/calendar.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "sim/animals.hpp"
#include "sim/crafting.hpp"
#include "sim/economy.hpp"
#include "sim/machines.hpp"
#include "sim/npcs.hpp"
#include "sim/skills.hpp"

namespace loamridge {
namespace {

std::optional<Json> shipped_section(const char* id) {
  const auto path = std::filesystem::path(LOAMRIDGE_SOURCE_DIR) / "content" / (std::string(id) + ".json");
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str());
}

// The parts of the night these rules own, in the night's order.
struct Morning {
  Json payout;
  Json events = Json::array();
  std::int64_t laid = 0;
};

Morning sleep(GameState& game) {
  Morning morning;
  const std::int64_t bedtime = std::min<std::int64_t>(1560, json::get_int(game.data["run"], "time_min", 1560));
  morning.payout = Economy::settle_shipping(game);
  for (const auto& e : Machines::tick_overnight(game.data, bedtime)) morning.events.push_back(e);
  for (const auto& e : Economy::return_tool_upgrade(game.data)) morning.events.push_back(e);
  Calendar::advance_day(game.data);
  for (const auto& e : Npcs::nightly_decay(game.data, game.content)) morning.events.push_back(e);
  game.data["gifted_today"] = Json::object();
  game.data["talked_today"] = Json::object();
  if (Calendar::day_of_week(game.data["day"].get<std::int64_t>()) == "mon") game.data["gifts_this_week"] = Json::object();
  game.init_run();
  morning.laid = Animals::overnight_hens(game);
  return morning;
}

void at_time(GameState& game, std::int64_t minutes) { game.data["run"]["time_min"] = minutes; }

TEST(VillageWeek, ShipBuyJamHenAndABirthdayGift) {
  ContentDb content;
  for (const char* id : {"items", "crops", "shops", "skills"}) {
    auto section = shipped_section(id);
    if (!section) GTEST_SKIP() << "content section " << id << " is not in the tree";
    content.data[id] = std::move(*section);
  }
  content.data["npcs"] = Json::parse(R"({
    "rules": {"giftPoints": {"loved": 80, "liked": 45, "neutral": 20}, "birthdayGiftMult": 8},
    "npcs": [{"id": "nana", "birthday": {"season": "spring", "day": 5}, "gifts": {"loved": ["jam"]}}]
  })");

  GameState game(content);
  game.new_game();
  game.data["gold"] = 6000;  // a farm with some savings
  ASSERT_EQ(game.data["day"], 1);

  // Monday. A harvest of pawsnips, shipped; a few wood and stone gathered.
  ASSERT_TRUE(game.add_item({{"id", "pawsnip"}, {"qty", 11}}));
  ASSERT_TRUE(game.add_item({{"id", "wood"}, {"qty", 20}}));
  ASSERT_TRUE(game.add_item({{"id", "stone"}, {"qty", 10}}));
  ASSERT_FALSE(Economy::ship_item(game, "pawsnip", 10).has("error"));
  const std::int64_t each = Economy::sell_price(game.data, content, {{"id", "pawsnip"}});
  EXPECT_GT(each, 0);
  EXPECT_EQ(Economy::shipped_total(game.data, content), 10 * each);

  // Seeds before the store opens are refused; at ten they are sold.
  at_time(game, 480);
  EXPECT_EQ(Economy::vendor_buy(game, "biscuit", "seed_pawsnip", 3).error(), "closed");
  at_time(game, 600);
  const auto seeds = Economy::vendor_buy(game, "biscuit", "seed_pawsnip", 3);
  ASSERT_TRUE(seeds.ok()) << seeds.error();
  EXPECT_EQ(game.count_item("seed_pawsnip"), 18);
  const std::int64_t after_seeds = 6000 - seeds.events()[0]["cost"].get<std::int64_t>();

  // A jam pot from the journal once farming is far enough along, filled with the last pawsnip.
  EXPECT_EQ(Crafting::craft(game, "jam_pot").error(), "not_learned");
  Skills::add_xp(game.data, content, "farming", 770);
  ASSERT_TRUE(Crafting::craft(game, "jam_pot").ok());
  ASSERT_TRUE(Machines::place(game, 6, 8, "jam_pot").ok());
  ASSERT_TRUE(Machines::insert_jam(game, "6,8", "pawsnip").ok());

  // A coop from the carpenter, a hen, and feed from the store.
  ASSERT_TRUE(Economy::vendor_buy_upgrade(game, "maple", "coop").ok());
  const auto hen = Animals::adopt_hen(game);
  ASSERT_TRUE(hen.ok()) << hen.error();
  EXPECT_EQ(hen.events()[0]["hen"], "peaches");
  ASSERT_TRUE(Economy::vendor_buy(game, "biscuit", "feed", 7).ok());
  ASSERT_TRUE(Animals::fill_trough(game).ok());
  const std::int64_t evening_gold = game.data["gold"].get<std::int64_t>();

  at_time(game, 1320);
  Morning tuesday = sleep(game);
  EXPECT_EQ(tuesday.payout["total"], 10 * each);
  EXPECT_EQ(game.data["gold"], evening_gold + 10 * each);
  EXPECT_LT(evening_gold, after_seeds);
  EXPECT_EQ(tuesday.laid, 1);
  EXPECT_EQ(game.data["day"], 2);
  EXPECT_EQ(Machines::collect(game, "6,8").error(), "not_ready");

  // Tuesday: the egg is in the nest; the hen is fed again and petted.
  const auto eggs = Animals::collect_eggs(game);
  ASSERT_TRUE(eggs.ok());
  EXPECT_EQ(game.count_item("egg"), 1);
  ASSERT_TRUE(Animals::fill_trough(game).ok());
  ASSERT_TRUE(Animals::pet_hen(game.data, "hen_1_peaches").ok());
  Morning wednesday = sleep(game);
  EXPECT_EQ(wednesday.events, Json::parse(R"([{"type":"machine_ready","tile":"6,8","machine":"jam_pot"}])"));

  // Wednesday: jam from the pot, priced from its crop.
  const auto jam = Machines::collect(game, "6,8");
  ASSERT_TRUE(jam.ok());
  EXPECT_EQ(game.count_item("jam", std::nullopt, "pawsnip"), 1);
  EXPECT_GT(Economy::sell_price(game.data, content, {{"id", "jam"}, {"src_crop", "pawsnip"}}), each);
  sleep(game);
  sleep(game);

  // Friday is Nana's birthday: a loved jar of jam counts eight times over.
  ASSERT_EQ(game.data["day"], 5);
  ASSERT_TRUE(Npcs::talk(game.data, content, "nana").ok());
  const auto gift = Npcs::gift(game, "nana", {{"id", "jam"}, {"src_crop", "pawsnip"}});
  ASSERT_TRUE(gift.ok()) << gift.error();
  EXPECT_EQ(gift.events()[0]["reaction"], "loved");
  EXPECT_EQ(gift.events()[0]["birthday"], true);
  EXPECT_EQ(Npcs::heart_points(game.data, "nana"), 25 + 640);
  EXPECT_EQ(Npcs::hearts(game.data, content, "nana"), 2);
  EXPECT_FALSE(game.data["gifts_this_week"].contains("nana"));

  // Spared the night after her birthday; ignored on Saturday, she loses a point.
  sleep(game);
  EXPECT_EQ(Npcs::heart_points(game.data, "nana"), 665);
  sleep(game);
  EXPECT_EQ(Npcs::heart_points(game.data, "nana"), 664);
  EXPECT_EQ(game.data["day"], 7);
}

}  // namespace
}  // namespace loamridge
