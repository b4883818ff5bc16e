// The four festivals through the real controller on the shipped content: the road into town
// on a festival day, entering and leaving, and each flow from its first TALK to its result.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "game/festival_flow.hpp"
#include "game/play_driver.hpp"
#include "record/text_format.hpp"
#include "sim/festivals.hpp"
#include "sim/rules.hpp"
#include "support/game_fixture.hpp"
#include "support/play_walk.hpp"
#include "ui/text.hpp"

namespace loamridge {
namespace {

// The point is centred across the tile and 0.82 of the way down it, so it stays inside that tile.
// Tile {14, 22} gives 14.5 and 22.82 tile sizes.
PixelPos tile_foot(TilePos t) { return {(t.x + 0.5) * TILE_SIZE, (t.y + 0.82) * TILE_SIZE}; }

// Holds the key for the given number of frames, then runs one more so that the release is also
// seen by a frame. A call with 30 therefore advances the game by 31 frames.
void hold(PlayDriver& d, Key key, int frames) {
  d.key_down(key);
  for (int i = 0; i < frames; ++i) d.frame();
  d.key_up(key);
  d.frame();
}

// Minutes since midnight, so ten at night is 1320. A missing or non-whole value reads as -1, which
// no expected time in these tests can equal.
std::int64_t clock_of(PlayDriver& d) { return json::whole_or(Rules::lookup(d.record(), {"run", "time_min"}), -1); }
// Gives a live reference into the record, so a test that needs the values as they were must copy
// them before play changes them. Checks that no session exists go through Rules::lookup on the
// record instead of this helper.
Json& session_of(PlayDriver& d) { return d.record()["run"]["festival"]; }
std::string status(PlayDriver& d) { return d.controller().hud()->status_text(); }
std::string voiced(const std::string& text) { return normalize_voice_text(text); }
std::int64_t gold_of(PlayDriver& d) { return json::whole_or(d.record()["gold"], 0); }
std::int64_t count(PlayDriver& d, const char* id) { return d.game().count_item(id); }
// The node must exist and be a SelectionMenu, because the cast pointer is dereferenced at once.
// The reference is fetched afresh at each use instead of being kept across a map change.
SelectionMenu& list_of(PlayDriver& d) { return *dynamic_cast<SelectionMenu*>(d.node("Interface/SelectionMenu")); }
bool played(PlayDriver& d, const char* sound) {
  // The sounds are held in one local container so that the begin and end given to the search
  // belong to the same sequence.
  const auto s = d.sounds();
  return std::find(s.begin(), s.end(), sound) != s.end();
}

// Picks the open list's row whose label begins so, with the keys a player uses.
bool choose(PlayDriver& d, const std::string& label) {
  SelectionMenu& list = list_of(d);
  if (!list.visible()) return false;
  // The rows are copied because the key presses below act on the live list, and a choice may close
  // it or fill it anew.
  const Json rows = list.rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The first matching row from the top wins. The label goes through the same voice
    // normalisation as the screen text, so tests can write it in ordinary capitals. A prefix is
    // enough: "Biscuit Snack" finds the row that also shows its price.
    if (!SelectionMenu::row_text(rows[i]).starts_with(voiced(label))) continue;
    // Moves only downward, so the selection must start at or above the wanted row. From row 0 to
    // row 3 this is three presses. The guard of 60 ends the loop if the selection stops advancing.
    for (int guard = 0; guard < 60 && list.selected() < static_cast<int>(i); ++guard) d.press(Key::down);
    d.press(Key::enter);
    // True means that the row was found and Enter pressed, not that the game accepted the choice.
    // Refusals have to be checked by the caller, as with the fair's seventh stack.
    return true;
  }
  return false;
}

// Lines of an opening or a closing are read to the end, as a player would.
void read_dialogue(PlayDriver& d) {
  // Does nothing when no dialogue is open, so callers need not check first. The limit of 40
  // presses lets a dialogue that will not close fail a later check instead of hanging the run.
  for (int guard = 0; guard < 40 && d.controller()._dialogue_is_open(); ++guard) {
    d.press(Key::enter);
    d.frame();
  }
}

// A line due now is on screen: its speaker, the start of its text, and every fill made.
void expect_line(PlayDriver& d, const std::string& speaker, const std::string& start) {
  GameController& c = d.controller();
  // A fatal assertion inside a helper returns from the helper alone. The calling test goes on, so
  // one that depends on the state must assert it again itself.
  ASSERT_TRUE(c._dialogue_is_open()) << "no dialogue for: " << start;
  EXPECT_EQ(c.hud()->dialogue_speaker(), speaker);
  const std::string& text = c.hud()->dialogue_text();
  EXPECT_TRUE(text.starts_with(voiced(start))) << text;
  // A brace left in the text would mean that a placeholder reached the screen unfilled.
  EXPECT_EQ(text.find('{'), std::string::npos) << text;
}

// A saved farm on a festival's date at a given time, with any other fixture, continued from
// the title as a player would.
std::unique_ptr<PlayDriver> festival_day(const char* season, int day, int minutes,
                                         const std::function<void(Json&)>& change = {},
                                         const ContentDb* content = &testing::shipped_content()) {
  // The storage is shared: the game state in the inner block writes the save, and the driver built
  // afterwards loads it. The state is gone by then, so everything the driver knows has come
  // through the saved record.
  auto storage = std::make_shared<MemoryStorage>();
  {
    GameState g(*content, storage);
    g.new_game("Pippo", 11);
    g.data["season"] = season;
    g.data["day"] = day;
    g.data["run"]["time_min"] = minutes;
    // The caller's change runs after the date and time are set and before the save, so it can
    // override any of them. An empty function tests false and is skipped.
    if (change) change(g.data);
    EXPECT_TRUE(g.save_game("autosave"));
  }
  PlayDriverOptions o;
  // Only the pointer is handed over, so a test that passes its own content must keep it alive for
  // as long as the driver.
  o.content = content;
  o.storage = storage;
  auto d = std::make_unique<PlayDriver>(o);
  d->press(Key::enter);  // CONTINUE
  read_dialogue(*d);
  // Confirms that the fixture survived the save and the load, and that reading the first lines did
  // not move the clock. Otherwise a later failure at the gate could be blamed on the festival
  // rules.
  EXPECT_EQ(json::get_str(d->record(), "season"), season);
  EXPECT_EQ(clock_of(*d), minutes);
  return d;
}

// Walks east from beside the farm's gate onto the warp to town.
void walk_to_town_gate(PlayDriver& d) {
  // Placing the hero beside the gate skips the walk across the farm, but the last steps are made
  // with the key so that the real warp handling runs. Where he ends up depends on the day and
  // hour, so callers check the map themselves.
  d.controller().hero()->set_spawn(tile_foot({37, 16}));
  d.frame();
  hold(d, Key::right, 30);
}

// Through the gate and the entry list onto the plaza, the opening read.
void enter(PlayDriver& d) {
  walk_to_town_gate(d);
  // If the list did not open, this returns from the helper only and the hero is still on the farm.
  // Several callers therefore assert the plaza map straight afterwards.
  ASSERT_TRUE(choose(d, "Enter the festival"));
  d.frame();
  read_dialogue(d);
}

// Down onto the plaza's way home, where the leave list asks first.
void step_on_the_way_home(PlayDriver& d) {
  // The wait lets the warp's rest after arrival run out before the hero steps onto it, otherwise
  // the leave list might not open. He starts one tile below the arrival tile {14, 21} and walks
  // down from there.
  d.controller().hero()->set_spawn(tile_foot({14, 22}));
  d.wait(1.0);
  hold(d, Key::down, 30);
}

void leave(PlayDriver& d) {
  step_on_the_way_home(d);
  ASSERT_TRUE(choose(d, "Head home"));
}

// After "Head home": the farmhouse door at ten, the session gone, and once attended the road
// into town is an ordinary warp again.
void expect_home_at_ten(PlayDriver& d) {
  GameController& c = d.controller();
  EXPECT_EQ(c.world()->map_id(), "farm");
  EXPECT_EQ(foot_tile(c.hero()->body.position), (TilePos{11, 9}));
  EXPECT_EQ(clock_of(d), 22 * 60);
  // The status line, the door sound and the position are checked before the second walk to the
  // gate, which moves the hero to another map.
  EXPECT_EQ(status(d), voiced("Home by 10:00 pm · festivals eat the day. Worth it."));
  EXPECT_TRUE(played(d, "door"));
  EXPECT_TRUE(Rules::lookup(d.record(), {"run", "festival"}).is_null());
  EXPECT_EQ(c.hud()->festival_text(), "");
  // Again gives the warp time to rest before it is used. The hour is now past the festival and the
  // year's flag is set, so the road must lead to town without a list.
  d.wait(1.0);
  walk_to_town_gate(d);
  EXPECT_EQ(c.world()->map_id(), "town");
  EXPECT_FALSE(list_of(d).visible());
}

TEST(FestivalWarp, TheRoadIntoTownByTheHour) {
  struct Case {
    const char* name;
    const char* season;
    int day;
    int minutes;
    bool attended;
    const char* map_after;
    const char* status;
  };
  // The unattended rows fix both ends of the opening hours. 10:00 is 600 minutes and too early,
  // 16:00 and 21:00 (1260) bring up the list, and 21:10 (1270) is an ordinary road. The attended
  // row uses the same 10:00 as the first, so only the flag makes the difference.
  const Case cases[] = {
      {"ball day morning", "spring", 13, 10 * 60, false, "farm", "Town is roped off for the festival until 3:00 pm."},
      {"ball day afternoon", "spring", 13, 16 * 60, false, "farm", ""},
      {"ball day, the last minute of its hours", "spring", 13, 21 * 60, false, "farm", ""},
      {"ball day after its hours", "spring", 13, 21 * 60 + 10, false, "town", ""},
      {"ball day attended", "spring", 13, 10 * 60, true, "town", ""},
      {"an ordinary day", "spring", 12, 10 * 60, false, "town", ""},
  };
  for (const Case& c : cases) {
    // Each case gets its own save and driver, so no flag or map carries over. The lambda may
    // capture the case by reference because festival_day calls it before returning.
    auto driver = festival_day(c.season, c.day, c.minutes, [&](Json& r) {
      if (c.attended) r["flags"]["festival_ballday_y1"] = true;
    });
    PlayDriver& d = *driver;
    walk_to_town_gate(d);
    EXPECT_EQ(d.controller().world()->map_id(), c.map_after) << c.name;
    // An empty expected status means "not checked here", not that the status line must be empty.
    if (*c.status) {
      EXPECT_EQ(status(d), voiced(c.status)) << c.name;
    }
    // Staying on the farm has two causes, the roped-off message or the entry list. With no message
    // expected it must be the list: the 16:00 row gives true, the 10:00 row false.
    const bool menu = std::string(c.map_after) == "farm" && !*c.status;
    EXPECT_EQ(list_of(d).visible(), menu) << c.name;
    if (menu) {
      EXPECT_EQ(list_of(d).title(), voiced("Ball Day is on in the plaza")) << c.name;
    }
    EXPECT_TRUE(Rules::lookup(d.record(), {"run", "festival"}).is_null()) << c.name << ": the menu changes nothing";
  }
}

TEST(FestivalEntry, RefusedOutsideTheHoursAndOnceAYear) {
  auto driver = festival_day("spring", 13, 10 * 60);
  PlayDriver& d = *driver;
  GameController& c = d.controller();
  // Called directly, past the gate's list, to show that entry checks the hours itself and does not
  // rely on the list being offered only at the right time.
  c._enter_festival();
  EXPECT_EQ(c.world()->map_id(), "farm");
  EXPECT_EQ(status(d), voiced("the festival entrance is closed."));
  EXPECT_TRUE(Rules::lookup(d.record(), {"run", "festival"}).is_null());

  // Moves the same running game into the opening hours. That enter then succeeds also shows that
  // the refused attempt did not use up the year.
  d.record()["run"]["time_min"] = 16 * 60;
  enter(d);
  ASSERT_EQ(c.world()->map_id(), "plaza");
  EXPECT_EQ(foot_tile(c.hero()->body.position), (TilePos{14, 21}));
  EXPECT_EQ(json::get_str(d.record()["pos"], "map"), "plaza");
  // The year's visit is spent on entering, not on leaving, and the autosave follows. Quitting from
  // the plaza therefore does not give the visit back.
  EXPECT_TRUE(json::truthy(d.record()["flags"]["festival_ballday_y1"]));
  EXPECT_EQ(c.save_calls().back().reason, "autosave");
  // The villagers are at their festival places.
  EXPECT_NE(d.node("Villagers/NPC_nana"), nullptr);

  // The clock stands still for as long as the festival runs.
  const std::int64_t before = clock_of(d);
  d.wait(6.0);
  EXPECT_EQ(clock_of(d), before);

  leave(d);
  EXPECT_EQ(c.world()->map_id(), "farm");
  c._enter_festival();
  EXPECT_EQ(c.world()->map_id(), "farm");
  EXPECT_EQ(status(d), voiced("the festival entrance is closed."));
}

// Entering starts the festival's opening lines at once, which take the place of the
// paused-clock line; a festival without opening lines leaves that line standing.
TEST(FestivalEntry, TheOpeningStartsOnEntryElseThePausedClockLineStands) {
  // A copy, so that emptying the opening leaves the shipped content shared by the other tests
  // alone. It is declared outside the loop because the driver keeps using it through a pointer.
  ContentDb quiet = testing::shipped_content();
  for (Json& row : quiet.data["festivals"]["festivals"])
    if (row["id"] == "ballday") row["opening"] = Json::array();
  for (const bool opening : {true, false}) {
    auto driver = festival_day("spring", 13, 16 * 60, {}, opening ? &testing::shipped_content() : &quiet);
    PlayDriver& d = *driver;
    GameController& c = d.controller();
    walk_to_town_gate(d);
    ASSERT_TRUE(choose(d, "Enter the festival")) << opening;
    ASSERT_EQ(c.world()->map_id(), "plaza") << opening;
    if (opening) {
      expect_line(d, "", "Bunting snaps over the plaza.");
      EXPECT_EQ(status(d), "");
    } else {
      EXPECT_FALSE(c._dialogue_is_open());
      EXPECT_EQ(status(d), voiced("ball day · the town clock is paused."));
    }
    EXPECT_EQ(clock_of(d), 16 * 60) << opening;
  }
}

TEST(FestivalEntry, APlazaThatWillNotLoadSpendsNothing) {
  ContentDb content = testing::shipped_content();
  content.maps.erase("plaza");
  auto driver = festival_day("spring", 13, 16 * 60, {}, &content);
  PlayDriver& d = *driver;
  GameController& c = d.controller();
  // The random state is compared after the failed entry. Entry must find out that the map is
  // unusable before it draws any numbers, or the failure would change every later random result of
  // the game.
  const std::uint32_t rng = d.game().rng.get_state();
  c._enter_festival();
  EXPECT_EQ(c.world()->map_id(), "farm");
  EXPECT_EQ(status(d), voiced("the festival entrance is unavailable."));
  // No festival left running with the clock stopped, and this year's visit not spent.
  EXPECT_TRUE(Rules::lookup(d.record(), {"run", "festival"}).is_null());
  EXPECT_FALSE(json::truthy(Rules::lookup(d.record(), {"flags", "festival_ballday_y1"})));
  EXPECT_EQ(d.game().rng.get_state(), rng);
  // With neither the session nor the flag written, the rules still allow entry, so a failed load
  // can be tried again the same day.
  EXPECT_TRUE(Festivals::can_enter(d.record(), content).ok());
}

TEST(FestivalScenario, BallDayFromTheGateToHome) {
  auto driver = festival_day("spring", 13, 16 * 60);
  PlayDriver& d = *driver;
  GameController& c = d.controller();
  enter(d);
  ASSERT_EQ(c.world()->map_id(), "plaza");
  EXPECT_EQ(c.hud()->festival_text(), "BALL DAY · START AT STAGE");

  // Interactions are called by place name here, so this test covers the rules of the flow without
  // walking. The FestivalTalk tests reach the same places with the keys.
  c._festival_interact("stage");
  EXPECT_EQ(list_of(d).title(), voiced("Ball Day · 12 balls · 45 seconds"));
  ASSERT_TRUE(choose(d, "Start the round"));
  EXPECT_FALSE(list_of(d).visible());
  EXPECT_EQ(status(d), voiced("ball day started · collect 8 before time runs out."));
  // Copied before the round, because each pick removes its slot from the session. The loop below
  // and the check after the finish need the full list of twelve.
  const Json slots = session_of(d)["ball_slots"];
  ASSERT_EQ(slots.size(), 12u);  // twelve balls over the plaza's eighteen cells
  // A second start must be refused without dealing new balls or resetting the countdown. The
  // reading taken below has to come from the first start.
  c._start_ball_day();
  EXPECT_EQ(status(d), voiced("the round already started."));

  // A dialogue line holds the countdown where it stands.
  d.wait(1.0);
  const double running = json::get_num(session_of(d), "seconds_left", 0.0);
  EXPECT_LT(running, 45.0);
  c.hud()->set_dialogue("Nana waves from the crowd.");
  d.wait(2.0);
  EXPECT_DOUBLE_EQ(json::get_num(session_of(d), "seconds_left", 0.0), running);
  c.hud()->set_dialogue("");
  d.frame();
  EXPECT_LT(json::get_num(session_of(d), "seconds_left", 0.0), running);

  c._festival_interact("stage");
  // The seconds are rounded up for display, so 43.2 reads as 44 and zero appears only when the
  // time has run out. The test derives the number from the session because the exact value depends
  // on the frames run so far.
  EXPECT_EQ(status(d), voiced(printf_text("ball day · 0 collected · %llds left.",
                                          static_cast<long long>(std::ceil(json::get_num(session_of(d), "seconds_left", 0.0))))));

  // A tile with no ball leaves the TALK to the rest of the chain.
  const TilePos empty{1, 1};
  EXPECT_FALSE(c._festival_pick_ball(empty));
  const std::int64_t gold = gold_of(d);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const TilePos t{static_cast<int>(slots[i]["x"]), static_cast<int>(slots[i]["y"])};
    // The first pick, with i at 0, reads "ball 1/12 · 11 left" and the last "ball 12/12 · 0 left".
    // The assertion stops the loop at the first tile that does not give up its ball.
    ASSERT_TRUE(c._festival_pick_ball(t)) << i;
    EXPECT_EQ(status(d), voiced(printf_text("ball %d/12 · %d left", static_cast<int>(i + 1), static_cast<int>(11 - i))));
  }
  EXPECT_TRUE(played(d, "scoop"));
  EXPECT_TRUE(session_of(d)["ball_slots"].empty());
  // The round ends in the frame after the last ball, with the win.
  EXPECT_FALSE(json::truthy(session_of(d)["resolved"]));
  d.frame();
  EXPECT_TRUE(json::truthy(session_of(d)["resolved"]));
  EXPECT_EQ(gold_of(d), gold + 300);
  EXPECT_EQ(count(d, "ballday_trophy"), 1);
  expect_line(d, "BRUNO", "Time! I count 12. That's a win");
  read_dialogue(d);
  c._festival_interact("stage");
  EXPECT_EQ(status(d), voiced(printf_text("ball day finished · 12 collected; the rival found %lld.",
                                          static_cast<long long>(json::whole_or(session_of(d)["rival_score"], -1)))));
  EXPECT_FALSE(c._festival_pick_ball({static_cast<int>(slots[0]["x"]), static_cast<int>(slots[0]["y"])}));

  // The plaza's way home asks first.
  step_on_the_way_home(d);
  EXPECT_EQ(c.world()->map_id(), "plaza");
  EXPECT_TRUE(list_of(d).visible());
  EXPECT_EQ(list_of(d).title(), voiced("Leave the festival? The day ends at 10:00 pm."));
  ASSERT_TRUE(choose(d, "Head home"));
  expect_home_at_ten(d);
}

TEST(FestivalScenario, BallDayRunsOutOfTime) {
  auto driver = festival_day("spring", 13, 16 * 60);
  PlayDriver& d = *driver;
  GameController& c = d.controller();
  enter(d);
  c._start_ball_day();
  const Json slots = session_of(d)["ball_slots"];
  ASSERT_EQ(slots.size(), 12u);
  // The return values are not checked here. The closing line below, which must say that three were
  // fetched, proves that all three picks counted.
  for (int i = 0; i < 3; ++i) c._festival_pick_ball({static_cast<int>(slots[i]["x"]), static_cast<int>(slots[i]["y"])});
  const std::int64_t gold = gold_of(d);
  // One second more than the round's 45, so the countdown has certainly reached zero. Three balls
  // fall short of the eight needed, which pays 50 gold and no trophy.
  d.wait(46.0);
  EXPECT_TRUE(json::truthy(session_of(d)["resolved"]));
  EXPECT_EQ(gold_of(d), gold + 50);
  EXPECT_EQ(count(d, "ballday_trophy"), 0);
  expect_line(d, "BRUNO", "Time! 3 fetched. Not quite the eight");
  // The balls left lying can no longer be taken.
  EXPECT_FALSE(c._festival_pick_ball({static_cast<int>(slots[5]["x"]), static_cast<int>(slots[5]["y"])}));
}

TEST(FestivalScenario, BallDayStall) {
  // Sixty gold pays for one snack at 50 and leaves 10, so the second purchase of the same row
  // fails for lack of money alone.
  auto driver = festival_day("spring", 13, 16 * 60, [](Json& r) { r["gold"] = 60; });
  PlayDriver& d = *driver;
  GameController& c = d.controller();
  enter(d);
  c._festival_interact("stall_snacks");
  EXPECT_EQ(list_of(d).title(), voiced("Ball Day Stall · 60g"));
  ASSERT_TRUE(choose(d, "Biscuit Snack · 50g"));
  EXPECT_FALSE(list_of(d).visible());
  EXPECT_EQ(status(d), voiced("bought biscuit snack."));
  EXPECT_EQ(gold_of(d), 10);
  EXPECT_EQ(count(d, "biscuitsnack"), 1);
  // The error sound must be absent here, before the purchase that fails, for its presence
  // afterwards to say anything about the refusal.
  EXPECT_FALSE(played(d, "error"));
  c._festival_interact("stall_snacks");
  ASSERT_TRUE(choose(d, "Biscuit Snack"));
  EXPECT_EQ(status(d), voiced("not enough gold."));
  EXPECT_TRUE(played(d, "error"));
  EXPECT_FALSE(list_of(d).visible());
  // A row the stall no longer stocks reads as its code.
  c._buy_festival_stall_item("pumpkin");
  EXPECT_EQ(status(d), voiced("not stocked"));
  EXPECT_EQ(gold_of(d), 10);
}

TEST(FestivalScenario, WoofauInOrderAndOutOfIt) {
  auto driver = festival_day("summer", 20, 16 * 60);
  PlayDriver& d = *driver;
  GameController& c = d.controller();
  enter(d);
  ASSERT_EQ(c.world()->map_id(), "plaza");
  c._festival_interact("stage");
  EXPECT_EQ(status(d), voiced("woofau · tag the next flags in order."));
  c._festival_interact("flag_2");
  EXPECT_EQ(status(d), voiced("find flag 1 next."));
  c._festival_interact("flag_1");
  EXPECT_EQ(status(d), voiced("flag 1/5"));
  // The race's time runs with the frames once flag one is tagged, and not under a line.
  d.wait(1.0);
  const double elapsed = json::get_num(session_of(d), "elapsed_min", 0.0);
  // One second of waiting is 1000 * 10 / 3500, about 2.86 minutes on the race clock. The tolerance
  // of 0.1 minutes is worth roughly 0.035 seconds, enough for a small difference in frame time.
  EXPECT_NEAR(elapsed, 1000.0 * 10.0 / 3500.0, 0.1);
  c.hud()->set_dialogue("Maple cheers.");
  d.wait(1.0);
  EXPECT_DOUBLE_EQ(json::get_num(session_of(d), "elapsed_min", 0.0), elapsed);
  c.hud()->set_dialogue("");
  // With flag one tagged, a later flag must neither count nor skip ahead. The run through flags
  // two to four below only reaches "flag 4/5" if this call left the order alone.
  c._festival_interact("flag_4");
  EXPECT_EQ(status(d), voiced("find flag 2 next."));
  for (const char* flag : {"flag_2", "flag_3", "flag_4"}) c._festival_interact(flag);
  EXPECT_EQ(status(d), voiced("flag 4/5"));
  c._festival_interact("stall_snacks");
  EXPECT_EQ(status(d), voiced("flag 4/5"));  // the stalls have nothing to do with the race
  const std::int64_t gold = gold_of(d);
  c._festival_interact("flag_5");
  EXPECT_TRUE(json::truthy(session_of(d)["resolved"]));
  EXPECT_EQ(gold_of(d), gold + 400);  // under fifty minutes: first
  read_dialogue(d);
  // Once the course is resolved, an earlier flag and the stage give the same answer, so neither
  // can restart the race or pay again.
  c._festival_interact("flag_3");
  EXPECT_EQ(status(d), voiced("course complete."));
  c._festival_interact("stage");
  EXPECT_EQ(status(d), voiced("course complete."));
  leave(d);
  expect_home_at_ten(d);
}

TEST(FestivalScenario, TheFairJudgesTheMarkedStacks) {
  auto driver = festival_day("fall", 16, 16 * 60, [](Json& r) {
    // The bag holds strawberries in two qualities and things that are not marked in the end. This
    // lets the test tell a mark by kind and quality from a mark by id or by position.
    r["inventory"] = Json::array({Json{{"id", "tool_hoe"}, {"qty", 1}}, Json{{"id", "strawberry"}, {"qty", 2}},
                                  Json{{"id", "sardine"}, {"qty", 1}},
                                  Json{{"id", "strawberry"}, {"qty", 1}, {"quality", "gold"}},
                                  Json{{"id", "pumpkin"}, {"qty", 1}}, Json{{"id", "geode"}, {"qty", 1}},
                                  Json{{"id", "biscuitsnack"}, {"qty", 1}}, Json{{"id", "sunfish"}, {"qty", 1}}});
  });
  PlayDriver& d = *driver;
  GameController& c = d.controller();
  enter(d);
  Json& bag = d.record()["inventory"];
  c._festival_interact("stall_prizes");
  EXPECT_EQ(list_of(d).title(), voiced("Cobbleton Fair · choose up to six"));
  for (const char* row : {"○ Strawberry · normal", "○ Sardine", "○ Pumpkin", "○ Geode", "○ Biscuit Snack", "○ Sunfish"})
    ASSERT_TRUE(choose(d, row)) << row;
  EXPECT_EQ(c.fair_marks().size(), 6u);
  EXPECT_TRUE(list_of(d).visible()) << "each mark opens the list again";
  EXPECT_EQ(SelectionMenu::row_text(list_of(d).rows()[0]), voiced("Submit selected display · 6/6"));
  // A seventh stack leaves the six as they were.
  const auto six = c.fair_marks();
  // The press is made and the list finds the row, so choose returns true. The refusal shows only
  // in the unchanged marks and the status line.
  ASSERT_TRUE(choose(d, "○ Strawberry · gold"));
  EXPECT_EQ(c.fair_marks(), six);
  EXPECT_EQ(status(d), voiced("the fair display holds at most six items."));
  // Unmarking, then marking the gold berries in the freed place.
  ASSERT_TRUE(choose(d, "✓ Biscuit Snack"));
  EXPECT_EQ(c.fair_marks().size(), 5u);
  ASSERT_TRUE(choose(d, "○ Strawberry · gold"));
  // A mark is a key of id and quality, not a place in the bag, which is why it survives the
  // reordering further down.
  EXPECT_EQ(c.fair_marks().back(), "strawberry|gold|");
  // Taking a mark off and setting it again must bring the count back to six. Closing the list
  // afterwards leaves the marks standing, as the count shown on the next opening proves.
  ASSERT_TRUE(choose(d, "✓ Sardine"));
  ASSERT_TRUE(choose(d, "○ Sardine"));
  list_of(d).close();

  // The bag changes before judging: the plain berries move along the bag, a marked stack is
  // eaten. Judged by position, a fish and a snack would have gone instead.
  bag.erase(1);
  bag.push_back(Json{{"id", "strawberry"}, {"qty", 2}});
  d.game().remove_item("geode", 1);
  c._festival_interact("stage");
  // Six were marked, but the geode has left the bag, so the header counts the five that can still
  // be judged.
  EXPECT_EQ(SelectionMenu::row_text(list_of(d).rows()[0]), voiced("Submit selected display · 5/6"));
  ASSERT_TRUE(choose(d, "Submit selected display"));
  EXPECT_FALSE(list_of(d).visible());
  EXPECT_TRUE(json::truthy(session_of(d)["submitted"]));
  EXPECT_TRUE(c.fair_marks().empty());
  // Exactly the marked kinds left the bag, one each; what was not marked stayed.
  EXPECT_EQ(count(d, "strawberry"), 1);
  EXPECT_EQ(d.game().count_item("strawberry", std::string("gold")), 0);
  EXPECT_EQ(count(d, "sardine"), 0);
  EXPECT_EQ(count(d, "pumpkin"), 0);
  EXPECT_EQ(count(d, "sunfish"), 0);
  EXPECT_EQ(count(d, "biscuitsnack"), 1);
  EXPECT_EQ(count(d, "tool_hoe"), 1);
  const std::int64_t tokens = json::whole_or(session_of(d)["tokens"], 0);
  EXPECT_GE(tokens, 3);
  expect_line(d, "BRUNO", "The judges have conferred. With themselves. Your display scores ");
  read_dialogue(d);

  // Judged: the stage and stalls now offer the prizes.
  c._festival_interact("stage");
  EXPECT_EQ(list_of(d).title(), voiced(printf_text("Fair Prizes · %lld star tokens", static_cast<long long>(tokens))));
  const std::int64_t gold = gold_of(d);
  // This prize costs two tokens. At least three were asserted above, so one or more remain and the
  // leave list must warn about unspent tokens.
  ASSERT_TRUE(choose(d, "150g"));
  EXPECT_FALSE(list_of(d).visible());
  EXPECT_EQ(gold_of(d), gold + 150);
  EXPECT_EQ(status(d), voiced(printf_text("fair prize redeemed · %lld star tokens left.", static_cast<long long>(tokens - 2))));
  c._festival_interact("stall_snacks");
  ASSERT_TRUE(choose(d, "Golden Bone"));
  EXPECT_EQ(status(d), voiced("not enough star tokens."));
  // A shortage of tokens is told by the status line alone, unlike a shortage of gold at the Ball
  // Day stall, which also plays the error sound.
  EXPECT_FALSE(played(d, "error"));

  step_on_the_way_home(d);
  EXPECT_EQ(list_of(d).title(),
            voiced(printf_text("Leave with %lld unspent star tokens? The day ends at 10:00 pm.", static_cast<long long>(tokens - 2))));
  ASSERT_TRUE(choose(d, "Head home"));
  expect_home_at_ten(d);
}

TEST(FestivalScenario, TheFairWithEveryMarkGone) {
  auto driver = festival_day("fall", 16, 16 * 60, [](Json& r) {
    r["inventory"] = Json::array({Json{{"id", "sardine"}, {"qty", 1}}, Json{{"id", "pumpkin"}, {"qty", 1}}});
  });
  PlayDriver& d = *driver;
  GameController& c = d.controller();
  enter(d);
  c._festival_interact("stage");
  ASSERT_TRUE(choose(d, "○ Sardine"));
  // The item goes while the list is open and its mark still set. Submitting must look at the bag
  // again, find nothing left to show, and refuse without marking the display as submitted.
  d.game().remove_item("sardine", 1);
  ASSERT_TRUE(choose(d, "Submit selected display"));
  EXPECT_EQ(status(d), voiced("choose between one and six display items."));
  EXPECT_FALSE(json::truthy(session_of(d)["submitted"]));
  // The stale mark is cleared by the refusal, and the unmarked pumpkin is not taken in its place.
  EXPECT_TRUE(c.fair_marks().empty());
  EXPECT_EQ(count(d, "pumpkin"), 1);
}

TEST(FestivalScenario, WinterBoneExchange) {
  auto driver = festival_day("winter", 25, 16 * 60,
                             [](Json& r) { r["inventory"].push_back(Json{{"id", "strawberry"}, {"qty", 2}}); });
  PlayDriver& d = *driver;
  GameController& c = d.controller();
  enter(d);
  c._festival_interact("stage");
  EXPECT_EQ(status(d), voiced("this year's assignment letter is still needed."));
  EXPECT_FALSE(list_of(d).visible());

  // The assignment letter names the recipient.
  d.record()["flags"]["winterbone_assignment_recipient"] = "nana";
  c._festival_interact("stall_snacks");
  EXPECT_EQ(list_of(d).title(), voiced("Gift for Nana · choose one"));
  ASSERT_TRUE(choose(d, "Strawberry · normal · ×2"));
  EXPECT_FALSE(list_of(d).visible());
  EXPECT_TRUE(json::truthy(session_of(d)["exchanged"]));
  EXPECT_EQ(count(d, "strawberry"), 1);
  EXPECT_EQ(Rules::lookup(d.record(), {"discovered_tastes", "nana", "strawberry"}), "liked");
  expect_line(d, "", "You hand over your gift. Your secret friend's reaction: liked.");
  read_dialogue(d);
  c._festival_interact("stage");
  EXPECT_EQ(status(d), voiced("the gift exchange is complete. stay warm."));
  EXPECT_FALSE(list_of(d).visible());
  // Goes past the list, which no longer opens, to show that the giving itself also refuses a
  // second gift. The remaining strawberry must stay in the bag.
  c._give_winterbone_gift(Json{{"id", "strawberry"}, {"qty", 1}});
  EXPECT_EQ(status(d), voiced("the gift exchange is already complete."));
  EXPECT_EQ(count(d, "strawberry"), 1);
  step_on_the_way_home(d);
  // After the exchange the list asks the plain question. StayingAtTheFestival sees the warning
  // about the missed gift instead, because nothing has been given there.
  EXPECT_EQ(list_of(d).title(), voiced("Leave the festival? The day ends at 10:00 pm."));
  ASSERT_TRUE(choose(d, "Head home"));
  expect_home_at_ten(d);
}

TEST(FestivalScenario, StayingAtTheFestival) {
  auto driver = festival_day("winter", 25, 16 * 60);
  PlayDriver& d = *driver;
  GameController& c = d.controller();
  enter(d);
  step_on_the_way_home(d);
  EXPECT_EQ(list_of(d).title(), voiced("Leave before the gift exchange? This year's chance ends at 10:00 pm."));
  ASSERT_TRUE(choose(d, "Stay at the festival"));
  EXPECT_FALSE(list_of(d).visible());
  EXPECT_EQ(c.world()->map_id(), "plaza");
  EXPECT_FALSE(Rules::lookup(d.record(), {"run", "festival"}).is_null());
  // Still on the warp: after its rest the list asks again.
  d.wait(1.0);
  EXPECT_TRUE(list_of(d).visible());
}

TEST(FestivalScenario, StayingOutsideAsksAgainOnTheWarp) {
  auto driver = festival_day("spring", 13, 16 * 60);
  PlayDriver& d = *driver;
  GameController& c = d.controller();
  walk_to_town_gate(d);
  ASSERT_TRUE(choose(d, "Stay outside for now"));
  EXPECT_FALSE(list_of(d).visible());
  EXPECT_EQ(c.world()->map_id(), "farm");
  d.wait(1.0);
  EXPECT_TRUE(list_of(d).visible());
  EXPECT_TRUE(Rules::lookup(d.record(), {"run", "festival"}).is_null());
}

}  // namespace
}  // namespace loamridge

namespace loamridge {
namespace {

// Stands the hero on a tile facing up, as after a step north.
void stand_below(PlayDriver& d, TilePos target) {
  // The hero stands one tile below, since the tile he acts on is the one he faces. One frame with
  // the up key held turns him toward it.
  d.controller().hero()->set_spawn(tile_foot({target.x, target.y + 1}));
  d.key_down(Key::up);
  d.frame();
  d.key_up(Key::up);
  // The frame that turned him may also have moved him a little, so he is put back on the exact
  // spot. The next frame then runs with the facing kept and the position known.
  d.controller().hero()->set_spawn(tile_foot({target.x, target.y + 1}));
  d.frame();
}

TEST(FestivalTalk, TheStageStallAndBallsAnswerTalk) {
  auto driver = festival_day("spring", 13, 16 * 60, [](Json& r) { r["gold"] = 500; });
  PlayDriver& d = *driver;
  GameController& c = d.controller();
  enter(d);
  stand_below(d, {14, 6});  // the stage
  ASSERT_EQ(c.hero()->target_tile(), (TilePos{14, 6}));
  d.press(Key::x);
  EXPECT_EQ(list_of(d).title(), voiced("Ball Day · 12 balls · 45 seconds"));
  ASSERT_TRUE(choose(d, "Start the round"));
  ASSERT_TRUE(json::truthy(session_of(d)["started"]));

  // The first ball whose tile can be faced from below.
  const Json slots = session_of(d)["ball_slots"];
  std::optional<TilePos> ball;
  for (const Json& s : slots) {
    const TilePos t{static_cast<int>(s["x"]), static_cast<int>(s["y"])};
    // A ball can lie above a tile the hero cannot stand on. Only one with free ground below it can
    // be reached by stand_below, so the search stops at the first of those.
    if (c.world()->can_occupy(tile_foot({t.x, t.y + 1}))) {
      ball = t;
      break;
    }
  }
  ASSERT_TRUE(ball.has_value());
  stand_below(d, *ball);
  d.press(Key::x);
  EXPECT_EQ(json::whole_or(session_of(d)["collected"], 0), 1);
  EXPECT_EQ(status(d), voiced("ball 1/12 · 11 left"));
  EXPECT_EQ(session_of(d)["ball_slots"].size(), 11u);

  stand_below(d, {5, 19});  // the snack stall
  d.press(Key::x);
  EXPECT_EQ(list_of(d).title(), voiced("Ball Day Stall · 500g"));
}

// Walks the hero with the arrow keys onto the tile above a target and turns to face it.
void line_up_above(PlayDriver& d, TilePos target) {
  // Walks with the keys instead of being placed, so the path over the plaza has to be open as
  // well. The tile reported on failure is the target, not the one above it.
  ASSERT_TRUE(testing::walk_to(d, {target.x, target.y - 1})) << target.x << "," << target.y;
  testing::face(d, Key::down);
  ASSERT_EQ(d.controller().hero()->target_tile(), target);
}

TEST(FestivalTalk, WoofauRunAndTaggedWithTheTalkKey) {
  auto driver = festival_day("summer", 20, 16 * 60);
  PlayDriver& d = *driver;
  GameController& c = d.controller();
  enter(d);
  ASSERT_EQ(c.world()->map_id(), "plaza");
  // The order of this table is the order of the course, and the loop below relies on it. The
  // positions must agree with the plaza map, or the talk key meets no flag.
  const TilePos flags[] = {{4, 6}, {25, 6}, {25, 16}, {4, 16}, {14, 11}};  // plaza:flag_1 to flag_5

  // Flag two first: the course wants flag one, and the clock has not started.
  line_up_above(d, flags[1]);
  d.press(Key::x);
  EXPECT_EQ(status(d), voiced("find flag 1 next."));
  // A wrong flag must not start the race clock. The walk to flag one that follows is therefore
  // free, however long it takes.
  EXPECT_DOUBLE_EQ(json::get_num(session_of(d), "elapsed_min", 0.0), 0.0);

  for (int i = 0; i < 4; ++i) {
    line_up_above(d, flags[i]);
    d.press(Key::x);
    EXPECT_EQ(status(d), voiced(printf_text("flag %d/5", i + 1)));
  }
  EXPECT_GT(json::get_num(session_of(d), "elapsed_min", 0.0), 0.0);
  const std::int64_t gold = gold_of(d);
  line_up_above(d, flags[4]);
  d.press(Key::x);
  ASSERT_TRUE(json::truthy(session_of(d)["resolved"]));

  // Paid and told by the tier the run's minutes reach.
  const auto minutes = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(json::get_num(session_of(d), "elapsed_min", 0.0))));
  Json tier;
  for (const Json& row : json::get_arr(json::get_obj(testing::shipped_content().festival("woofau"), "params"), "tiers")) {
    // Takes the first tier whose limit is not below the minutes, which gives the best one reached
    // only if the content lists its tiers by rising limit.
    if (json::whole_or(json::at(row, "lte"), 0) >= minutes) {
      tier = row;
      break;
    }
  }
  ASSERT_TRUE(tier.is_object());
  EXPECT_EQ(gold_of(d), gold + json::whole_or(json::at(tier, "gold"), -1));
  ASSERT_TRUE(c._dialogue_is_open());
  EXPECT_EQ(c.hud()->dialogue_speaker(), "BRUNO");
  EXPECT_TRUE(c.hud()->dialogue_text().starts_with(voiced(printf_text("%lld minutes", static_cast<long long>(minutes)))))
      << c.hud()->dialogue_text();
  // The talk key reads the lines here as well. The loop is bounded, and the check after it fails
  // if the dialogue is still open.
  for (int i = 0; i < 20 && c._dialogue_is_open(); ++i) d.press(Key::x);
  EXPECT_FALSE(c._dialogue_is_open());
  // The hero still faces flag five, so the same key now reaches the flag again and must get the
  // finished answer instead of a new result.
  d.press(Key::x);
  EXPECT_EQ(status(d), voiced("course complete."));
  leave(d);
  EXPECT_EQ(c.world()->map_id(), "farm");
  EXPECT_EQ(clock_of(d), 22 * 60);
}

// Walks the hero with the arrow keys onto the tile below a target and turns to face it.
void line_up_below(PlayDriver& d, TilePos target) {
  // The stage and the stalls are faced from the south, the flags from the north, hence the two
  // helpers. The final assertion makes sure that the next press of the talk key is aimed at the
  // target.
  ASSERT_TRUE(testing::walk_to(d, {target.x, target.y + 1})) << target.x << "," << target.y;
  testing::face(d, Key::up);
  ASSERT_EQ(d.controller().hero()->target_tile(), target);
}

TEST(FestivalTalk, TheFairJudgedAndTheGiftGivenWithTheTalkKey) {
  const TilePos stage{14, 6}, snacks{5, 19}, prizes{23, 19};
  {
    auto driver = festival_day("fall", 16, 16 * 60, [](Json& r) {
      r["inventory"] = Json::array({Json{{"id", "sardine"}, {"qty", 1}}, Json{{"id", "pumpkin"}, {"qty", 1}}});
    });
    PlayDriver& d = *driver;
    GameController& c = d.controller();
    enter(d);
    line_up_below(d, stage);
    d.press(Key::x);
    EXPECT_EQ(list_of(d).title(), voiced("Cobbleton Fair · choose up to six"));
    ASSERT_TRUE(choose(d, "○ Sardine"));
    // The list has to be closed before the hero can walk on. The mark set at the stage is still
    // there at the prize stall, which opens the same display with one of six chosen.
    list_of(d).close();
    line_up_below(d, prizes);
    d.press(Key::x);
    ASSERT_TRUE(list_of(d).visible());
    EXPECT_EQ(SelectionMenu::row_text(list_of(d).rows()[0]), voiced("Submit selected display · 1/6"));
    ASSERT_TRUE(choose(d, "Submit selected display"));
    EXPECT_TRUE(json::truthy(session_of(d)["submitted"]));
    EXPECT_EQ(count(d, "sardine"), 0);
    EXPECT_EQ(count(d, "pumpkin"), 1);
    expect_line(d, "BRUNO", "The judges have conferred.");
    read_dialogue(d);
    // Back at the stage, the same spot that took the marks now offers prizes, because the display
    // has been submitted.
    line_up_below(d, stage);
    d.press(Key::x);
    EXPECT_EQ(list_of(d).title(), voiced(printf_text("Fair Prizes · %lld star tokens",
                                                     static_cast<long long>(json::whole_or(session_of(d)["tokens"], 0)))));
    EXPECT_EQ(c.world()->map_id(), "plaza");
  }
  {
    // The recipient is in the save from the start here, so the first talk at the snack stall goes
    // straight to the gift list.
    auto driver = festival_day("winter", 25, 16 * 60, [](Json& r) {
      r["inventory"].push_back(Json{{"id", "strawberry"}, {"qty", 2}});
      r["flags"]["winterbone_assignment_recipient"] = "nana";
    });
    PlayDriver& d = *driver;
    enter(d);
    line_up_below(d, snacks);
    d.press(Key::x);
    EXPECT_EQ(list_of(d).title(), voiced("Gift for Nana · choose one"));
    ASSERT_TRUE(choose(d, "Strawberry · normal · ×2"));
    EXPECT_TRUE(json::truthy(session_of(d)["exchanged"]));
    EXPECT_EQ(count(d, "strawberry"), 1);
    expect_line(d, "", "You hand over your gift.");
    read_dialogue(d);
    line_up_below(d, stage);
    d.press(Key::x);
    EXPECT_EQ(status(d), voiced("the gift exchange is complete. stay warm."));
  }
}

}  // namespace
}  // namespace loamridge
