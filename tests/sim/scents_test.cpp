/*
 * Follows a scent case from its offer to its return. Opening a case makes it active, sniffing
 * spends energy to point at the current target or a decoy, digging uncovers a clue, the decoy or
 * the object, and returning the object pays out and starts the wait for the next case. Progress
 * that lasts is kept under "scents" in the record, while the current sniff and the decoys already
 * dug sit in the day's run record. The fixture supplies its own set of cases, so distances, costs
 * and rewards in the tests can be worked out from it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sim/scents.hpp"
#include "shelter_fixture.hpp"

namespace loamridge {
namespace {

using testing::stack;

struct ScentsTest : testing::ShelterFixture {
  ScentsTest() {
    // The rows differ in what they exercise: a decoy and reward, a clue stage with constants of
    // its own, a minimum day and a required wing. The last one isn't an object and has to be
    // skipped by everything that walks the list.
    db.data["scents"] = Json::parse(R"({
      "constants": {"daysBetweenCases": 6, "sniffSeconds": 5.0, "rainWispMultiplier": 1.5, "sniffEnergy": 2,
                    "maxScentTiles": 40, "digRadius": 1, "returnLine": "bring it back to {name}.", "heartsPerCase": 60},
      "cases": [
        {"id": "bell", "requester": "nana", "title": "Find Nana's bell", "object": "the bell", "open": "o", "found": "f", "close": "c",
         "map": "town", "x": 20, "y": 10, "minDay": 1, "reward": {"item": "berry", "qty": 2, "gold": 50},
         "decoy": {"x": 8, "y": 10}},
        {"id": "hat", "requester": "salty", "title": "Find Salty's hat", "object": "the hat", "map": "forest", "x": 5, "y": 5,
         "constants": {"sniffEnergy": 3, "sniffSeconds": 0.1},
         "waypoints": [{"map": "farm", "x": 2, "y": 2, "clueItem": "pebble", "caseText": "Follow the pebbles"}]},
        {"id": "late", "requester": "nana", "minDay": 9, "map": "town", "x": 1, "y": 1},
        {"id": "winged", "requester": "bruno", "wing": "creek", "map": "town", "x": 1, "y": 1},
        "junk"]})");
    db.data["skills"]["verbXp"] = {{"scentResolve", {{"base", 25}, {"bySniffEnergy", {{"3", 40}}}}}};
    // Starts a game again now that the cases and XP values are in place.
    start();
  }
  // Uses the same three keys as a trail target, so the two can be compared directly.
  static Json at(const char* map, int x, int y) { return {{"map", map}, {"x", x}, {"y", y}}; }
  Json ids(const Json& rows) {
    Json out = Json::array();
    for (const auto& r : rows) out.push_back(r["id"]);
    return out;
  }
};

TEST_F(ScentsTest, AvailabilityAndTheWait) {
  // On day 1 "late" is too early and "winged" lacks its wing, which leaves two.
  EXPECT_EQ(ids(Scents::available_cases(record(), db)), Json::parse(R"(["bell", "hat"])"));
  record()["wings"]["creek"] = true;
  record()["day"] = 9;
  EXPECT_EQ(ids(Scents::available_cases(record(), db)), Json::parse(R"(["bell", "hat", "late", "winged"])"));
  record()["scents"]["resolved"] = {"bell"};
  record()["scents"]["last_resolved_day"] = 10;
  // A case solved on day 10 with a wait of 6 blocks offers through day 15; day 16 is the first on
  // which 16 - 10 reaches 6.
  for (int day = 10; day <= 15; ++day) {
    record()["day"] = day;
    EXPECT_TRUE(Scents::available_cases(record(), db).empty()) << day;
  }
  record()["day"] = 16;
  // Nana's first case is resolved, so her offer moves on to the next one that qualifies.
  EXPECT_EQ(Scents::offer_for(record(), db, "nana")["id"], "late");
  EXPECT_TRUE(Scents::offer_for(record(), db, "anvil").empty());

  EXPECT_EQ(Scents::open_case(record(), db, "nope").error(), "no_such_case");
  EXPECT_EQ(Scents::open_case(record(), db, "bell").error(), "resolved");
  const auto opened = Scents::open_case(record(), db, "hat");
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(opened.events()[0]["title"], "Find Salty's hat");
  EXPECT_EQ(Scents::open_case(record(), db, "late").error(), "case_active");
  // While a case is active none are offered, although others would qualify by day and wing.
  EXPECT_TRUE(Scents::available_cases(record(), db).empty());
  EXPECT_TRUE(game->validate_save(record()));
}

TEST_F(ScentsTest, SniffStrengthDirectionAndRefusals) {
  EXPECT_EQ(Scents::sniff(record(), db, at("town", 0, 0), 0).error(), "no_case");
  ASSERT_TRUE(Scents::open_case(record(), db, "bell").ok());
  record()["run"]["scent_decoys"] = {{"bell", true}};  // the decoy is out of the way today
  // Energy equal to the cost isn't enough: with 2 left and a price of 2 the sniff is refused, and
  // the record stays as it was.
  record()["energy"] = 2;
  const Json tired = record();
  EXPECT_EQ(Scents::sniff(record(), db, at("town", 0, 0), 0).error(), "exhausted");
  EXPECT_EQ(record(), tired);

  record()["energy"] = 100;
  const auto on_spot = Scents::sniff(record(), db, at("town", 20, 10), 1000);
  EXPECT_EQ(on_spot["intensity"], 1.0);
  EXPECT_EQ(on_spot["dx"], 0.0);
  EXPECT_EQ(record()["energy"], 98);
  // Start time plus duration: 1000 + 5000 ms.
  EXPECT_EQ(record()["run"]["sniff"]["until_ms"], 6000);
  // Forty tiles away is the full scent range, so the strength has fallen to 0. The direction is
  // still given, with -1 pointing up the map.
  const auto far = Scents::sniff(record(), db, at("town", 20, 50), 0);
  EXPECT_EQ(far["intensity"], 0.0);
  EXPECT_EQ(far["dy"], -1.0);
  // The same coordinates on another map don't count as close. There is no strength, but the hint
  // names the map to go to.
  const auto away = Scents::sniff(record(), db, at("farm", 20, 10), 0);
  EXPECT_EQ(away["intensity"], 0.0);
  EXPECT_EQ(away["hint"], "town");
  EXPECT_EQ(away.events()[0], Json::parse(R"({"type": "sniffed", "intensity": 0.0, "trail_kind": "true", "hint": "town"})"));
  // Three sniffs at 2 each were paid, including the two that found no strength.
  EXPECT_EQ(record()["energy"], 94);

  record()["scents"]["carrying"] = "bell";
  const auto carrying = Scents::sniff(record(), db, at("town", 0, 0), 0);
  EXPECT_EQ(carrying.error(), "carrying");
  // Once the object is in hand the refusal names who is waiting for it.
  EXPECT_EQ(carrying["requester"], "nana");
}

TEST_F(ScentsTest, TheDecoyDrawsTheSniffWhenNearer) {
  ASSERT_TRUE(Scents::open_case(record(), db, "bell").ok());
  // Enough for the five sniffs below, which cost 2 each.
  record()["energy"] = 100;
  struct Case {
    Json where;
    const char* kind;
  };
  // The decoy at (8, 10), the bell at (20, 10).
  const Case cases[] = {
      {at("town", 0, 10), "decoy"},   // decoy 8 away, bell 20
      {at("town", 19, 10), "true"},  // decoy 11 away: outside its radius
      {at("town", 14, 10), "true"},   // both 6 away: not strictly nearer
      {at("town", 9, 10), "decoy"},
  };
  for (const auto& c : cases) EXPECT_EQ(Scents::sniff(record(), db, c.where, 0)["trail_kind"], c.kind) << c.where;
  // With the target on another map, the decoy wins anywhere within its radius.
  db.data["scents"]["cases"][0]["map"] = "forest";
  // The decoy names no map of its own and was found on the case's map until now. With the case
  // moved to the forest, it needs its own entry to stay in town.
  db.data["scents"]["cases"][0]["decoy"]["map"] = "town";
  // Nine tiles from the decoy is within its radius, whereas 11 was outside in the table above.
  EXPECT_EQ(Scents::sniff(record(), db, at("town", 17, 10), 0)["trail_kind"], "decoy");
}

TEST_F(ScentsTest, WispTimes) {
  const Json& bell = db.data["scents"]["cases"][0];
  const Json& hat = db.data["scents"]["cases"][1];
  EXPECT_EQ(Scents::wisp_duration_ms(record(), db, bell), 5000);
  record()["weather"] = "rain";
  // Rain lengthens the wisp by half: 5000 x 1.5.
  EXPECT_EQ(Scents::wisp_duration_ms(record(), db, bell), 7500);
  // The hat's own constants override the shared ones. Its 0.1 seconds would last 150 ms in rain,
  // which is below the shortest time allowed.
  EXPECT_EQ(Scents::wisp_duration_ms(record(), db, hat), 250);  // 150 ms, floored
  // XP is looked up by the sniff cost of the case. The bell costs 2, which has no entry, so the
  // base of 25 applies; the hat costs 3 and gets 40.
  EXPECT_EQ(Scents::resolve_xp(db, bell), 25);
  EXPECT_EQ(Scents::resolve_xp(db, hat), 40);
}

TEST_F(ScentsTest, DigReachDecoyFirstThenTheFind) {
  ASSERT_TRUE(Scents::open_case(record(), db, "bell").ok());
  EXPECT_TRUE(Scents::can_dig_at(record(), db, at("town", 9, 11)));   // the decoy, diagonally
  // Reach is 1 tile in each direction, diagonals included; (10, 10) is two columns from the decoy
  // at (8, 10).
  EXPECT_FALSE(Scents::can_dig_at(record(), db, at("town", 10, 10)));
  EXPECT_EQ(Scents::dig_at(*game, db, at("town", 10, 10)).error(), "nothing_here");
  // Puts a sniff in place to show that digging up the decoy ends the trail it was pointing along.
  record()["run"]["sniff"] = {{"case_id", "bell"}};
  const auto decoy = Scents::dig_at(*game, db, at("town", 8, 10));
  EXPECT_EQ(decoy.events()[0]["type"], "scent_decoy");
  EXPECT_TRUE(record()["run"]["sniff"].is_null());
  EXPECT_FALSE(Scents::can_dig_at(record(), db, at("town", 8, 10)));  // dug today
  const auto found = Scents::dig_at(*game, db, at("town", 21, 11));
  ASSERT_TRUE(found.ok());
  // The line is filled with the requester's display name, not the id "nana".
  EXPECT_EQ(found.events()[0]["return_line"], "bring it back to Nana.");
  EXPECT_EQ(record()["scents"]["carrying"], "bell");
  // With the object in hand another dig is refused, so the same find can't be made twice.
  EXPECT_EQ(Scents::dig_at(*game, db, at("town", 20, 10)).error(), "already_carrying");
  EXPECT_FALSE(Scents::can_dig_at(record(), db, at("town", 20, 10)));
  EXPECT_TRUE(game->validate_save(record()));
}

TEST_F(ScentsTest, AQueuedClueCountsAndIsTakenBackOnReturn) {
  ASSERT_TRUE(Scents::open_case(record(), db, "hat").ok());
  const Json& hat = db.data["scents"]["cases"][1];
  // As long as a waypoint is open the trail leads there, not to the hat's final place.
  EXPECT_EQ(Scents::trail_target(record(), hat), at("farm", 2, 2));
  Json full = Json::array();
  // Every filler has a different id, so none of them stack and no slot stays free for the clue.
  for (int i = 0; i < game->slot_cap(); ++i) full.push_back(stack(("filler_" + std::to_string(i)).c_str(), 1));
  bag(full);
  const auto clue = Scents::dig_at(*game, db, at("farm", 3, 3));
  ASSERT_TRUE(clue.ok());
  // With the bag full the clue goes to the pending rewards. The stage still advances, because a
  // clue waiting there counts like one in the bag.
  EXPECT_EQ(clue.events()[0]["queued"], true);
  EXPECT_EQ(Scents::stage_index(record(), hat), 1);
  EXPECT_EQ(Scents::case_text(record(), hat), "Follow the pebbles");
  EXPECT_EQ(Scents::trail_target(record(), hat), at("forest", 5, 5));
  ASSERT_TRUE(Scents::dig_at(*game, db, at("forest", 5, 5)).ok());
  // The object can be returned to the requester of the case and to nobody else.
  EXPECT_EQ(Scents::return_to(*game, db, "nana").error(), "nothing_to_return");
  const auto back = Scents::return_to(*game, db, "salty");
  ASSERT_TRUE(back.ok());
  // Returning takes the clue back from the queue as well, or a pebble would arrive later for a
  // finished case.
  EXPECT_TRUE(record()["pending_rewards"].empty());
  // The hat has no reward in the content, which gives an empty object rather than null.
  EXPECT_EQ(back.events()[0]["reward"], Json::object());
  EXPECT_EQ(back.events()[1], Json::parse(R"({"type": "xp_applied", "skill": "foraging", "amount": 40, "verb": "scentResolve"})"));
  EXPECT_EQ(record()["hearts"]["salty"], 60);
  EXPECT_EQ(record()["scents"], Json::parse(R"({"active": "", "carrying": "", "resolved": ["hat"], "last_resolved_day": 1})"));
  EXPECT_TRUE(game->validate_save(record()));
}

TEST_F(ScentsTest, ReturnFromTheBagWithTheReward) {
  ASSERT_TRUE(Scents::open_case(record(), db, "bell").ok());
  // Sets the found state directly, so this test covers the return without any digging.
  record()["scents"]["carrying"] = "bell";
  const std::int64_t gold = record()["gold"];
  const auto back = Scents::return_to(*game, db, "nana");
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(game->count_item("berry"), 2);
  EXPECT_EQ(record()["gold"], gold + 50);
  // The berries fitted into the bag, so nothing had to be queued.
  EXPECT_EQ(back.events()[0]["queued"], false);
  EXPECT_EQ(Scents::carrying_for(record(), db, "nana"), Json::object());
}

}  // namespace
}  // namespace loamridge

namespace loamridge {
namespace {

// Inherits the cases and helpers unchanged; the separate name gives the test below a suite of its
// own.
struct ScentsDecoyBesideTheFind : ScentsTest {};

TEST_F(ScentsDecoyBesideTheFind, TheDecoyFirstThenPassedOverThatDay) {
  // Right below the bell at (20, 10), so from (20, 13) the decoy is 2 tiles away and the bell 3,
  // and one dig can reach both.
  db.data["scents"]["cases"][0]["decoy"] = {{"x", 20}, {"y", 11}};
  ASSERT_TRUE(Scents::open_case(record(), db, "bell").ok());
  record()["energy"] = 100;
  EXPECT_EQ(Scents::sniff(record(), db, at("town", 20, 13), 0)["trail_kind"], "decoy");
  // Digging on the bell's own tile still turns up the decoy, because a decoy within reach is dealt
  // with first. The second dig on the same tile then finds the bell.
  EXPECT_EQ(Scents::dig_at(*game, db, at("town", 20, 10)).events()[0]["type"], "scent_decoy");
  EXPECT_EQ(Scents::sniff(record(), db, at("town", 20, 13), 0)["trail_kind"], "true");
  EXPECT_EQ(Scents::dig_at(*game, db, at("town", 20, 10)).events()[0]["type"], "scent_found");
  // A new morning's run record forgets the dug decoy.
  record()["scents"]["carrying"] = "";
  game->init_run();
  EXPECT_EQ(Scents::sniff(record(), db, at("town", 20, 13), 0)["trail_kind"], "decoy");
}

}  // namespace
}  // namespace loamridge
