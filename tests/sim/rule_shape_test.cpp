/*
 * Pins down the small value types and helpers that the rules are built on: action results, event
 * records and tolerant readers for content, tile keys and times. Much of it compares dumped JSON
 * text, which makes the order of keys part of the contract along with their values. No game is
 * started, so a failure here points at the helper itself.
 */
#include <gtest/gtest.h>

#include "sim/action_result.hpp"
#include "sim/game_event.hpp"
#include "sim/rules.hpp"

namespace loamridge {
namespace {

TEST(ActionResult, FailureHoldsOnlyTheCodeAndNoEvents) {
  auto result = ActionResult::fail("wrong_tool");
  // A failure can carry extra detail such as the tool required, but an event added to it is
  // dropped. Its JSON has no events key at all, though events() still returns an empty list.
  result.set("required", "pick");
  result.add_event(GameEvent::make("till"));
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "wrong_tool");
  EXPECT_TRUE(result.events().empty());
  EXPECT_EQ(result.json().dump(), R"({"error":"wrong_tool","required":"pick"})");
}

TEST(ActionResult, SuccessKeepsEventsFirstAndKeysInOrder) {
  auto result = ActionResult::success();
  // add_events appends the items of the list one by one, so they end up beside the single event
  // added next rather than nested.
  result.add_events(Json::array({GameEvent::make("exhausted")}));
  result.add_event(GameEvent::at_tile("till", 3, 7));
  result.set("queued", false).set("item", "wood");
  EXPECT_TRUE(result.ok());
  EXPECT_EQ(result.error(), "");
  EXPECT_EQ(result.json().dump(),
            R"({"events":[{"type":"exhausted"},{"type":"till","x":3,"y":7}],"queued":false,"item":"wood"})");
  EXPECT_EQ(result["item"], "wood");
  // Reading a missing key gives null, so callers needn't test for it first.
  EXPECT_TRUE(result["missing"].is_null());
}

// What counts as failure is the error key. An object without one is a success and gains an empty
// event list, and so does a value that isn't an object.
TEST(ActionResult, FromJsonGivesASuccessAnEventList) {
  EXPECT_EQ(ActionResult::from_json(Json{{"qty", 2}}).events(), Json::array());
  EXPECT_EQ(ActionResult::from_json(Json{{"error", "no_item"}}).error(), "no_item");
  EXPECT_TRUE(ActionResult::from_json(Json(5)).ok());
}

TEST(GameEvent, TypeComesFirstAndCannotBeOverwritten) {
  // The type given as the first argument wins over a "type" among the fields, and the other fields
  // keep their order.
  const Json e = GameEvent::make("crow", {{"tile", "1,2"}, {"type", "other"}, {"crop", "pawsnip"}});
  EXPECT_EQ(e.dump(), R"({"type":"crow","tile":"1,2","crop":"pawsnip"})");
  EXPECT_TRUE(GameEvent::is(e, "crow"));
  EXPECT_EQ(GameEvent::type_of(Json::array()), "");
  // A null for the level-ups is stored as an empty list, so readers can loop over it without a
  // check.
  const Json xp = GameEvent::xp_applied("foraging", 10, Json());
  EXPECT_EQ(xp.dump(), R"({"type":"xp_applied","skill":"foraging","amount":10,"levelups":[]})");
  const Json list = Json::array({e, xp, GameEvent::make("crow")});
  EXPECT_EQ(GameEvent::of_type(list, "crow").size(), 2u);
}

TEST(Rules, RoundsHalvesAwayFromZero) {
  // 2.5 and 4.5 tell this apart from rounding halves to even, which would give 2 and 4. The
  // negative halves rule out adding 0.5 and taking the floor, which would turn -2.5 into -2.
  const std::pair<double, std::int64_t> cases[] = {{2.5, 3}, {-2.5, -3}, {0.4, 0}, {-0.4, 0}, {4.5, 5},
                                                   {1.4999, 1}, {27.0, 27}, {0.5, 1}, {-0.5, -1}};
  for (const auto& [in, out] : cases) EXPECT_EQ(Rules::round_half_away(in), out) << in;
  // Converting NaN to an integer is undefined in C++, so it has to be caught before the cast.
  EXPECT_EQ(Rules::round_half_away(std::nan("")), 0);
}

TEST(Rules, ReadsContentWithDefaults) {
  ContentDb db;
  // goldBase holds text where a number is expected, so the reader must fall back to the default
  // just as for a missing key.
  db.data["skills"] = {{"passives", {{"toolEnergyFloor", 0.5}, {"quality", {{"goldBase", "x"}}}}}};
  EXPECT_DOUBLE_EQ(Rules::content_num(db, "skills", {"passives", "toolEnergyFloor"}, 1.0), 0.5);
  EXPECT_DOUBLE_EQ(Rules::content_num(db, "skills", {"passives", "toolEnergyPerLevel"}, -0.1), -0.1);
  EXPECT_DOUBLE_EQ(Rules::content_num(db, "skills", {"passives", "quality", "goldBase"}, 0.0), 0.0);
  EXPECT_DOUBLE_EQ(Rules::content_num(db, "absent", {"a", "b"}, 7.0), 7.0);
  EXPECT_EQ(Rules::content_whole(db, "skills", {"verbXp", "treeFell"}, 8), 8);
  const Json row = {{"sell", 12.9}, {"name", "Leek"}, {"wild", true}};
  // Whole numbers are cut, not rounded: 12.9 becomes 12.
  EXPECT_EQ(Rules::whole(row, {"sell"}, 0), 12);
  EXPECT_EQ(Rules::text(row, {"name"}, ""), "Leek");
  EXPECT_EQ(Rules::text(row, {"sell"}, "?"), "?");
  EXPECT_TRUE(Rules::flag(row, {"wild"}, false));
  // The path goes on below a string, which has no members. The result is null and not an
  // exception.
  EXPECT_TRUE(Rules::lookup(row, {"name", "deeper"}).is_null());
}

TEST(Rules, TileKeysRoundTrip) {
  EXPECT_EQ(Rules::tile_key(15, 12), "15,12");
  EXPECT_EQ(Rules::tile_key(-1, 0), "-1,0");
  EXPECT_EQ(Rules::parse_tile_key("15,12"), std::make_pair(std::int64_t{15}, std::int64_t{12}));
  EXPECT_EQ(Rules::parse_tile_key("-3,4"), std::make_pair(std::int64_t{-3}, std::int64_t{4}));
  // A key must be exactly two whole numbers and one comma. Spaces, a third part, a missing part
  // and a number too big for 64 bits all give no value rather than a partial one.
  for (const char* bad : {"", "1", "a,2", "1,", ",2", "1, 2", "1,2,3", "99999999999999999999,1"}) {
    EXPECT_FALSE(Rules::parse_tile_key(bad).has_value()) << bad;
  }
}

TEST(Rules, ParsesTimesOfDay) {
  // Hours and minutes are read separately, and a part that isn't plain digits counts as 0: "x:30"
  // keeps its 30 minutes and "9:yy" its 9 hours. Exponents, decimals, hex and numbers that
  // overflow are treated the same way. A lone "8" is taken as hours.
  const std::pair<const char*, std::int64_t> cases[] = {
      {"15:00", 900}, {"22:00", 1320}, {"8:30", 510}, {"8", 480}, {"0:00", 0}, {"x:30", 30}, {"9:yy", 540}, {"", 0},
      {"9.5:30", 30}, {"9:1e1", 540}, {"0x10:00", 0}, {"99999999999999999999:00", 0}};
  for (const auto& [in, out] : cases) EXPECT_EQ(Rules::time_to_min(in), out) << in;
  // A number is already in minutes and passes through, text is parsed, and null gives the
  // fallback.
  EXPECT_EQ(Rules::time_value_min(Json(600), -1), 600);
  EXPECT_EQ(Rules::time_value_min(Json("6:10"), -1), 370);
  EXPECT_EQ(Rules::time_value_min(Json(), -1), -1);
}

}  // namespace
}  // namespace loamridge
