// A small week on the farm through the money, machine, hen and villager rules, over the
// shipped content.
#include <gtest/gtest.h>

#include <cmath>

#include "record/calendar.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "sim/animals.hpp"
#include "sim/crafting.hpp"
#include "sim/economy.hpp"
#include "sim/machines.hpp"
#include "sim/npcs.hpp"
#include "sim/overnight.hpp"
#include "sim/game_event.hpp"
#include "sim/skills.hpp"

namespace loamridge {
namespace {

// The night, as the game runs it.
struct Morning {
  Json payout;
  Json events = Json::array();
  std::int64_t laid = 0;
};

Morning sleep(GameState& game) {
  const Json night = Overnight::sleep(game);
  Morning morning;
  morning.payout = night["payout"];
  morning.events = night["events"];
  for (const auto& e : GameEvent::of_type(morning.events, "hens_laid")) morning.laid += e["laid"].get<std::int64_t>();
  return morning;
}

void at_time(GameState& game, std::int64_t minutes) { game.data["run"]["time_min"] = minutes; }

TEST(VillageWeek, ShipBuyJamHenAndABirthdayGift) {
  ContentDb content{LOAMRIDGE_SOURCE_DIR};
  ASSERT_TRUE(content.load_all()) << content.error_summary();
  const Json& biscuit = content.npc("biscuit");
  ASSERT_EQ(biscuit["birthday"], Json::parse(R"({"season":"spring","day":18})"));

  GameState game(content);
  game.new_game();
  game.data["gold"] = 6000;  // a farm with some savings
  game.data["day"] = 12;     // a Friday

  // A harvest of pawsnips, shipped; a few wood and stone gathered.
  ASSERT_TRUE(game.add_item({{"id", "pawsnip"}, {"qty", 11}}));
  ASSERT_TRUE(game.add_item({{"id", "wood"}, {"qty", 20}}));
  ASSERT_TRUE(game.add_item({{"id", "stone"}, {"qty", 10}}));
  ASSERT_TRUE(Economy::ship_item(game, "pawsnip", 10).ok());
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

  // A jam pot from the journal once farming is far enough along, filled with the last pawsnip.
  EXPECT_EQ(Crafting::craft(game, "jam_pot").error(), "not_learned");
  Skills::add_xp(game.data, content, "farming", 770);
  ASSERT_TRUE(Crafting::craft(game, "jam_pot").ok());
  ASSERT_TRUE(Machines::place(game, 6, 8, "jam_pot").ok());
  ASSERT_TRUE(Machines::insert_jam(game, "6,8", "pawsnip").ok());

  // A coop from the carpenter, a hen, and feed from the store.
  const auto coop = Economy::vendor_buy_upgrade(game, "maple", "coop");
  ASSERT_TRUE(coop.ok()) << coop.error();
  const auto hen = Animals::adopt_hen(game);
  ASSERT_TRUE(hen.ok()) << hen.error();
  EXPECT_EQ(hen.events()[0]["hen"], "peaches");
  ASSERT_TRUE(Economy::vendor_buy(game, "biscuit", "feed", 7).ok());
  ASSERT_TRUE(Animals::fill_trough(game).ok());
  const std::int64_t evening_gold = game.data["gold"].get<std::int64_t>();

  at_time(game, 1320);
  const Morning saturday = sleep(game);
  EXPECT_EQ(saturday.payout["total"], 10 * each);
  EXPECT_EQ(game.data["gold"], evening_gold + 10 * each);
  EXPECT_EQ(saturday.laid, 1);
  EXPECT_EQ(Machines::collect(game, "6,8").error(), "not_ready");

  // Saturday: the egg is in the nest; the hen is fed again and petted.
  const Json egg = game.data["animals"]["eggs"][0];
  ASSERT_TRUE(Animals::collect_eggs(game).ok());
  EXPECT_EQ(game.count_item("egg"), 1);
  ASSERT_TRUE(Animals::fill_trough(game).ok());
  ASSERT_TRUE(Animals::pet_hen(game.data, "hen_1_peaches").ok());
  const Morning sunday = sleep(game);
  EXPECT_EQ(GameEvent::of_type(sunday.events, "machine_ready"), Json::parse(R"([{"type":"machine_ready","tile":"6,8","machine":"jam_pot"}])"));

  // Sunday: jam from the pot, priced from its crop, and a jar for Biscuit, who likes jam.
  ASSERT_TRUE(Machines::collect(game, "6,8").ok());
  EXPECT_EQ(game.count_item("jam", std::nullopt, "pawsnip"), 1);
  EXPECT_GT(Economy::sell_price(game.data, content, {{"id", "jam"}, {"src_crop", "pawsnip"}}), each);
  const auto jam_gift = Npcs::gift(game, "biscuit", {{"id", "jam"}, {"src_crop", "pawsnip"}});
  ASSERT_TRUE(jam_gift.ok()) << jam_gift.error();
  EXPECT_EQ(jam_gift.events()[0]["reaction"], "liked");
  const std::int64_t liked = jam_gift.events()[0]["points"].get<std::int64_t>();
  EXPECT_EQ(game.data["gifts_this_week"]["biscuit"], 1);

  sleep(game);  // into Monday: a new gift week
  EXPECT_TRUE(game.data["gifts_this_week"].empty());
  sleep(game);
  sleep(game);
  sleep(game);

  // Thursday is Biscuit's birthday: the egg she loves counts eight times over.
  ASSERT_EQ(game.data["day"], 18);
  ASSERT_TRUE(Npcs::talk(game.data, content, "biscuit").ok());
  Json gift_item = {{"id", "egg"}};
  if (egg.contains("quality")) gift_item["quality"] = egg["quality"];
  const auto gift = Npcs::gift(game, "biscuit", gift_item);
  ASSERT_TRUE(gift.ok()) << gift.error();
  EXPECT_EQ(gift.events()[0]["reaction"], "loved");
  EXPECT_EQ(gift.events()[0]["birthday"], true);
  const Json& rules = content.section("npcs")["rules"];
  const double mult = json::get_num(rules["giftQualityMult"], json::get_str(egg, "quality", "normal"), 1.0);
  const std::int64_t birthday_points =
      static_cast<std::int64_t>(std::llround(rules["giftPoints"]["loved"].get<double>() * mult)) * 8;
  EXPECT_EQ(gift.events()[0]["points"], birthday_points);
  EXPECT_EQ(Npcs::heart_points(game.data, "biscuit"), liked + 25 + birthday_points);
  EXPECT_FALSE(game.data["gifts_this_week"].contains("biscuit"));
  EXPECT_EQ(game.count_item("egg"), 0);
}

}  // namespace
}  // namespace loamridge
