// Doors and the end of the day through the real controller: walking up into the farmhouse
// door, the locked greenhouse, the bed asked twice, the curtain and the morning.
#include <gtest/gtest.h>

#include "game/play_driver.hpp"
#include "game/sleep_flow.hpp"
#include "game/warp_flow.hpp"
#include "sim/rules.hpp"
#include "support/game_fixture.hpp"
#include "ui/text.hpp"

namespace loamridge {
namespace {

// Plays the game through a PlayDriver, by key presses and counted frames, and reads the result
// from the record, the HUD, the node tree and the logs of saves and sounds. Two tests at the top
// skip the driver and call the rules of WarpFlow and SleepFlow directly on hand-written values.
// Each scenario builds its own driver over the same shipped content, so no record passes from one
// to the next. The waits in the sleep scenarios are sized to the curtain's timeline: 0.28 s of
// fade, roughly 0.52 s of hold, then 0.28 s of fade again.
PlayDriverOptions shared_options() {
  PlayDriverOptions o;
  o.content = &testing::shipped_content();
  return o;
}

// Runs one frame more than asked, after the release, so the game sees the key up before the caller
// checks anything. A hold of 1 is therefore two frames, one with the key down and one without.
void hold(PlayDriver& d, Key key, int frames) {
  d.key_down(key);
  for (int i = 0; i < frames; ++i) d.frame();
  d.key_up(key);
  d.frame();
}

// Centre of the tile across, and 0.82 of the way down it, so the feet stand in the tile's lower
// part. Tile (11, 9) gives 11.5 and 9.82 tile sizes.
PixelPos tile_foot(TilePos t) { return {(t.x + 0.5) * TILE_SIZE, (t.y + 0.82) * TILE_SIZE}; }

TEST(MorningStatus, ListsTheNightInItsOrder) {
  // Lines follow the order of the events, except that events of one kind are counted together
  // where the first stands: the two crop_died entries lie on either side of the tool, yet read as
  // "2 field crops" before it. The last pup_help, with an unknown helper and no watered count,
  // adds no line.
  const Json morning = {
      {"season", "spring"},
      {"day", 6},
      {"payout", {{"total", 120}}},
      {"events",
       Json::array({Json{{"type", "collapse_penalty"}, {"reason", "2am"}, {"gold_lost", 40}},
                    Json{{"type", "pup_help"}, {"helper", "garden"}, {"watered", 1}},
                    Json{{"type", "crow"}},
                    Json{{"type", "crop_died"}},
                    Json{{"type", "tool_upgraded"}, {"tool", "can"}, {"tier", 1}},
                    Json{{"type", "crop_died"}},
                    Json{{"type", "hens_laid"}, {"laid", 1}},
                    Json{{"type", "pup_help"}, {"helper", "nobody"}}})}};
  EXPECT_EQ(SleepFlow::banner_prefix(morning), "system_collapse_clock");
  EXPECT_EQ(SleepFlow::morning_status(morning, "rough night, pup."),
            "Rough night, pup.\nSpring 6 · shipping +120g Late-night rescue cost 40g. Garden pup watered 1 missed "
            "crop. A crow took a crop. The season took 2 field crops. Copper can is back from Anvil. Coop report: "
            "1 egg in the nest.");
  // With an empty opening line the greeting falls back to a stock one, and a morning without
  // payout or events still reports a shipping total of 0.
  EXPECT_EQ(SleepFlow::morning_status(Json{{"season", "fall"}, {"day", 1}}, ""), "Woofmornin.\nFall 1 · shipping +0g");
}

TEST(WarpRules, ExteriorDoorsAndLocks) {
  const MapWarp door{11, 8, "farmhouse", "door", "exterior_door"};
  const MapWarp exit{39, 16, "town", "farm_gate", ""};
  // Up is negative y, and an exterior door admits upward movement alone. Standing still, moving
  // down, and sideways drift with a trace of upward motion (-0.005) are refused. The plain exit
  // has no such kind and admits even a standing hero.
  EXPECT_FALSE(WarpFlow::exterior_door_entry_allowed(door, {0, 0}));
  EXPECT_FALSE(WarpFlow::exterior_door_entry_allowed(door, {0, 40}));
  EXPECT_FALSE(WarpFlow::exterior_door_entry_allowed(door, {40, -0.005}));
  EXPECT_TRUE(WarpFlow::exterior_door_entry_allowed(door, {0, -40}));
  EXPECT_TRUE(WarpFlow::exterior_door_entry_allowed(exit, {0, 0}));
  const MapWarp greenhouse{33, 8, "greenhouse", "door", "exterior_door"};
  const MapWarp coop{32, 24, "coop", "door", "exterior_door"};
  struct Case {
    const char* name;
    Json record;
    bool greenhouse_locked, coop_locked;
  };
  // Each lock opens by either of two records: the greenhouse by its flag or by having been
  // entered, the coop by its upgrade or its flag. Opening one leaves the other shut, and an exit
  // that is neither is never locked.
  const Case cases[] = {
      {"new farm", Json::object(), true, true},
      {"wing restored", Json{{"flags", {{"greenhouse", true}}}}, false, true},
      {"entered once", Json{{"farm", {{"greenhouse", {{"unlocked", true}}}}}}, false, true},
      {"coop built", Json{{"upgrades", {{"coop", 1}}}}, true, false},
      {"coop flag", Json{{"flags", {{"coop", true}}}}, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WarpFlow::warp_locked(c.record, greenhouse), c.greenhouse_locked) << c.name;
    EXPECT_EQ(WarpFlow::warp_locked(c.record, coop), c.coop_locked) << c.name;
    EXPECT_FALSE(WarpFlow::warp_locked(c.record, exit)) << c.name;
  }
}

TEST(WarpScenario, WalkingUpIntoTheFarmhouseDoorGoesIndoorsAndBack) {
  PlayDriver d(shared_options());
  d.press(Key::enter);  // NEW FARM
  d.finish_dialogue();  // the day-one intro
  GameController& c = d.controller();
  ASSERT_EQ(c.world()->map_id(), "farm");
  c.hero()->set_spawn(tile_foot({11, 9}));
  hold(d, Key::down, 2);  // stepping down onto nothing
  EXPECT_EQ(c.world()->map_id(), "farm");
  // The step down has moved the hero, so he is put back below the door for the walk up.
  c.hero()->set_spawn(tile_foot({11, 9}));
  const int writes = d.save_writes();
  hold(d, Key::up, 30);
  ASSERT_EQ(c.world()->map_id(), "farmhouse");
  EXPECT_EQ(json::get_str(d.record()["pos"], "map"), "farmhouse");
  // Compared with the count taken just before the walk, so writes made while the farm was starting
  // don't count.
  EXPECT_GT(d.save_writes(), writes);
  EXPECT_EQ(c.save_calls().back().reason, "autosave");
  const auto sounds = d.sounds();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "door"), sounds.end());
  // Both sides go through the same normalising, so the check is on the wording and not on how the
  // HUD styles it.
  EXPECT_EQ(normalize_voice_text(c.hud()->location_text()), normalize_voice_text("Pippo's House"));

  d.wait(1.0);  // the cooldown
  hold(d, Key::down, 40);
  EXPECT_EQ(c.world()->map_id(), "farm");
}

TEST(WarpScenario, TheSealedGreenhouseSaysSoAndStaysShut) {
  PlayDriver d(shared_options());
  d.press(Key::enter);
  d.finish_dialogue();  // the day-one intro
  GameController& c = d.controller();
  c.hero()->set_spawn(tile_foot({33, 9}));
  hold(d, Key::up, 20);
  EXPECT_EQ(c.world()->map_id(), "farm");
  EXPECT_EQ(c.hud()->status_text(), normalize_voice_text("the greenhouse is still sealed. restore the garden wing first."));

  // Only the flag is set here. The unlocked entry checked at the end is left by the hero going in,
  // and by the lock rules above that entry is enough to keep the door open later.
  d.record()["flags"]["greenhouse"] = true;
  d.wait(1.0);
  c.hero()->set_spawn(tile_foot({33, 9}));
  hold(d, Key::up, 20);
  EXPECT_EQ(c.world()->map_id(), "greenhouse");
  EXPECT_TRUE(json::truthy(Rules::lookup(d.record(), {"farm", "greenhouse", "unlocked"})));
}

TEST(SleepScenario, TheBedAsksThenTheNightRunsBehindTheCurtain) {
  PlayDriver d(shared_options());
  d.press(Key::enter);
  d.finish_dialogue();  // the day-one intro
  GameController& c = d.controller();
  ASSERT_TRUE(c.world()->load_map("farmhouse"));
  c.hero()->set_spawn(c.world()->anchor_position("bed"));
  hold(d, Key::left, 1);  // face the bed
  const std::int64_t day = json::get_int(d.record(), "day");

  d.press(Key::x);
  EXPECT_TRUE(c.sleep_pending());
  EXPECT_NE(c.hud()->status_text().find("press x again to confirm."), std::string::npos);
  EXPECT_EQ(json::get_int(d.record(), "day"), day);

  d.press(Key::x);
  EXPECT_TRUE(c.sleep_transition());
  EXPECT_FALSE(c.sleep_pending());
  EXPECT_TRUE(c.hero()->body.input_locked);
  EXPECT_NE(c.get_node("Interface/SleepFade"), nullptr);
  // 0.28 s of fade leaves about 0.22 s spent in the hold, well short of its end, where the day
  // changes.
  d.wait(0.5);  // dark, the night not yet run
  EXPECT_EQ(json::get_int(d.record(), "day"), day);
  // Brings the total to 1.2 s, past the whole timeline of about 1.08 s, so the night has run and
  // the curtain is gone.
  d.wait(0.7);
  EXPECT_EQ(json::get_int(d.record(), "day"), day + 1);
  EXPECT_FALSE(c.sleep_transition());
  EXPECT_FALSE(c.hero()->body.input_locked);
  EXPECT_EQ(c.get_node("Interface/SleepFade"), nullptr);
  EXPECT_EQ(c.world()->map_id(), "farmhouse");
  EXPECT_EQ(c.save_calls().back().reason, "sleep");
  EXPECT_NE(c.hud()->status_text().find("shipping +0g"), std::string::npos);
  const auto sounds = d.sounds();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "woof"), sounds.end());
}

// The bed's question belongs to the farm it was asked on: a new farm, or a restored backup,
// starts with it unasked.
TEST(SleepScenario, ABedQuestionIsNotCarriedIntoANewFarm) {
  PlayDriver d(shared_options());
  d.press(Key::enter);
  d.finish_dialogue();
  GameController& c = d.controller();
  ASSERT_TRUE(c.world()->load_map("farmhouse"));
  c.hero()->set_spawn(c.world()->anchor_position("bed"));
  hold(d, Key::left, 1);
  d.press(Key::x);
  ASSERT_TRUE(c.sleep_pending());

  c._start_new_farm();
  EXPECT_FALSE(c.sleep_pending());
  d.finish_dialogue();
  ASSERT_TRUE(c.world()->load_map("farmhouse"));
  c.hero()->set_spawn(c.world()->anchor_position("bed"));
  hold(d, Key::left, 1);
  // Read after the new farm has started, so it is that farm's day and not the old one's.
  const std::int64_t day = json::get_int(d.record(), "day");
  d.press(Key::x);  // asks again rather than sleeping
  EXPECT_FALSE(c.sleep_transition());
  EXPECT_TRUE(c.sleep_pending());
  EXPECT_EQ(json::get_int(d.record(), "day"), day);
}

TEST(SleepScenario, ReducedMotionSkipsTheFadesAndASecondRequestIsDropped) {
  PlayDriver d(shared_options());
  d.press(Key::enter);
  GameController& c = d.controller();
  d.record()["settings"]["reduced_motion"] = true;
  const std::int64_t day = json::get_int(d.record(), "day");
  // The first call starts the transition and the second finds it running, so it is dropped
  // whatever its reason.
  c._sleep("2am");
  c._sleep("energy");
  // With reduced motion the opening phase ends on its first live frame and gives none of that
  // frame's time to the hold. This frame uses it up, so the 0.55 s that follow all count towards
  // the hold.
  d.frame();
  d.wait(0.55);
  EXPECT_EQ(json::get_int(d.record(), "day"), day + 1);
  // The curtain stays up on the frame that runs the night and drops on the next one, however short
  // that is.
  d.frame();
  d.frame();
  EXPECT_FALSE(c.sleep_transition());
  // Long enough for a second night to have run, had the dropped request only been queued.
  d.wait(1.0);
  EXPECT_EQ(json::get_int(d.record(), "day"), day + 1);  // one night, not two
}

TEST(SleepScenario, SteppedFramesCarryTheNightAndSuspendedFramesHoldIt) {
  PlayDriver d(shared_options());
  d.press(Key::enter);
  d.finish_dialogue();  // the day-one intro
  GameController& c = d.controller();
  const std::int64_t day = json::get_int(d.record(), "day");
  c._sleep("");
  auto* curtain = dynamic_cast<SleepCurtain*>(c.get_node("Interface/SleepFade"));
  ASSERT_NE(curtain, nullptr);
  EXPECT_NE(c.get_node("Interface/SleepFade/SleepZzz"), nullptr);
  // About a third of the 0.28 s fade, so the opacity is strictly between its two ends.
  d.wait(0.1);
  const double dusk = curtain->opacity();
  EXPECT_GT(dusk, 0.0);
  EXPECT_LT(dusk, 1.0);

  d.notify(AppNotification::paused);
  // Five seconds would carry the whole timeline several times over if suspended frames counted.
  d.wait(5.0);
  d.notify(AppNotification::resumed);
  d.frame();  // the first frame after a resume is suspended too
  // Exact equality is meant: a suspended frame adds no time, so not even rounding may alter the
  // value.
  EXPECT_EQ(curtain->opacity(), dusk);
  EXPECT_TRUE(c.sleep_transition());
  EXPECT_TRUE(c.hero()->body.input_locked);
  EXPECT_EQ(json::get_int(d.record(), "day"), day);

  // About 0.18 s of fade and 0.52 s of hold remain, so 0.8 s runs the night but ends early in the
  // 0.28 s fade-out. That is why the transition is still on below, and why another 0.3 s finishes
  // it.
  d.wait(0.8);  // the rest of the fade and the hold
  EXPECT_EQ(json::get_int(d.record(), "day"), day + 1);
  EXPECT_TRUE(c.sleep_transition());
  d.wait(0.3);
  EXPECT_FALSE(c.sleep_transition());
  EXPECT_FALSE(c.hero()->body.input_locked);
  EXPECT_EQ(c.get_node("Interface/SleepFade"), nullptr);
  EXPECT_EQ(c.save_calls().back().reason, "sleep");
}

TEST(SleepScenario, ACurtainTakenOutOfTheTreeStillEndsTheNight) {
  PlayDriver d(shared_options());
  d.press(Key::enter);
  d.finish_dialogue();  // the day-one intro
  GameController& c = d.controller();
  const std::int64_t day = json::get_int(d.record(), "day");

  // Taken out and kept: the night goes on, and the controller leaves the node alone.
  c._sleep("");
  d.wait(0.1);
  Node* first = c.get_node("Interface/SleepFade");
  ASSERT_NE(first, nullptr);
  // Ownership moves from the parent to this pointer, so the node outlives its place in the tree
  // and can still be read after the night is over.
  std::unique_ptr<Node> kept = first->parent()->remove_child(first);
  d.wait(1.2);
  EXPECT_FALSE(c.sleep_transition());
  EXPECT_FALSE(c.hero()->body.input_locked);
  EXPECT_EQ(json::get_int(d.record(), "day"), day + 1);
  EXPECT_EQ(kept->name(), "SleepFade");

  // Taken out and destroyed halfway through the hold.
  d.wait(1.0);
  c._sleep("");
  d.wait(0.5);
  Node* second = c.get_node("Interface/SleepFade");
  ASSERT_NE(second, nullptr);
  // The returned owner is discarded, which destroys the node at once, with the transition still in
  // its hold. The night has to finish without it.
  second->parent()->remove_child(second);
  d.wait(1.2);
  EXPECT_FALSE(c.sleep_transition());
  EXPECT_FALSE(c.hero()->body.input_locked);
  // Two nights in all, one for each curtain, so losing the node neither skips a night nor repeats
  // one.
  EXPECT_EQ(json::get_int(d.record(), "day"), day + 2);
}

}  // namespace
}  // namespace loamridge
