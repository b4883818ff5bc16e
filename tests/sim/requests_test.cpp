/*
 * Exercises the request board from weekly posting through expiry and listing to paid delivery. The
 * tests write straight into the save record or the content tables, call the Requests functions,
 * then compare the returned events with what the record holds afterwards. Board rows, the done
 * list and the game's generator are shared state, so several tests call start() again to get a
 * fresh game before the next scenario. Where the draw matters, a second generator is stepped
 * alongside the game's to show how many numbers were used.
 */
#include <gtest/gtest.h>

#include <string>

#include "record/calendar.hpp"
#include "record/rng.hpp"
#include "sim/requests.hpp"
#include "shelter_fixture.hpp"

namespace loamridge {
namespace {

using testing::stack;

struct RequestsTest : testing::ShelterFixture {
  // One night's roll onto `day` of the season.
  Json roll(int day) {
    // The day has to be in the record before the call, because roll_day is handed a weekday name
    // and not the day number. The two can therefore disagree, which the expiry test uses on
    // purpose.
    record()["day"] = day;
    return Requests::roll_day(*game, Calendar::day_of_week(day));
  }
  // Ids in board order, which the tests rely on to tell a kept row from a replaced one.
  Json open_ids() {
    Json ids = Json::array();
    for (const auto& s : record()["board"]["open"]) ids.push_back(s["id"]);
    return ids;
  }
};

// Rolls every morning from day 2 to day 28. Requests posted on day 8 last through day 14, so their
// expiry falls on the next posting morning, day 15, and no other day produces an event.
TEST_F(RequestsTest, FourWeeksWithTheDefaults) {
  std::vector<int> posting_days;
  for (int day = 2; day <= 28; ++day) {
    const Json events = roll(day);
    // Any event counts here, so a request expiring in midweek would add a day to the list and fail
    // the comparison below.
    if (!events.empty()) posting_days.push_back(day);
    if (day == 15) {
      // The week's requests expire first, in board order, then the new ones come.
      ASSERT_EQ(events.size(), 4u);
      EXPECT_EQ(types(events), (std::vector<std::string>{"request_expired", "request_expired", "request_posted", "request_posted"}));
    }
    ASSERT_TRUE(game->validate_save(record())) << day;
  }
  EXPECT_EQ(posting_days, (std::vector<int>{8, 15, 22}));
  EXPECT_EQ(record()["board"]["week"], 3);
  EXPECT_EQ(record()["board"]["open"].size(), 2u);
}

// Day 8 is past expires_day 7 and 6 but not 9, so two rows go. The events follow board position:
// r_turnips (7) comes before r_crops (6), although r_crops ran out earlier.
TEST_F(RequestsTest, ExpiryEventsComeOutInBoardOrder) {
  record()["day"] = 8;
  record()["board"]["open"] = Json::parse(R"([
    {"id": "r_turnips", "posted_day": 1, "expires_day": 7},
    {"id": "r_wood", "posted_day": 1, "expires_day": 9},
    {"id": "r_crops", "posted_day": 1, "expires_day": 6}])");
  // Passing "tue" keeps new requests out of the result, so the two freed slots stay empty and
  // r_wood is left alone on the board.
  const Json events = Requests::roll_day(*game, "tue");
  EXPECT_EQ(events, Json::parse(R"([{"type": "request_expired", "id": "r_turnips"}, {"type": "request_expired", "id": "r_crops"}])"));
  EXPECT_EQ(open_ids(), Json::parse(R"(["r_wood"])"));
}

TEST_F(RequestsTest, LongLifetimeKeepsSlotsWhileTheWeekAndGeneratorMove) {
  // With a lifetime of 20 days, requests posted on day 8 are still open on days 15 and 22, so full
  // slots can be seen on a posting morning.
  db.data["requests"]["rules"]["lifetimeDays"] = 20;
  start();
  roll(8);
  ASSERT_EQ(open_ids().size(), 2u);
  const Json first = open_ids();
  const Rng before = game->rng;
  EXPECT_EQ(roll(15), Json::array());  // both still open: nothing posted
  EXPECT_EQ(record()["board"]["week"], 2);
  // The generator advances even though nothing was posted. Skipping the draw when the board is
  // full would shift every later random result for the same seed.
  EXPECT_NE(game->rng, before);
  EXPECT_EQ(open_ids(), first);
  // With one slot free, one request is posted.
  record()["board"]["open"][1]["expires_day"] = 20;
  const Json events = roll(22);
  // Expiry runs before posting, which lets the slot freed this morning be filled in the same roll.
  EXPECT_EQ(types(events), (std::vector<std::string>{"request_expired", "request_posted"}));
  EXPECT_EQ(open_ids()[0], first[0]);
  EXPECT_EQ(open_ids().size(), 2u);
  EXPECT_EQ(record()["board"]["week"], 3);
  EXPECT_TRUE(game->validate_save(record()));
}

// Posting uses exactly one shuffle over the requests still eligible this season. Of four spring
// candidates, 0, 3 or 4 done leave lists of 4, 1 and 0, and the board then gets 2, 1 and 0 rows.
TEST_F(RequestsTest, PostingDrawsThroughOneShuffle) {
  for (std::size_t done : {0u, 3u, 4u}) {
    start();
    record()["day"] = 8;
    const char* ids[] = {"r_turnips", "r_crops", "r_silver", "r_wood"};
    for (std::size_t i = 0; i < done; ++i) record()["board"]["done"].push_back({{"id", ids[i]}, {"season", "spring"}, {"year", 1}});
    Rng expected = game->rng;
    // The contents don't matter: a shuffle's draws depend on the length of the list, so a vector
    // of zeros of the right size moves the copy just as far.
    std::vector<int> left(4 - done);
    expected.shuffle(left);
    Requests::post_week(*game);
    EXPECT_EQ(game->rng, expected) << done << " done";
    EXPECT_EQ(record()["board"]["open"].size(), std::min<std::size_t>(2, 4 - done));
  }
}

TEST_F(RequestsTest, FixedSeedPostingPinned) {
  start(1234);
  record()["day"] = 8;
  const Json posted = Requests::post_week(*game);
  // Pinned: the order of the draw decides which two of the four spring candidates appear.
  Json ids = Json::array();
  for (const auto& e : posted) ids.push_back(e["id"]);
  std::vector<std::string> candidates = {"r_turnips", "r_crops", "r_silver", "r_wood"};
  // The replay must take the same draws in the same order as the real game. The candidates are
  // listed in the order the board collects them, since a shuffle permutes positions and another
  // starting order would give other ids.
  Rng replay(1234);
  replay.next_float();  // the new game's weather
  replay.shuffle(candidates);
  // The first two entries after the shuffle fill the two slots, in that order.
  EXPECT_EQ(ids, Json({candidates[0], candidates[1]}));
  EXPECT_EQ(record()["board"]["open"][0]["posted_day"], 8);
  // The expiry day is the last day the request can be met: days 8 to 14 make seven days.
  EXPECT_EQ(record()["board"]["open"][0]["expires_day"], 14);
}

TEST_F(RequestsTest, SeasonsDoneRowsAndTheirPrune) {
  record()["day"] = 8;
  record()["board"]["done"] = Json::parse(R"([{"id": "r_turnips", "season": "spring", "year": 1}])");
  // The done row says spring, so after the switch to summer it belongs to a past season and
  // posting drops it.
  record()["season"] = "summer";
  Requests::post_week(*game);
  EXPECT_TRUE(record()["board"]["done"].empty());  // a new season forgets last season's deliveries

  start();
  record()["day"] = 8;
  // Five slots exceed the three requests left, so all eligible ones appear and the outcome no
  // longer depends on the draw. Sorting the ids then removes the shuffled order.
  db.data["requests"]["rules"]["slots"] = 5;
  record()["board"]["done"] = Json::parse(R"([{"id": "r_turnips", "season": "spring", "year": 1}])");
  Requests::post_week(*game);
  Json ids = open_ids();
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, Json::parse(R"(["r_crops", "r_silver", "r_wood"])"));  // not summer's, not the done one
  db.data["requests"]["rules"]["slots"] = 2;
}

// The count of remaining days includes today: 14 - 8 + 1 = 7 on the posting day and 14 - 14 + 1 =
// 1 on the last.
TEST_F(RequestsTest, OpenListAndDaysRemaining) {
  roll(8);
  Json list = Requests::open_requests(record(), db);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["days_remaining"], 7);
  EXPECT_TRUE(list[0].contains("ask"));
  record()["day"] = 14;
  EXPECT_EQ(Requests::open_requests(record(), db)[0]["days_remaining"], 1);
  // A row whose id has no entry in the content is left out of the list, so the size stays at 2.
  record()["board"]["open"].push_back({{"id", "gone_row"}, {"posted_day", 8}, {"expires_day", 14}});
  EXPECT_EQ(Requests::open_requests(record(), db).size(), 2u);
}

// An ask without a quality accepts any, while a named quality must match exactly, with "normal"
// meaning a stack whose quality is null. Stacks are used in bag order: an ask for 5 takes all 3
// plain turnips and 2 of the 4 gold ones. A distinct ask counts ids and not qualities, so plain
// and gold turnips are one crop, and it takes one piece from the first stack of each.
TEST_F(RequestsTest, DeliveryPlans) {
  struct Case {
    const char* name;
    Json bag;
    const char* ask;
    // An empty optional means the bag can't meet the ask, in which case no partial plan is given.
    std::optional<Json> plan;
  };
  const Case cases[] = {
      {"5 over stacks of 3 and 4", Json::array({stack("turnip", 3), stack("wood", 1), stack("turnip", 4, "gold")}),
       R"({"item": "turnip", "qty": 5})", Json::parse(R"([{"id": "turnip", "qty": 3, "quality": null}, {"id": "turnip", "qty": 2, "quality": "gold"}])")},
      {"distinct over two qualities", Json::array({stack("turnip", 1), stack("turnip", 1, "gold"), stack("pawsnip", 2)}),
       R"({"category": "crop", "distinct": 3})", std::nullopt},
      {"distinct met", Json::array({stack("turnip", 1, "silver"), stack("turnip", 2), stack("pawsnip", 2), stack("radish", 1)}),
       R"({"category": "crop", "distinct": 3})",
       Json::parse(R"([{"id": "turnip", "qty": 1, "quality": "silver"}, {"id": "pawsnip", "qty": 1, "quality": null}, {"id": "radish", "qty": 1, "quality": null}])")},
      {"silver ignores normal and gold", Json::array({stack("turnip", 5), stack("turnip", 5, "gold")}),
       R"({"item": "turnip", "quality": "silver"})", std::nullopt},
      {"normal counts a plain stack", Json::array({stack("turnip", 5, "gold"), stack("turnip", 2)}),
       R"({"item": "turnip", "quality": "normal", "qty": 2})", Json::parse(R"([{"id": "turnip", "qty": 2, "quality": null}])")},
  };
  for (const auto& c : cases) {
    bag(c.bag);
    EXPECT_EQ(Requests::delivery_plan(record(), db, Json::parse(c.ask)), c.plan) << c.name;
  }
}

TEST_F(RequestsTest, FulfilPaysAndARefusalLeavesTheBag) {
  record()["day"] = 8;
  record()["board"]["open"] = Json::parse(R"([{"id": "r_turnips", "posted_day": 8, "expires_day": 14},
                                              {"id": "r_crops", "posted_day": 8, "expires_day": 14}])");
  bag(Json::array({stack("turnip", 3), stack("turnip", 4, "gold")}));
  // r_wood exists in the content but has no row on the board, and that is reported before the bag
  // matters.
  EXPECT_EQ(Requests::fulfil(*game, "r_wood").error(), "not_open");
  EXPECT_FALSE(Requests::can_fulfil(record(), db, "r_crops"));
  EXPECT_EQ(Requests::fulfil(*game, "r_crops").error(), "missing_items");
  ASSERT_TRUE(Requests::can_fulfil(record(), db, "r_turnips"));
  const std::int64_t gold = record()["gold"];
  const auto done = Requests::fulfil(*game, "r_turnips");
  ASSERT_TRUE(done.ok()) << done.error();
  EXPECT_EQ(done.events()[0], Json::parse(R"({"type": "request_fulfilled", "id": "r_turnips", "npc": "nana", "gold": 100, "points": 40, "posted_day": 8})"));
  EXPECT_EQ(record()["gold"], gold + 100);
  // Three plain and two gold turnips were handed over. Without a quality the count covers all of
  // them, so both calls see the same two gold turnips.
  EXPECT_EQ(game->count_item("turnip"), 2);
  EXPECT_EQ(game->count_item("turnip", "gold"), 2);
  EXPECT_EQ(record()["hearts"]["nana"], 40);
  // The season and year stored here are what posting later uses to skip the request or to prune
  // the row.
  EXPECT_EQ(record()["board"]["done"], Json::parse(R"([{"id": "r_turnips", "season": "spring", "year": 1}])"));
  EXPECT_TRUE(game->validate_save(record()));

  // Refusals leave the record exactly as it was.
  const Json before = record();
  EXPECT_EQ(Requests::fulfil(*game, "r_crops").error(), "missing_items");
  // Delivery took the row off the board, so a second attempt can't be paid twice.
  EXPECT_EQ(Requests::fulfil(*game, "r_turnips").error(), "not_open");
  EXPECT_EQ(record(), before);
}

TEST_F(RequestsTest, RewardGoldIsWholeNeverNegativeAndStopsAtTheCeiling) {
  struct Case {
    Json gold;
    std::int64_t purse;
    std::int64_t paid;
  };
  // A fraction is cut, not rounded, so 100.9 pays 100. A negative reward pays 0 and leaves the
  // purse of 10 untouched.
  const Case cases[] = {{Json(100.9), 0, 100}, {Json(-50), 10, 0}};
  for (const auto& c : cases) {
    db.data["requests"]["requests"][4]["gold"] = c.gold;
    start();
    record()["gold"] = c.purse;
    record()["board"]["open"] = Json::parse(R"([{"id": "r_wood", "posted_day": 1, "expires_day": 7}])");
    bag(Json::array({stack("wood", 10)}));
    const auto done = Requests::fulfil(*game, "r_wood");
    ASSERT_TRUE(done.ok());
    EXPECT_EQ(record()["gold"], c.purse + c.paid) << c.gold;
  }
  db.data["requests"]["requests"][4]["gold"] = 70;
  start();
  const std::int64_t top = game->validator_ceilings()["gold"];
  record()["gold"] = top - 5;
  record()["board"]["open"] = Json::parse(R"([{"id": "r_wood", "posted_day": 1, "expires_day": 7}])");
  bag(Json::array({stack("wood", 10)}));
  ASSERT_TRUE(Requests::fulfil(*game, "r_wood").ok());
  // The reward is 70 but there is room for 5, so the purse stops at the ceiling and the rest is
  // lost. The delivery still succeeds, and the save stays within what the validator accepts.
  EXPECT_EQ(record()["gold"], top);
  EXPECT_TRUE(game->validate_save(record()));
}

}  // namespace
}  // namespace loamridge
