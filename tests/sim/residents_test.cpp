/*
 * Covers the adopted dogs, the helper pups and the shelter renovations. Flags in the record open
 * up places, candidates, the yard and renovations; adopting appends a dog under a new id, and
 * naming, walking and petting then find it by that id. Feeding and the night work over the whole
 * list, and the actors placed on the farm are derived from it together with the schedule
 * templates. Refusals carry an error code, and several tests compare the whole record before and
 * after to show that nothing was written.
 */
#include <gtest/gtest.h>

#include <string>

#include "record/content_db.hpp"
#include "sim/residents.hpp"
#include "record/map_data.hpp"
#include "shelter_fixture.hpp"

namespace loamridge {
namespace {

struct ResidentsTest : testing::ShelterFixture {
  // Takes the id of a candidate such as "clover". The other calls expect the id given at adoption,
  // such as "resident_1".
  ActionResult adopt(const char* id) { return Residents::adopt_resident(record(), db, id); }
  // A reference into the live record, so tests can also change a dog through it.
  Json& dogs() { return record()["residents"]["dogs"]; }
};

// Open rows don't add up: the cap is the highest value among them. With no row open it is 0, so
// even the first adoption is refused as full.
TEST_F(ResidentsTest, CapIsTheLargestOpenRow) {
  EXPECT_EQ(Residents::resident_cap(record(), db), 0);
  EXPECT_EQ(adopt("clover").error(), "full");
  flag("cap_a");
  flag("cap_b");
  EXPECT_EQ(Residents::resident_cap(record(), db), 4);
  flag("cap_c");
  EXPECT_EQ(Residents::resident_cap(record(), db), 6);
}

TEST_F(ResidentsTest, AdoptionIdsNamesAndAvailability) {
  flag("cap_c");
  const Json before = record();
  EXPECT_EQ(adopt("pickle").error(), "unavailable");  // needs the medical room
  // An id missing from the content gets the same answer as a candidate whose condition isn't met.
  EXPECT_EQ(adopt("stranger").error(), "unavailable");
  EXPECT_EQ(record(), before);

  const auto first = adopt("clover");
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.events()[0], Json::parse(R"({"type": "resident_adopted", "id": "resident_1", "source_id": "clover", "name": "Clover"})"));
  // A candidate can be adopted once; the dog's source id shows that it is taken.
  EXPECT_EQ(adopt("clover").error(), "unavailable");
  // A candidate without a name of its own is called by its id.
  EXPECT_EQ(adopt("nameless").events()[0]["name"], "nameless");
  // Names from the content are cut to 20 characters: 11 letters, the space and 8 more letters.
  EXPECT_EQ(adopt("longname").events()[0]["name"], "Bartholomew Wigglesw");
  EXPECT_EQ(dogs()[2]["name"].get<std::string>().size(), 20u);
  // Ids come from a counter that started at 1, so three adoptions leave it at 4. Refused attempts
  // didn't use up a number.
  EXPECT_EQ(record()["residents"]["next_id"], 4);
  EXPECT_EQ(dogs()[2]["id"], "resident_3");

  Json ids = Json::array();
  for (const auto& c : Residents::available_residents(record(), db)) ids.push_back(c["id"]);
  // The three adopted candidates are gone and pickle is still locked. The rest keep their order in
  // the content.
  EXPECT_EQ(ids, Json::parse(R"(["mochi", "rusty", "juniper", "toast"])"));
  ASSERT_TRUE(adopt("mochi").ok());
  ASSERT_TRUE(adopt("rusty").ok());
  ASSERT_TRUE(adopt("juniper").ok());
  EXPECT_EQ(adopt("toast").error(), "full");  // six dogs is the most a save holds
  EXPECT_TRUE(game->validate_save(record()));
}

TEST_F(ResidentsTest, NamingRule) {
  flag("cap_a");
  ASSERT_TRUE(adopt("clover").ok());
  struct Case {
    const char* given;
    const char* stored;  // nullptr: refused
  };
  // Letters, spaces, apostrophes and hyphens pass; a dot, a digit or a non-ASCII byte refuses the
  // whole name. Outer spaces are trimmed first and the cut to 20 follows, so 19 letters, a space
  // and "tuv" end up with the space as 20th character. A name that is blank after trimming is
  // refused.
  const Case cases[] = {
      {"Mr. Paws", nullptr},           {"Rex2", nullptr},   {"   ", nullptr},         {"", nullptr},
      {"O'Malley-Barks", "O'Malley-Barks"}, {"  Biscuit  ", "Biscuit"}, {"Abcdefghijklmnopqrstuvwxy", "Abcdefghijklmnopqrst"},
      {"Abcdefghijklmnopqrs tuv", "Abcdefghijklmnopqrs "}, {"Zo\xc3\xab", nullptr},
  };
  for (const auto& c : cases) {
    const Json before = record();
    const auto result = Residents::name_resident(record(), db, "resident_1", c.given);
    if (c.stored == nullptr) {
      EXPECT_EQ(result.error(), "bad_name") << c.given;
      EXPECT_EQ(record(), before) << c.given;
    } else {
      ASSERT_TRUE(result.ok()) << c.given;
      EXPECT_EQ(dogs()[0]["name"], c.stored);
      // The validator has to accept what naming stores, including the name that ends in a space.
      EXPECT_TRUE(game->validate_save(record())) << c.given;
    }
  }
  EXPECT_EQ(Residents::name_resident(record(), db, "resident_9", "Rex").error(), "no_resident");
}

TEST_F(ResidentsTest, FeedingWalkingPettingAndTheNight) {
  flag("cap_b");
  for (const char* id : {"clover", "mochi", "rusty"}) ASSERT_TRUE(adopt(id).ok());
  // Feeding takes one portion per hungry dog and is all or nothing: two portions for three dogs
  // feed none of them, and the refusal tells how many are needed.
  bag(Json::array({testing::stack("feed", 2)}));
  const Json before = record();
  const auto short_feed = Residents::feed_residents(*game);
  EXPECT_EQ(short_feed.error(), "no_feed");
  EXPECT_EQ(short_feed["need"], 3);
  EXPECT_EQ(record(), before);

  EXPECT_EQ(Residents::walk_resident(record(), db, "resident_1").error(), "need_yard");
  // The yard is checked before the dog is looked up, so an unknown id gets need_yard until the
  // flag is set.
  EXPECT_EQ(Residents::walk_resident(record(), db, "nobody").error(), "need_yard");
  flag("renov_yard");
  EXPECT_EQ(Residents::walk_resident(record(), db, "nobody").error(), "no_resident");
  EXPECT_EQ(Residents::walk_resident(record(), db, "resident_1").events()[0]["affection"], 2);
  EXPECT_EQ(Residents::walk_resident(record(), db, "resident_1").error(), "already_walked");
  // The walk gave 2 points and petting adds 1, making 3. Each works once a day per dog.
  EXPECT_EQ(Residents::pet_resident(record(), "resident_1").events()[0]["affection"], 3);
  EXPECT_EQ(Residents::pet_resident(record(), "resident_1").error(), "already_petted");
  EXPECT_EQ(Residents::pet_resident(record(), "nobody").error(), "no_resident");

  bag(Json::array({testing::stack("feed", 4)}));
  // A dog that has already eaten is skipped, so two of the four portions are used.
  dogs()[2]["fed_today"] = true;
  const auto fed = Residents::feed_residents(*game);
  ASSERT_TRUE(fed.ok());
  EXPECT_EQ(fed.events()[0], Json::parse(R"({"type": "residents_fed", "count": 2, "item": "feed"})"));
  EXPECT_EQ(game->count_item("feed"), 2);
  EXPECT_EQ(Residents::feed_residents(*game).error(), "none_hungry");

  // The first night finds all three fed and reports nothing, but it clears the day's marks. The
  // second call therefore sees three hungry dogs without any further setup.
  EXPECT_EQ(Residents::overnight_residents(record(), db), Json::array());
  const Json unfed = Residents::overnight_residents(record(), db);
  ASSERT_EQ(unfed.size(), 3u);
  EXPECT_EQ(unfed[0], Json::parse(R"({"type": "resident_unfed", "id": "resident_1", "name": "Clover", "lost": 1})"));
  EXPECT_EQ(unfed[1]["lost"], 0);  // already at 0
  for (const auto& dog : dogs()) {
    EXPECT_FALSE(dog["fed_today"]);
    EXPECT_FALSE(dog["walked_today"]);
    EXPECT_FALSE(dog["petted_today"]);
  }
  // The first dog had 3 points and lost 1 for the unfed night. Feeding itself adds none, so the
  // second was still at 0 and can't go lower.
  EXPECT_EQ(dogs()[0]["affection"], 2);
  EXPECT_EQ(dogs()[1]["affection"], 0);
  EXPECT_TRUE(game->validate_save(record()));
}

TEST_F(ResidentsTest, RingOrderFromTheSalt) {
  // Everything solid but one tile at a time: the first free offset found shows the scan order.
  const Json& farm = db.maps["farm"];
  // Recovers the search order for one salt. The wanted tile (3, 3) is blocked, and each of the
  // eight passes also blocks the offsets found so far, so the answers come out in the order in
  // which neighbours are tried.
  auto order_for = [&](std::int64_t salt) {
    std::vector<std::pair<std::int64_t, std::int64_t>> order;
    const std::pair<int, int> ring[] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    Json solid_map = farm;
    for (std::size_t k = 0; k < 8; ++k) {
      // Offsets already found are made solid, so the next call finds the next one.
      Json map = solid_map;
      // The decor list is replaced rather than extended, so the rocks placed here are the whole of
      // it in each pass.
      map["decor"] = Json::array({{{"prop", "rock1"}, {"x", 3}, {"y", 3}}});
      for (const auto& [x, y] : order) map["decor"].push_back({{"prop", "rock1"}, {"x", 3 + x}, {"y", 3 + y}});
      db.maps["farm"] = map;
      const Json moved = Residents::resolve_schedule_point(db, "farm", {{"map", "farm"}, {"x", 3}, {"y", 3}}, salt);
      // Subtracting the centre turns the tile back into an offset, such as (2, 2) into (-1, -1).
      order.emplace_back(moved["x"].get<std::int64_t>() - 3, moved["y"].get<std::int64_t>() - 3);
    }
    db.maps["farm"] = farm;
    (void)ring;
    return order;
  };
  using Order = std::vector<std::pair<std::int64_t, std::int64_t>>;
  // Salt 0 goes row by row from the upper left, leaving out the centre.
  const Order from_zero = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  EXPECT_EQ(order_for(0), from_zero);
  // Salt 4 begins at the fifth entry, (1, 0), and wraps round to the first after the eighth.
  const Order from_four = {{1, 0}, {-1, 1}, {0, 1}, {1, 1}, {-1, -1}, {0, -1}, {1, -1}, {-1, 0}};
  EXPECT_EQ(order_for(4), from_four);
  // The remainder must be brought into 0 to 7 first: in C++ -4 % 8 is -4, which would index before
  // the start of the ring.
  EXPECT_EQ(order_for(-4), from_four);  // -4 mod 8 is 4
  // 12 is one full turn of 8 plus 4.
  EXPECT_EQ(order_for(12), from_four);
}

TEST_F(ResidentsTest, PointsOnSafeTilesStayAndOthersMove) {
  const Json open = {{"map", "farm"}, {"x", 1}, {"y", 1}};
  // A free tile is returned as it is, and the salt plays no part.
  EXPECT_EQ(Residents::resolve_schedule_point(db, "farm", open, 3), open);
  const Json off_map = {{"map", "farm"}, {"x", 12}, {"y", 1}};
  // The result is three columns left of the wanted tile and one row up. The search thus reaches
  // past the eight neighbours, and a point off the map isn't just clamped along its row.
  EXPECT_EQ(Residents::resolve_schedule_point(db, "farm", off_map, 0), (Json{{"map", "farm"}, {"x", 9}, {"y", 0}}));
  const Json under_rock = {{"map", "farm"}, {"x", 5}, {"y", 5}, {"note", "kept"}};
  // Moving a point replaces x and y and keeps its other keys.
  EXPECT_EQ(Residents::resolve_schedule_point(db, "farm", under_rock, 0), (Json{{"map", "farm"}, {"x", 4}, {"y", 4}, {"note", "kept"}}));
  // Without a map record there is nothing to test tiles against, so the point comes back
  // unchanged.
  EXPECT_EQ(Residents::resolve_schedule_point(db, "nowhere", under_rock, 0), under_rock);

  const MapData map(db.maps["farm"]);
  // Three different reasons to reject a tile: solid ground, a piece of decor and a position
  // outside the map.
  EXPECT_FALSE(Residents::resident_tile_is_safe(map, {3, 3}));
  EXPECT_FALSE(Residents::resident_tile_is_safe(map, {5, 5}));
  EXPECT_FALSE(Residents::resident_tile_is_safe(map, {-1, 0}));
  EXPECT_TRUE(Residents::resident_tile_is_safe(map, {9, 7}));  // bits past the list count as clear
  // Decor cleared today still counts: the map record knows nothing of the day.
  EXPECT_FALSE(Residents::resident_tile_is_safe(db.maps["farm"], 5, 5));
}

// Dogs take the two templates in turn: the first, third and fifth share one, the second and fourth
// the other. Each reuse moves the start one tile right and down, so dogs on the same template
// don't stand on top of each other.
TEST_F(ResidentsTest, TwoTemplatesAndFiveDogs) {
  flag("cap_c");
  for (const char* id : {"clover", "mochi", "rusty", "juniper", "toast"}) ASSERT_TRUE(adopt(id).ok());
  const Json actors = Residents::resident_actors(record(), db);
  ASSERT_EQ(actors.size(), 5u);
  EXPECT_EQ(actors[0]["prop"], "pup2");
  EXPECT_EQ(actors[0]["portrait"], "creek");
  EXPECT_EQ(actors[1]["prop"], "pup1");
  EXPECT_EQ(actors[1]["portrait"], "garden");
  EXPECT_EQ(actors[0]["kind"], "pup");
  EXPECT_EQ(actors[0]["pet"], true);
  EXPECT_EQ(actors[0]["ambient"], false);
  EXPECT_EQ(actors[3]["resident_id"], "resident_4");
  const auto at = [&](int dog) {
    const Json& p = actors[dog]["schedule"][0]["at"];
    return std::make_pair(p["x"].get<std::int64_t>(), p["y"].get<std::int64_t>());
  };
  using P = std::pair<std::int64_t, std::int64_t>;
  // The first template starts at (2, 2) and its later users want (3, 3) and (4, 4). As (3, 3) is
  // blocked, the third dog goes to the ring: 194 mod 8 is 2, and entry 2 is (1, -1), giving (4,
  // 2).
  EXPECT_EQ(at(0), (P{2, 2}));
  EXPECT_EQ(at(2), (P{4, 2}));  // (3, 3) is solid; salt 194 starts the ring at (1, -1)
  EXPECT_EQ(at(4), (P{4, 4}));
  // The second template starts at (6, 5), and its next user stands at (7, 6).
  EXPECT_EQ(at(1), (P{6, 5}));
  EXPECT_EQ(at(3), (P{7, 6}));
  EXPECT_EQ(actors[2]["schedule"][0]["path"][1], (Json{{"map", "farm"}, {"x", 5}, {"y", 3}}));

  // With no templates there is nothing to take turns over, so five dogs yield an empty list.
  db.data["residents"]["farmSchedules"] = Json::array();
  EXPECT_EQ(Residents::resident_actors(record(), db), Json::array());
}

TEST_F(ResidentsTest, PupsAtNightAndDawn) {
  // One crop is already watered and four are dry. The garden pup waters three dry ones, passing
  // over the wet one without counting it, so "5,1" is left dry.
  record()["farm"]["crops"] = Json::parse(R"({
    "1,1": {"id": "turnip", "watered": true}, "2,1": {"id": "turnip", "watered": false},
    "3,1": {"id": "turnip", "watered": false}, "4,1": {"id": "turnip", "watered": false},
    "5,1": {"id": "turnip", "watered": false}})");
  EXPECT_EQ(Pups::help_at_night(record()), Json::array());
  record()["wings"]["garden"] = true;
  EXPECT_EQ(Pups::help_at_night(record()), Json::parse(R"([{"type": "pup_help", "helper": "garden", "watered": 3}])"));
  EXPECT_FALSE(record()["farm"]["crops"]["5,1"]["watered"]);

  // The garden wing works at night, so on its own it brings nothing at dawn.
  EXPECT_EQ(Pups::help_at_dawn(*game), Json::array());
  record()["wings"] = {{"garden", true}, {"creek", true}, {"quarry", true}, {"hearth", true}};
  std::vector<int> ore_days;
  for (int day = 1; day <= 28; ++day) {
    record()["day"] = day;
    for (const auto& e : Pups::help_at_dawn(*game)) {
      if (e["helper"] == "quarry") ore_days.push_back(day);
    }
  }
  // The quarry pup brings ore on days divisible by 3, one piece each time, which makes nine in 28
  // days.
  EXPECT_EQ(ore_days, (std::vector<int>{3, 6, 9, 12, 15, 18, 21, 24, 27}));
  EXPECT_EQ(game->count_item("ore_cu"), 9);

  record()["day"] = 3;
  // The hearth gives up to 25 energy but stops at the limit: from 130 there is room for 10 up to
  // 140. The event reports what was really gained, not the full 25.
  record()["energy"] = 130;
  const Json dawn = Pups::help_at_dawn(*game);
  ASSERT_EQ(dawn.size(), 3u);
  EXPECT_EQ(dawn[0]["helper"], "creek");
  EXPECT_EQ(dawn[1], Json::parse(R"({"type": "pup_help", "helper": "quarry", "item": "ore_cu", "qty": 1})"));
  EXPECT_EQ(dawn[2], Json::parse(R"({"type": "pup_help", "helper": "hearth", "energy": 10})"));
  EXPECT_EQ(record()["energy"], 140);
  record()["energy"] = 50;
  // The hearth's event comes last, so back() picks it out. At 50 the full 25 fits.
  EXPECT_EQ(Pups::help_at_dawn(*game).back()["energy"], 25);
}

TEST_F(ResidentsTest, RenovationsInOrderUntilNoneAvailable) {
  // Before the shelter_finale flag is set no renovation is on offer, and buying reports the same
  // state as when all are done.
  EXPECT_TRUE(Renovations::next_renovation(record(), db).empty());
  EXPECT_EQ(Renovations::buy(*game).error(), "none_available");
  flag("shelter_finale");
  EXPECT_EQ(Renovations::next_renovation(record(), db)["desc"], "Warm kennels");
  // One coin short of what the first renovation needs; the refusal must leave both gold and flags
  // as they were.
  record()["gold"] = 299;
  const Json poor = record();
  EXPECT_EQ(Renovations::buy(*game).error(), "no_gold");
  EXPECT_EQ(record(), poor);
  record()["gold"] = 2000;
  for (const char* id : {"kennels", "yard", "medical", "annex"}) {
    // The call takes no id: it buys whichever renovation is next, so the loop also proves their
    // order. The four cost 1500 together, leaving 500 of 2000.
    const auto bought = Renovations::buy(*game);
    ASSERT_TRUE(bought.ok()) << id;
    EXPECT_EQ(bought.events()[0]["id"], id);
  }
  EXPECT_EQ(record()["gold"], 500);
  EXPECT_TRUE(Renovations::next_renovation(record(), db).empty());
  EXPECT_EQ(Renovations::buy(*game).error(), "none_available");
}

TEST_F(ResidentsTest, NegativeRenovationCostIsRefused) {
  // Taking away a cost of -500 would add 500 gold, so such a price is refused as if it couldn't be
  // paid.
  db.data["renovations"]["renovations"][0]["cost"] = -500;
  start();
  flag("shelter_finale");
  const Json before = record();
  EXPECT_EQ(Renovations::buy(*game).error(), "no_gold");
  EXPECT_EQ(record(), before);
}

}  // namespace
}  // namespace loamridge
