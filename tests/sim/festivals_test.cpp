/*
 * Plays the four yearly festivals on one shared fixture: a ball round against the clock, a flag
 * race, a judged display and a gift exchange, along with the entry gate and the stall. A test sets
 * the calendar with at(), calls Festivals::enter, which opens the session under
 * record()["run"]["festival"], and then runs that day's flow on the same record. Refusals come
 * back as short error names, and a copy of the record taken beforehand shows where a refusal
 * changed nothing. Random results are foretold by drawing from a copy of game->rng made before the
 * call.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "record/rng.hpp"
#include "sim/festivals.hpp"
#include "shelter_fixture.hpp"

namespace loamridge {
namespace {

using testing::stack;

// The four festivals share day 10 and differ by season, so the season alone picks the festival.
// Tests reach into the array by position (1 is the race, 2 the fair, 3 the gift exchange), so
// reordering the entries would make them edit the wrong one. Tests that change this data later
// call start() again before entering.
struct FestivalsTest : testing::ShelterFixture {
  FestivalsTest() {
    db.data["festivals"] = Json::parse(R"({
      "shell": {"hours": {"from": "15:00", "to": "21:00"}, "townLockedUntil": "15:00", "returnTime": "22:00", "map": "plaza"},
      "festivals": [
        {"id": "ballday", "name": "Ball Day", "season": "spring", "day": 10, "flow": "timedPickup",
         "params": {"seconds": 45, "balls": 3, "rivalScoreMin": 5, "rivalScoreMax": 10, "winThreshold": 2,
                    "winReward": {"gold": 300, "trophy": "trophy"}, "loseReward": {"gold": 50}},
         "stall": [{"item": "feed", "price": 50, "maxPerYear": 2}, {"item": "wood", "price": 3}]},
        {"id": "woofau", "season": "summer", "day": 10, "flow": "race",
         "params": {"flags": ["f1", "f2", "f3"], "tiers": [{"lte": 5, "result": "first", "gold": 400, "heartsAll": 30},
                                                          {"lte": 10, "result": "second", "gold": 100}]}},
        {"id": "fair", "season": "fall", "day": 10, "flow": "submitScore",
         "params": {"submitCount": 6, "categoryBonus": 60, "categories": ["crop", "fish"],
                    "tokenTiers": [{"gt": 400, "tokens": 5}, {"gte": 200, "tokens": 3}, {"gte": 0, "tokens": 1}],
                    "prizeStall": [{"tokens": 1, "item": "trophy"}, {"tokens": 2, "gold": 150}]}},
        {"id": "winterbone", "season": "winter", "day": 10, "flow": "giftExchange",
         "params": {"assignmentMail": {"id": "exchange"}, "heartMultOnLovedOrLiked": 3,
                    "receivedGiftPool": [{"gold": 200}, {"item": "berry", "qty": 2}]}}]})");
    start();
  }
  // Time is in minutes since midnight, so 15:00 is 900. Call it after start(): a fresh record is
  // not on a festival day, as the first check of the gate test shows.
  void at(const char* season, int minutes) {
    record()["season"] = season;
    record()["day"] = 10;
    record()["run"]["time_min"] = minutes;
  }
  Json& session() { return record()["run"]["festival"]; }
};

TEST_F(FestivalsTest, GateLockAndLeaving) {
  record()["run"]["time_min"] = 900;
  EXPECT_EQ(Festivals::can_enter(record(), db).error(), "no_festival");
  struct Case {
    int minutes;
    const char* error;
  };
  // The hours 15:00 to 21:00 are minutes 900 to 1260. One minute outside either end is closed, so
  // both end minutes still belong to the opening hours.
  for (const Case c : {Case{899, "closed"}, Case{900, ""}, Case{1260, ""}, Case{1261, "closed"}}) {
    start();
    at("spring", c.minutes);
    EXPECT_EQ(Festivals::can_enter(record(), db).error(), c.error) << c.minutes;
  }
  // The town lock lifts at minute 900, the same minute the gate opens.
  at("spring", 600);
  EXPECT_TRUE(Festivals::is_town_locked(record(), db));
  at("spring", 900);
  EXPECT_FALSE(Festivals::is_town_locked(record(), db));
  at("spring", 1000);
  ASSERT_TRUE(Festivals::enter(*game).ok());
  // The flag carries the festival id and the year, which is how a second visit in the same year is
  // recognised.
  EXPECT_TRUE(record()["flags"]["festival_ballday_y1"]);
  EXPECT_EQ(Festivals::can_enter(record(), db).error(), "already_inside");
  const auto left = Festivals::leave(record(), db);
  EXPECT_EQ(left.events()[0], Json::parse(R"({"type": "festival_leave", "id": "ballday", "return_map": "farm"})"));
  // Leaving moves the clock to returnTime, 22:00 or minute 1320, however early the player walks
  // out; here it was 1000.
  EXPECT_EQ(record()["run"]["time_min"], 1320);
  EXPECT_EQ(Festivals::leave(record(), db).error(), "not_inside");
  // Minute 1320 is also past closing time, so this pins the order of the checks: having attended
  // is reported before the hour.
  EXPECT_EQ(Festivals::can_enter(record(), db).error(), "already_attended");
  // Back before 15:00 on the same day the town is open, so it is the visit that ended the lock and
  // not the clock.
  record()["run"]["time_min"] = 600;
  EXPECT_FALSE(Festivals::is_town_locked(record(), db));
}

TEST_F(FestivalsTest, BallRoundPinnedOnASeed) {
  at("spring", 1000);
  // The copy must be taken before enter(), which draws the rival score. Equal generators
  // afterwards prove that entering made exactly this one draw.
  Rng replay = game->rng;
  ASSERT_TRUE(Festivals::enter(*game).ok());
  EXPECT_EQ(session()["rival_score"], replay.range_int(5, 10));
  EXPECT_EQ(game->rng, replay);
  EXPECT_EQ(Festivals::ball_pickup(record()).error(), "not_running");
  EXPECT_TRUE(Festivals::ball_tick(*game, 1.0).events().empty());  // not started
  ASSERT_TRUE(Festivals::ball_start(record()).ok());
  EXPECT_EQ(Festivals::ball_start(record()).error(), "already_started");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Festivals::ball_pickup(record()).ok());
  EXPECT_EQ(Festivals::ball_pickup(record()).error(), "no_balls");
  EXPECT_FALSE(session()["resolved"]);  // the last ball does not end the round by itself
  const std::int64_t gold = record()["gold"];
  // The tick settles the round, even with no time passing, once the three balls are in. Three
  // balls win although the rival scored at least 5, so the win hangs on winThreshold and not on
  // beating that score.
  const auto result = Festivals::ball_tick(*game, 0.0);
  EXPECT_EQ(result.events(), Json::parse(R"([{"type": "ball_day_result", "won": true, "collected": 3, "gold": 300}])"));
  EXPECT_EQ(record()["gold"], gold + 300);
  EXPECT_EQ(game->count_item("trophy"), 1);
  // A settled round ticks without events, so the reward is not paid a second time.
  EXPECT_TRUE(Festivals::ball_tick(*game, 1.0).events().empty());
}

TEST_F(FestivalsTest, BallRoundLostWhenTimeRunsOut) {
  at("spring", 1000);
  ASSERT_TRUE(Festivals::enter(*game).ok());
  ASSERT_TRUE(Festivals::ball_start(record()).ok());
  ASSERT_TRUE(Festivals::ball_pickup(record()).ok());
  // 44.5 of the 45 seconds leave half a second. The next tick overshoots by 9.5, and seconds_left
  // must stop at 0 instead of going negative. One ball is below the threshold of 2, so the round
  // is lost.
  EXPECT_TRUE(Festivals::ball_tick(*game, 44.5).events().empty());
  EXPECT_EQ(Festivals::ball_tick(*game, 10.0).events()[0]["won"], false);
  EXPECT_EQ(session()["seconds_left"], 0.0);
}

TEST_F(FestivalsTest, RaceTagsAndTiers) {
  at("summer", 1000);
  ASSERT_TRUE(Festivals::enter(*game).ok());
  Festivals::race_step(record(), 3500);  // not started: no time counts
  EXPECT_EQ(session()["elapsed_min"], 0.0);
  const Json before = record();
  const auto wrong = Festivals::race_tag(*game, "f2");
  EXPECT_EQ(wrong.error(), "wrong_flag");
  // The wanted flag is counted from one: before the first tag it is 1, although f1 sits at index
  // 0.
  EXPECT_EQ(wrong["wanted"], 1);
  EXPECT_EQ(Festivals::race_tag(*game, "tree").error(), "not_a_flag");
  EXPECT_EQ(record(), before);
  const auto first = Festivals::race_tag(*game, "f1");
  EXPECT_EQ(first["progress"], 1);
  EXPECT_EQ(first["total"], 3);
  // A race minute lasts 350 ms, so this is 1750 ms. The negative step after it must not take time
  // back, or the result below would fall under 5 minutes.
  Festivals::race_step(record(), 350 * 5);  // five race minutes
  Festivals::race_step(record(), -100);
  ASSERT_TRUE(Festivals::race_tag(*game, "f2").ok());
  const std::int64_t gold = record()["gold"];
  const auto done = Festivals::race_tag(*game, "f3");
  EXPECT_EQ(done["minutes"], 5);
  // Exactly 5 minutes still meets "lte": 5, so the first tier pays its 400 gold and the 30 hearts.
  EXPECT_EQ(done["tier"]["result"], "first");
  EXPECT_EQ(record()["gold"], gold + 400);
  EXPECT_EQ(record()["hearts"]["salty"], 30);
  EXPECT_EQ(Festivals::race_tag(*game, "f1").error(), "already_ran");

  // Above every bound: the last tier; a race with no tiers pays nothing.
  for (const double ms : {350.0 * 20, 70.0}) {
    // Setting next to 2 makes f3 the flag due, so a single tag ends the race. With no started key
    // the time still counts: 7000 ms is 20 minutes, while 70 ms is a fifth of a minute and is
    // reported as 1.
    start();
    at("summer", 1000);
    ASSERT_TRUE(Festivals::enter(*game).ok());
    session().erase("started");  // an older save
    session()["next"] = 2;
    Festivals::race_step(record(), ms);
    const auto last = Festivals::race_tag(*game, "f3");
    EXPECT_EQ(last["tier"]["result"], ms > 1000 ? "second" : "first") << ms;
    EXPECT_EQ(last["minutes"], ms > 1000 ? 20 : 1) << ms;
  }
  db.data["festivals"]["festivals"][1]["params"]["tiers"] = Json::array();
  start();
  at("summer", 1000);
  ASSERT_TRUE(Festivals::enter(*game).ok());
  session()["next"] = 2;
  const auto bare = Festivals::race_tag(*game, "f3");
  EXPECT_EQ(bare["tier"], Json::object());
}

TEST_F(FestivalsTest, FairDisplayScoresAndTokens) {
  at("fall", 1000);
  ASSERT_TRUE(Festivals::enter(*game).ok());
  // The order and the explicit "normal" matter: a stack that names its quality has a different
  // exact_key from one that leaves it out, so the third stack does not serve a request for plain
  // turnips.
  bag(Json::array({stack("turnip", 1), stack("pawsnip", 2), stack("turnip", 1, "normal"), stack("turnip", 2)}));
  EXPECT_EQ(Festivals::submit_items(*game, Json::array()).error(), "bad_count");
  Json seven = Json::array();
  for (int i = 0; i < 7; ++i) seven.push_back({{"id", "turnip"}});
  EXPECT_EQ(Festivals::submit_items(*game, seven).error(), "bad_count");
  const Json before = record();
  EXPECT_EQ(Festivals::submit_items(*game, Json::array({{{"id", "pawsnip"}, {"quality", "silver"}}})).error(), "no_item");
  EXPECT_EQ(record(), before);
  EXPECT_NE(Festivals::exact_key(stack("turnip", 1, "normal")), Festivals::exact_key(stack("turnip", 1)));

  // Two plain turnips (from the later stack first), a pawsnip: 100 + 100 + 40 + the crop bonus.
  const auto judged = Festivals::submit_items(*game, Json::array({{{"id", "turnip"}}, {{"id", "turnip"}}, {{"id", "pawsnip"}}}));
  ASSERT_TRUE(judged.ok()) << judged.error();
  // The crop bonus is added once for the display, not once per item: 240 + 60 = 300. That is not
  // above 400 but is at least 200, hence 3 tokens.
  EXPECT_EQ(judged["score"], 300);
  EXPECT_EQ(judged["tokens"], 3);
  // The later stack of two turnips is used up and its slot disappears, while the earlier plain
  // turnip and the "normal" one stay.
  EXPECT_EQ(record()["inventory"], Json::array({stack("turnip", 1), stack("pawsnip", 1), stack("turnip", 1, "normal")}));
  EXPECT_EQ(Festivals::submit_items(*game, Json::array({{{"id", "pawsnip"}}})).error(), "already_submitted");

  // Prizes are chosen by index in prizeStall, which has two rows, so 5 is out of range. Row 1
  // costs 2 of the 3 tokens, and the 1 left cannot buy it again.
  EXPECT_EQ(Festivals::fair_redeem(*game, 5).error(), "no_prize");
  const std::int64_t gold = record()["gold"];
  EXPECT_EQ(Festivals::fair_redeem(*game, 1).events()[0], Json::parse(R"({"type": "fair_prize", "tokens": 2, "left": 1, "gold": 150})"));
  EXPECT_EQ(record()["gold"], gold + 150);
  const Json one_left = record();
  EXPECT_EQ(Festivals::fair_redeem(*game, 1).error(), "no_tokens");
  EXPECT_EQ(record(), one_left);
  // Different ids keep the fillers in separate slots and leave the trophy nothing to stack on. Row
  // 0 costs the one token left, so room is the sole obstacle, and the refusal must not take the
  // token.
  Json full = Json::array();
  for (int i = 0; i < game->slot_cap(); ++i) full.push_back(stack(("filler_" + std::to_string(i)).c_str(), 1));
  bag(full);
  const Json packed = record();
  EXPECT_EQ(Festivals::fair_redeem(*game, 0).error(), "inventory_full");
  EXPECT_EQ(record(), packed);
}

TEST_F(FestivalsTest, TokenTierBounds) {
  for (const auto& [score_items, tokens] : std::vector<std::pair<int, int>>{{4, 5}, {3, 3}}) {
    start();
    at("fall", 1000);
    ASSERT_TRUE(Festivals::enter(*game).ok());
    // turnip 100 each plus the crop bonus of 60: 4 turnips 460, 3 turnips 360.
    bag(Json::array({stack("turnip", 6)}));
    Json display = Json::array();
    for (int i = 0; i < score_items; ++i) display.push_back({{"id", "turnip"}});
    EXPECT_EQ(Festivals::submit_items(*game, display)["tokens"], tokens) << score_items;
  }
  // Without categoryBonus the answer has a score but no tokens, even though tokenTiers is still
  // present and 100 would reach its last row.
  db.data["festivals"]["festivals"][2]["params"].erase("categoryBonus");
  start();
  at("fall", 1000);
  ASSERT_TRUE(Festivals::enter(*game).ok());
  bag(Json::array({stack("turnip", 6)}));
  const auto plain = Festivals::submit_items(*game, Json::array({{{"id", "turnip"}}}));
  EXPECT_EQ(plain["score"], 100);
  EXPECT_FALSE(plain.has("tokens"));
}

TEST_F(FestivalsTest, StallCapAndOverflow) {
  at("spring", 1000);
  EXPECT_EQ(Festivals::stall_buy(*game, "feed").error(), "not_inside");
  ASSERT_TRUE(Festivals::enter(*game).ok());
  record()["gold"] = 1000;
  EXPECT_EQ(Festivals::stall_buy(*game, "feed", 0).error(), "bad_count");
  EXPECT_EQ(Festivals::stall_buy(*game, "egg").error(), "not_stocked");
  ASSERT_TRUE(Festivals::stall_buy(*game, "feed").ok());
  ASSERT_TRUE(Festivals::stall_buy(*game, "feed").ok());
  EXPECT_EQ(Festivals::stall_buy(*game, "feed").error(), "yearly_cap");
  EXPECT_EQ(record()["stats"]["stall_ballday_feed_y1"], 2);
  const Json before = record();
  // This count times the price of 3 does not fit in 64 bits, so it must be refused before
  // multiplying; a wrapped total could look affordable.
  EXPECT_EQ(Festivals::stall_buy(*game, "wood", std::numeric_limits<std::int64_t>::max() / 2).error(), "bad_count");
  // Two feeds at 50 left 900 gold, and 1000 wood would cost 3000.
  EXPECT_EQ(Festivals::stall_buy(*game, "wood", 1000).error(), "no_gold");
  EXPECT_EQ(record(), before);
  ASSERT_TRUE(Festivals::stall_buy(*game, "wood", 10).ok());
  // Wood has no maxPerYear, so no yearly counter is written for it.
  EXPECT_FALSE(record()["stats"].contains("stall_ballday_wood_y1"));
}

TEST_F(FestivalsTest, GiftExchange) {
  at("winter", 1000);
  ASSERT_TRUE(Festivals::enter(*game).ok());
  bag(Json::array({stack("trout", 2), stack("jam", 1)}));
  EXPECT_EQ(Festivals::winterbone_give(*game, {{"id", "trout"}}).error(), "no_assignment");
  record()["flags"]["exchange_recipient"] = "nana";
  EXPECT_EQ(Festivals::winterbone_recipient(record(), db), "nana");
  EXPECT_EQ(Festivals::winterbone_give(*game, {{"id", "egg"}}).error(), "no_item");
  // Copied after the refusals and right before the accepted gift, so the pick from the pool below
  // repeats the draw that chose the return gift.
  Rng replay = game->rng;
  const auto given = Festivals::winterbone_give(*game, {{"id", "trout"}});
  ASSERT_TRUE(given.ok());
  // The 240 points are the loved value of 80 times heartMultOnLovedOrLiked, 3.
  EXPECT_EQ(given.events()[0], Json::parse(R"({"type": "winterbone_gift", "npc": "nana", "item": "trout", "reaction": "loved", "points": 240, "boosted": true})"));
  const Json pool = Json::parse(R"([{"gold": 200}, {"item": "berry", "qty": 2}])");
  const Json back = replay.pick(pool);
  EXPECT_EQ(given.events()[1].contains("gold"), back.contains("gold"));
  EXPECT_EQ(record()["hearts"]["nana"], 240);
  EXPECT_EQ(record()["discovered_tastes"]["nana"]["trout"], "loved");
  // The exchange stays out of the weekly gift count, unlike the taste, which is recorded as
  // discovered.
  EXPECT_FALSE(record()["gifts_this_week"].contains("nana"));
  // One trout is still in the bag, so the refusal comes from the finished exchange and not from a
  // lack of items.
  EXPECT_EQ(Festivals::winterbone_give(*game, {{"id", "trout"}}).error(), "already_exchanged");

  // A hated gift lowers the hearts and is not boosted; an empty pool gives nothing back.
  db.data["festivals"]["festivals"][3]["params"]["receivedGiftPool"] = Json::array();
  start();
  at("winter", 1000);
  ASSERT_TRUE(Festivals::enter(*game).ok());
  record()["flags"]["exchange_recipient"] = "nana";
  record()["hearts"]["nana"] = 100;
  bag(Json::array({stack("jam", 1)}));
  const auto hated = Festivals::winterbone_give(*game, {{"id", "jam"}});
  ASSERT_TRUE(hated.ok());
  EXPECT_EQ(hated.events().size(), 1u);
  // The multiplier leaves a hated gift alone: 100 - 40 = 60 hearts, where tripling would have
  // given -20.
  EXPECT_EQ(hated.events()[0]["points"], -40);
  EXPECT_EQ(hated.events()[0]["boosted"], false);
  EXPECT_EQ(record()["hearts"]["nana"], 60);
  EXPECT_TRUE(session()["exchanged"]);
}

}  // namespace
}  // namespace loamridge
