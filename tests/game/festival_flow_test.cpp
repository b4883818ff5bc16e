// The festivals' pure side: authored lines and their fills, closings by result, refusal
// texts, ball tiles, the leave warnings and the festival lists' rows.
#include <gtest/gtest.h>

#include "game/festival_flow.hpp"
#include "record/game_state.hpp"
#include "support/game_fixture.hpp"

namespace loamridge {
namespace {

using testing::shipped_content;

// Checks the functions of FestivalFlow directly, with no controller running: JSON goes in, and
// beats, texts, tiles or menus come back to be compared. The beat tests start with filling
// placeholders and then let closing_beats pick the lines for an outcome and fill them from a
// result. The fair tests tie menus and marks together through the stack keys of a bag built by
// fair_record. Tables give each case a name or print its input, so a failure shows which one
// broke.
Json beat(const char* speaker, const char* text) { return Json{{"speaker", speaker}, {"text", text}}; }

TEST(FestivalBeats, RenderingFillsInTheValuesOrder) {
  // The values fill the beats one key after another, and want is the entire returned list, so
  // extra fields or beats fail too.
  struct Case {
    const char* name;
    Json beats;
    Json values;
    Json want;
  };
  // Numbers under a key containing gold, in any letter case, are cut toward zero: 12.9 gives 12
  // and -0.4 gives 0, while miles keeps 12.5. In the case of values in order, {a} first becomes
  // {b}, which the next key then turns into x. An unknown placeholder stays in the text, and input
  // that is not a list gives an empty one.
  const Case cases[] = {
      {"plain", Json::array({beat("bruno", "Time!")}), Json::object(), Json::array({beat("bruno", "Time!")})},
      {"every occurrence", Json::array({beat("", "{n} and {n}")}), Json{{"n", 3}}, Json::array({beat("", "3 and 3")})},
      {"unknown kept", Json::array({beat("", "{score} of {max}")}), Json{{"score", 9}},
       Json::array({beat("", "9 of {max}")})},
      {"gold cut to whole", Json::array({beat("", "{gold}g {Total_GOLD}g {miles}")}),
       Json{{"gold", 12.9}, {"Total_GOLD", -0.4}, {"miles", 12.5}}, Json::array({beat("", "12g 0g 12.5")})},
      {"gold as text stays text", Json::array({beat("", "{gold}")}), Json{{"gold", "12.9"}},
       Json::array({beat("", "12.9")})},
      // A value that spells another key is not filled again by a later key.
      {"values in order", Json::array({beat("", "{a}")}), Json{{"a", "{b}"}, {"b", "x"}}, Json::array({beat("", "x")})},
      {"non-records skipped, missing fields empty", Json::array({"loose text", 4, Json{{"text", "Hi"}}, Json::object()}),
       Json::object(), Json::array({beat("", "Hi"), beat("", "")})},
      {"not a list", Json{{"text", "x"}}, Json::object(), Json::array()},
  };
  // Returned beats have both a speaker and a text, even when the authored record had neither.
  for (const Case& c : cases) EXPECT_EQ(FestivalFlow::render_authored_beats(c.beats, c.values), c.want) << c.name;
}

TEST(FestivalBeats, ValueText) {
  EXPECT_EQ(FestivalFlow::authored_value_text("gold", 300), "300");
  // The key merely has to contain gold for the cut to apply: goldEarned turns 45.99 into 45, while
  // score keeps 45.5.
  EXPECT_EQ(FestivalFlow::authored_value_text("goldEarned", 45.99), "45");
  EXPECT_EQ(FestivalFlow::authored_value_text("score", 45.5), "45.5");
  EXPECT_EQ(FestivalFlow::authored_value_text("reaction", "loved"), "loved");
  // Booleans are written out as words.
  EXPECT_EQ(FestivalFlow::authored_value_text("won", true), "true");
}

// Closings on a small content whose festivals show every shape of `closing`.
ContentDb closing_content() {
  ContentDb db;
  db.data["festivals"] = Json{
      {"festivals",
       Json::array({Json{{"id", "ballday"},
                         {"closing", {{"win", Json::array({beat("bruno", "{collected} won {gold}g")})},
                                      {"run", Json::array({beat("nana", "{collected} ran")})}}}},
                    Json{{"id", "woofau"},
                         {"closing", {{"first", Json::array({beat("", "first in {minutes}: {gold}g")})},
                                      {"participant", Json::array({beat("", "finished: {gold}g")})}}}},
                    Json{{"id", "fair"}, {"closing", Json::array({beat("", "{type} {score} {tokens}")})}},
                    Json{{"id", "winterbone"}, {"closing", {{"default", Json::array({beat("", "{reaction}: {reward}")})}}}}})}};
  // One named item is enough to tell a reward shown by its name from one shown by its id.
  db.data["items"] = Json{{"items", Json::array({Json{{"id", "jam"}, {"name", "Berry Jam"}}})}};
  return db;
}

TEST(FestivalBeats, ClosingsByOutcomeWithTheirFills) {
  const ContentDb db = closing_content();
  // Takes both arguments by value and puts the events under the events key; extra supplies the
  // fields that stand beside them at the top level.
  auto result = [](Json events, Json extra = Json::object()) {
    Json r = extra;
    r["events"] = std::move(events);
    return r;
  };
  // Comes first in each winterbone result and supplies the reaction. What was received, if
  // anything, is a second event.
  const Json gift = {{"type", "winterbone_gift"}, {"reaction", "loved"}, {"points", 30}};
  struct Case {
    const char* name;
    const char* festival;
    Json result;
    Json want;
  };
  // Ball day goes by won: true picks win, false picks run. Fills are collected from the events in
  // order and then from the top level, later values winning: in the fair case type ends as bonus,
  // score goes from 1 to 900 and tokens from 2 to 5. For the race the tier's gold of 400.7 beats
  // the event's 1 and is cut to 400; with no gold anywhere it reads 0. An item without a quantity
  // counts as one.
  const Case cases[] = {
      {"ball day won", "ballday", result(Json::array({Json{{"won", true}, {"collected", 9}, {"gold", 300}}})),
       Json::array({beat("bruno", "9 won 300g")})},
      {"ball day run", "ballday", result(Json::array({Json{{"won", false}, {"collected", 5}}})),
       Json::array({beat("nana", "5 ran")})},
      {"no events: default, which ball day lacks", "ballday", result(Json::array()), Json::array()},
      {"race tier gold whole, over the event's", "woofau",
       result(Json::array({Json{{"result", "first"}, {"gold", 1}}}),
              Json{{"minutes", 44}, {"tier", {{"result", "first"}, {"gold", 400.7}}}}),
       Json::array({beat("", "first in 44: 400g")})},
      {"race without a result is a participant", "woofau",
       result(Json::array({Json::object()}), Json{{"tier", Json::object()}}), Json::array({beat("", "finished: 0g")})},
      {"an outcome with no lines and no default", "woofau", result(Json::array({Json{{"result", "second"}}})),
       Json::array()},
      {"a list whatever the outcome; later events and the top level overwrite", "fair",
       result(Json::array({Json{{"type", "festival_score"}, {"score", 1}}, Json{{"type", "bonus"}, {"tokens", 2}}}),
              Json{{"score", 900}, {"tokens", 5}}),
       Json::array({beat("", "bonus 900 5")})},
      {"winterbone gold back", "winterbone", result(Json::array({gift, Json{{"type", "winterbone_received"}, {"gold", 200}}})),
       Json::array({beat("", "loved: 200g")})},
      {"winterbone an item back, named and lower-cased", "winterbone",
       result(Json::array({gift, Json{{"type", "winterbone_received"}, {"item", "jam"}, {"qty", 2}}})),
       Json::array({beat("", "loved: berry jam ×2")})},
      {"winterbone an unknown item once", "winterbone",
       result(Json::array({gift, Json{{"type", "winterbone_received"}, {"item", "odd_rock"}}})),
       Json::array({beat("", "loved: odd_rock ×1")})},
      {"winterbone with nothing back keeps the placeholder", "winterbone", result(Json::array({gift})),
       Json::array({beat("", "loved: {reward}")})},
  };
  // An outcome with neither lines nor a default gives an empty list, so a caller has to expect a
  // closing without beats.
  for (const Case& c : cases) EXPECT_EQ(FestivalFlow::closing_beats(db, c.festival, c.result), c.want) << c.name;
}

TEST(FestivalBeats, ShippedClosingsReadWhole) {
  const Json won = {{"events", Json::array({Json{{"type", "ball_day_result"}, {"won", true}, {"collected", 8}, {"gold", 300}}})}};
  const Json beats = FestivalFlow::closing_beats(shipped_content(), "ballday", won);
  // Fatal, because the checks below index into the list.
  ASSERT_EQ(beats.size(), 3u);
  EXPECT_EQ(beats[0]["text"], "Time! I count 8. That's a win, by the book and by the crowd.");
  EXPECT_EQ(beats[2]["text"], "The crowd cheers. 300g and the Ball Day trophy go home with you.");
  // A brace left in a text would mean a placeholder that no value filled.
  for (const Json& b : beats) EXPECT_EQ(json::as_text(b["text"]).find('{'), std::string::npos);
}

TEST(FestivalErrors, EveryCodeInWords) {
  // The wording for a full bag is handed in by the caller and comes back in lower case, so the
  // capitals here are deliberate.
  const std::string bag_full = "Your BAG is full. Free a slot first.";
  // Codes without a sentence of their own are turned into words: underscores become spaces and
  // capitals are lowered, so Wrong_Flow_X reads "wrong flow x".
  const std::pair<const char*, const char*> cases[] = {
      {"no_gold", "not enough gold."},
      {"inventory_full", "your bag is full. free a slot first."},
      {"yearly_cap", "sold out for this year."},
      {"no_tokens", "not enough star tokens."},
      {"no_item", "that exact item is no longer available."},
      {"no_assignment", "this year's assignment letter is still needed."},
      {"already_exchanged", "the gift exchange is already complete."},
      {"bad_count", "choose between one and six display items."},
      {"not_stocked", "not stocked"},
      {"Wrong_Flow_X", "wrong flow x"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(FestivalFlow::error_text(code, bag_full), text) << code;
}

TEST(FestivalBalls, TilesFromTheForageCellsShuffled) {
  // Forage cells are indices counted row by row on a map 10 wide. The text entry and the negative
  // one have to be skipped.
  const Json map = {{"w", 10}, {"spawns", {{"forage", Json::array({3, 12, 25, "x", -4, 99})}}}};
  // The column is the index modulo the width and the row is the index divided by it: 25 gives x 5,
  // y 2, and 99 gives x 9, y 9.
  const Json cells = Json::array({Json{{"x", 3}, {"y", 0}}, Json{{"x", 2}, {"y", 1}}, Json{{"x", 5}, {"y", 2}},
                                  Json{{"x", 9}, {"y", 9}}});
  // Covers no balls, fewer than the four usable cells, exactly four, and more than four, where the
  // result stops at four.
  for (const std::int64_t balls : {0, 2, 4, 12}) {
    // Seeded anew in each round, so every count starts from the same generator state.
    Rng rng(77);
    const Json tiles = FestivalFlow::ball_tiles(map, rng, balls);
    ASSERT_EQ(tiles.size(), static_cast<std::size_t>(std::min<std::int64_t>(balls, 4))) << balls;
    for (const Json& t : tiles) EXPECT_NE(std::find(cells.begin(), cells.end(), t), cells.end()) << t.dump();
    // The same draws as shuffling the list itself: the order is the game generator's.
    Rng same(77);
    Json expected = cells;
    same.shuffle(expected);
    // The tiles are the front of the fully shuffled list, so 2 balls get the first two of the
    // tiles that 4 balls would get.
    for (std::size_t i = 0; i < tiles.size(); ++i) EXPECT_EQ(tiles[i], expected[i]);
    // The generators must end in the same state even for 0 balls. The whole list is shuffled
    // whatever the count, so later draws do not depend on how many balls were asked for.
    EXPECT_EQ(rng, same);
  }
  Rng rng(5);
  // A map of width 0 has no columns to place a tile in and must give an empty list.
  EXPECT_TRUE(FestivalFlow::ball_tiles(Json{{"w", 0}}, rng, 3).empty());
}

// The compact dump of the twelve tiles, in order, for the seed used below.
constexpr const char* PINNED_PLAZA_TILES =
    R"([{"x":2,"y":10},{"x":6,"y":12},{"x":18,"y":10},{"x":7,"y":11},{"x":24,"y":9},{"x":5,"y":8},{"x":3,"y":4},)"
    R"({"x":22,"y":7},{"x":11,"y":20},{"x":26,"y":4},{"x":10,"y":10},{"x":27,"y":11}])";

TEST(FestivalBalls, ShippedPlazaPinned) {
  // The pinned text depends on this seed, the plaza's forage cells and the shuffle. Changing any
  // of them can move the balls and calls for a new pinned text.
  Rng rng(1234);
  const Json tiles = FestivalFlow::ball_tiles(shipped_content().map_by_id("plaza"), rng, 12);
  ASSERT_EQ(tiles.size(), 12u);
  EXPECT_EQ(tiles.dump(), PINNED_PLAZA_TILES);
}

TEST(FestivalLeave, TheWarningByTheFestivalsState) {
  // The flow decides which field counts: resolved for the pickup, exchanged for the gifts, tokens
  // for the fair. With nothing left to lose the plain question is asked. A race gets the plain
  // question even while unresolved.
  const std::pair<Json, const char*> cases[] = {
      {Json{{"flow", "timedPickup"}, {"resolved", false}}, "Leave during Ball Day? This year's attempt ends at 10:00 pm."},
      {Json{{"flow", "timedPickup"}, {"resolved", true}}, "Leave the festival? The day ends at 10:00 pm."},
      {Json{{"flow", "giftExchange"}, {"exchanged", false}},
       "Leave before the gift exchange? This year's chance ends at 10:00 pm."},
      {Json{{"flow", "giftExchange"}, {"exchanged", true}}, "Leave the festival? The day ends at 10:00 pm."},
      {Json{{"flow", "submitScore"}, {"tokens", 3}}, "Leave with 3 unspent star tokens? The day ends at 10:00 pm."},
      {Json{{"flow", "submitScore"}, {"tokens", 0}}, "Leave the festival? The day ends at 10:00 pm."},
      {Json{{"flow", "race"}, {"resolved", false}}, "Leave the festival? The day ends at 10:00 pm."},
  };
  for (const auto& [session, title] : cases) {
    const FestivalFlow::Menu menu = FestivalFlow::leave_menu(session);
    EXPECT_EQ(menu.title, title) << session.dump();
    // The two rows are the same whatever the warning, with staying listed first.
    EXPECT_EQ(menu.rows, Json::array({Json{{"label", "Stay at the festival"}, {"action", "stay"}},
                                      Json{{"label", "Head home · confirm day end"}, {"action", "leave"}}}));
  }
}

// A bag with a tool, two berry kinds, a stone worth nothing and a fish.
Json fair_record() {
  // The rig is a temporary, so its data is copied into a record that outlives it.
  Json record = testing::FarmRig().game.data;
  // Positions matter to the tests: the gold berry sits at 2 and the sardine at 4, and both are
  // looked up there to get their stack keys.
  record["inventory"] = Json::array({Json{{"id", "tool_hoe"}, {"qty", 1}},
                                     Json{{"id", "strawberry"}, {"qty", 3}},
                                     Json{{"id", "strawberry"}, {"qty", 1}, {"quality", "gold"}},
                                     Json{{"id", "missing_thing"}, {"qty", 2}},
                                     Json{{"id", "sardine"}, {"qty", 2}}});
  return record;
}

TEST(FestivalFair, RowsMarkByStackKey) {
  const ContentDb& content = shipped_content();
  Json record = fair_record();
  // The keys are taken before anything is erased. Marks hold these keys instead of positions,
  // which is why they survive changes to the bag.
  const std::string gold_berry = GameState::stack_key(record["inventory"][2]);
  const std::string fish = GameState::stack_key(record["inventory"][4]);

  FestivalFlow::Menu menu = FestivalFlow::fair_submit_menu(record, content, {});
  EXPECT_EQ(menu.title, "Cobbleton Fair · choose up to six");
  ASSERT_EQ(menu.rows.size(), 3u);  // no tool, nothing priced at 0, no submit row
  // slot_index is the position in the bag, not the row: the hoe at 0 has no row, so the first row
  // points to slot 1.
  EXPECT_EQ(menu.rows[0]["slot_index"], 1);
  // Three berries are in the stack, but the display takes one, so the item has a quantity of 1.
  EXPECT_EQ(menu.rows[0]["item"], (Json{{"id", "strawberry"}, {"qty", 1}}));
  EXPECT_TRUE(json::as_text(menu.rows[0]["label"]).starts_with("○ Strawberry · normal · ")) << menu.rows[0]["label"];
  EXPECT_TRUE(json::as_text(menu.rows[1]["label"]).starts_with("○ Strawberry · gold · ")) << menu.rows[1]["label"];

  // The fish is marked first, yet the rows stay in bag order. With a mark set, the submit row
  // comes first and moves the items down by one.
  menu = FestivalFlow::fair_submit_menu(record, content, {fish, gold_berry});
  ASSERT_EQ(menu.rows.size(), 4u);
  EXPECT_EQ(menu.rows[0], (Json{{"label", "Submit selected display · 2/6"}, {"action", "submit"}}));
  EXPECT_TRUE(json::as_text(menu.rows[1]["label"]).starts_with("○ ")) << menu.rows[1]["label"];
  EXPECT_TRUE(json::as_text(menu.rows[2]["label"]).starts_with("✓ ")) << menu.rows[2]["label"];
  EXPECT_TRUE(json::as_text(menu.rows[3]["label"]).starts_with("✓ ")) << menu.rows[3]["label"];
  // The result follows the order of the marks, not of the bag, and leaves the quantity out.
  EXPECT_EQ(FestivalFlow::marked_items(record, {fish, gold_berry}),
            Json::array({Json{{"id", "sardine"}}, Json{{"id", "strawberry"}, {"quality", "gold"}}}));

  // The plain berries leave the bag: every mark still names its own stack, now at another position.
  record["inventory"].erase(1);
  // The gold berry is now at 1 and the sardine at 3. Marks kept as positions would point at the
  // wrong stacks here.
  EXPECT_EQ(FestivalFlow::marked_items(record, {fish, gold_berry}),
            Json::array({Json{{"id", "sardine"}}, Json{{"id", "strawberry"}, {"quality", "gold"}}}));
  // The fish goes too: its mark is dropped, the other stays.
  record["inventory"].erase(3);
  EXPECT_EQ(FestivalFlow::live_marks(record, {fish, gold_berry}), std::vector<std::string>{gold_berry});
  // Gets both marks, the dead one included, and still counts 1/6: the menu drops marks without a
  // stack by itself.
  menu = FestivalFlow::fair_submit_menu(record, content, {fish, gold_berry});
  EXPECT_EQ(menu.rows[0]["label"], "Submit selected display · 1/6");
}

TEST(FestivalLists, PrizesStallAndGiftRows) {
  const ContentDb& content = shipped_content();
  const FestivalFlow::Menu prizes = FestivalFlow::fair_prize_menu(content, Json{{"id", "fair"}, {"tokens", 5}});
  EXPECT_EQ(prizes.title, "Fair Prizes · 5 star tokens");
  ASSERT_EQ(prizes.rows.size(), 5u);
  // prize_index counts from zero, so the second prize has index 1.
  EXPECT_EQ(prizes.rows[1], (Json{{"label", "150g · 2 star tokens"}, {"prize_index", 1}}));
  // A count is written in front just for prizes of more than one; the fourth prize below is single
  // and shows none.
  EXPECT_TRUE(json::as_text(prizes.rows[0]["label"]).starts_with("2× ")) << prizes.rows[0]["label"];
  EXPECT_TRUE(json::as_text(prizes.rows[3]["label"]).ends_with(" · 4 star tokens")) << prizes.rows[3]["label"];
  EXPECT_EQ(json::as_text(prizes.rows[3]["label"]).find("×"), std::string::npos) << "one of a kind has no count";

  Json record = fair_record();
  // Set to a known sum, because the stall's title shows the gold in the record.
  record["gold"] = 420;
  const FestivalFlow::Menu stall = FestivalFlow::stall_menu(record, content, content.festival("ballday"));
  EXPECT_EQ(stall.title, "Ball Day Stall · 420g");
  ASSERT_EQ(stall.rows.size(), 3u);
  EXPECT_EQ(stall.rows[1]["item_id"], "jam");
  EXPECT_TRUE(json::as_text(stall.rows[1]["label"]).ends_with(" · 120g")) << stall.rows[1]["label"];

  const FestivalFlow::Menu gifts = FestivalFlow::winterbone_menu(record, content, "nana");
  EXPECT_EQ(gifts.title, "Gift for Nana · choose one");
  // Unlike the fair list, this one keeps missing_thing, since a gift need not have a price: five
  // stacks less the hoe make four rows.
  ASSERT_EQ(gifts.rows.size(), 4u);  // every stack but the tool, sellable or not
  // With no name to be found, the item is listed by its id.
  EXPECT_EQ(gifts.rows[2]["label"], "missing_thing · normal · ×2");
  // One berry is offered, and its quality stays with it so that the right stack can be told apart.
  EXPECT_EQ(gifts.rows[1]["item"], (Json{{"id", "strawberry"}, {"qty", 1}, {"quality", "gold"}}));
  // The villager's id is turned into a readable name, with a space for the underscore and each
  // word capitalized.
  EXPECT_EQ(FestivalFlow::winterbone_menu(record, content, "stray_pup").title, "Gift for Stray Pup · choose one");
}

}  // namespace
}  // namespace loamridge
