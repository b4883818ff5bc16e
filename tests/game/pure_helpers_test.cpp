// The controller's pure pieces: the hotbar's hints and fallbacks, the HUD feed's texts, the
// hint cap, daylight, the clock's caps and carry, and the camera's follow offset.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/daylight.hpp"
#include "game/frame_clock.hpp"
#include "game/hotbar.hpp"
#include "game/hud_feed.hpp"
#include "ui/hud.hpp"
#include "support/game_fixture.hpp"

namespace loamridge {
namespace {

using testing::FarmRig;

// Slots run from 0 to 4 and -1 means nothing selected. Cycling is plain modulo five, so from -1 a
// step back gives -2, which wraps to 3 and not to the last slot; 4 + 1 wraps to 0 and 0 - 1 to 4.
TEST(Hotbar, ClampAndWheel) {
  EXPECT_EQ(Hotbar::clamp_slot(-3), 0);
  EXPECT_EQ(Hotbar::clamp_slot(9), 4);
  EXPECT_EQ(Hotbar::cycle_slot(-1, +1), 0);
  EXPECT_EQ(Hotbar::cycle_slot(-1, -1), 3);
  EXPECT_EQ(Hotbar::cycle_slot(4, +1), 0);
  EXPECT_EQ(Hotbar::cycle_slot(0, -1), 4);
}

// The same stack is worded for touch and for keys, and its kind decides which actions are offered:
// seeds and tools get a place to use them, a crop gets eating and gifting.
TEST(Hotbar, SelectionHintInBothWordings) {
  const ContentDb& c = testing::shipped_content();
  struct Case {
    Json stack;
    std::string touch;
    std::string desktop;
  };
  // The last row has an id the content does not know: its underscores become spaces and gifting is
  // the one action left, with no offer to eat it.
  const Case cases[] = {
      {Json::object(), "empty favourite · open BAG, choose an item, then tap a favourite slot.",
       "empty favourite · open BAG and press a key from 1–5 to pin an item."},
      {{{"id", "seed_pawsnip"}}, "pawsnip seeds selected · tap USE on tilled soil",
       "pawsnip seeds selected · press c/space on tilled soil"},
      {{{"id", "tool_hoe"}}, "hoe selected · tap USE in front of pippo", "hoe selected · press c/space in front of pippo"},
      {{{"id", "pawsnip"}}, "pawsnip selected · tap USE to eat · tap TALK to gift",
       "pawsnip selected · press c/space to eat · press x to gift"},
      {{{"id", "no_such_thing"}}, "no such thing selected · tap TALK to gift", "no such thing selected · press x to gift"},
  };
  for (const auto& k : cases) {
    const std::string id = json::get_str(k.stack, "id");
    std::string touch = k.touch, desktop = k.desktop;
    // The empty stack and the unknown id keep the literal text of their rows; the other rows take
    // their name from the content, so renaming an item does not break the test.
    if (!id.empty() && c.item(id).is_object()) {
      // Names come from the content; check the instruction and the lower-cased name.
      const std::string name = Hotbar::item_display_name(c, id);
      // The position of " selected" is also the length of the name before it. A row for a known
      // item must contain that word, or the whole expected text would be replaced.
      touch.replace(0, touch.find(" selected"), name);
      desktop.replace(0, desktop.find(" selected"), name);
    }
    EXPECT_EQ(Hotbar::selection_hint(c, k.stack, true), touch) << id;
    EXPECT_EQ(Hotbar::selection_hint(c, k.stack, false), desktop) << id;
  }
}

// Tools and the rod yield an empty object, the rod even though its id lacks the tool_ prefix.
// Anything else comes back as the whole stack, quantity included.
TEST(Hotbar, HeldItemSkipsToolsAndTheRod) {
  EXPECT_TRUE(Hotbar::held_item({{"id", "tool_hoe"}}).empty());
  EXPECT_TRUE(Hotbar::held_item({{"id", "bamboo_rod"}}).empty());
  EXPECT_EQ(Hotbar::held_item({{"id", "turnip"}, {"qty", 2}}), (Json{{"id", "turnip"}, {"qty", 2}}));
}

// The fallback is tried in steps, each made by taking away what the previous one relied on: the
// stack itself, then the pinned hoe, then all favourites.
TEST(Hotbar, ConsumptionFallsBackToTheHoeThenAnyToolThenNone) {
  FarmRig rig;
  Json& bag = rig.game.data["inventory"];
  bag.push_back({{"id", "pawsnip"}, {"qty", 1}, {"quality", "normal"}});
  // Favourites are assigned by bag index, so the stack just pushed is the last index and becomes
  // slot 4.
  ASSERT_TRUE(rig.game.assign_favourite(4, static_cast<int>(bag.size()) - 1));
  // A copy, because the bag entry is changed and then erased below while the helper still needs to
  // know what was eaten.
  const Json eaten = bag.back();
  // One of several left: the selection stays.
  bag.back()["qty"] = 2;
  EXPECT_EQ(Hotbar::settle_consumed_selection(rig.game, 4, eaten), 4);
  // The last one gone: the hoe's slot.
  bag.erase(bag.size() - 1);
  EXPECT_EQ(Hotbar::settle_consumed_selection(rig.game, 4, eaten), 0);
  // No hoe pinned: the first tool; no tool at all: none.
  rig.game.data["favourites"][0] = nullptr;
  // Slot 0 is null now, so the search passes over it and stops at the tool in slot 1.
  EXPECT_EQ(Hotbar::settle_consumed_selection(rig.game, 4, eaten), 1);
  rig.game.data["favourites"] = Json::array({nullptr, nullptr, nullptr, nullptr, nullptr});
  EXPECT_EQ(Hotbar::settle_consumed_selection(rig.game, 4, eaten), -1);
}

// Assigning a stack to the slot that already holds it works as a toggle. The emptied slot cannot
// stay selected, so the selection moves to slot 1, the first one still pinned.
TEST(Hotbar, PinningTheSelectedStackAgainUnpinsAndMovesToTheFirstPinned) {
  FarmRig rig;
  const int hoe_index = rig.game.favourite_inventory_index(0);
  ASSERT_TRUE(rig.game.assign_favourite(0, hoe_index));  // unpins slot 0
  EXPECT_TRUE(rig.game.favourite_item(0).empty());
  EXPECT_EQ(Hotbar::selection_after_assign(rig.game, 0, 0), 1);
}

// Minutes count from midnight and run past 1440, since the played day ends at 2:00 am: 1530 is 25
// h 30 min and reads 1:30 am, not 25:30.
TEST(HudFeed, TimeOnTheTwelveHourDial) {
  const std::pair<int, const char*> cases[] = {{360, "6:00 am"},  {720, "12:00 pm"}, {1230, "8:30 pm"},
                                               {1440, "12:00 am"}, {1530, "1:30 am"}, {1560, "2:00 am"}};
  for (const auto& [min, text] : cases) EXPECT_EQ(HudFeed::time_text(min), text) << min;
}

// Fractions are cut, not rounded: 77.9 energy shows 77 and 41.5 hp shows 41. A letter without a
// read flag counts as unread, so b and c give 2. The floor comes from the mine record, 6 here, and
// not from the number in the map id.
TEST(HudFeed, EveryFieldFromTheRecord) {
  FarmRig rig;
  Json& r = rig.game.data;
  r["run"]["time_min"] = 390;
  r["gold"] = 321;
  r["energy"] = 77.9;
  r["hp"] = 41.5;
  r["mail"] = Json::array({{{"id", "a"}, {"read", true}}, {{"id", "b"}}, {{"id", "c"}, {"read", false}}});
  r["run"]["mine"] = {{"floor", 6}};
  const Json d = HudFeed::hud_data(r, testing::shipped_content(), 2, "mine_t3");
  EXPECT_EQ(d["time"], "6:30 am");
  EXPECT_EQ(d["date"], "spring 1 · mon");
  EXPECT_EQ(d["gold"], 321);
  EXPECT_EQ(d["energy"], 77);
  EXPECT_EQ(d["energy_max"], 140);
  EXPECT_EQ(d["seeds"], HudFeed::seed_count(r, testing::shipped_content()));
  // Without this check the comparison above would also hold if both sides counted no seeds at all.
  EXPECT_GT(d["seeds"].get<int>(), 0);
  EXPECT_EQ(d["selected"], 2);
  EXPECT_EQ(d["mine_mode"], true);
  EXPECT_EQ(d["mine_floor"], 6);
  EXPECT_EQ(d["hp"], 41);
  EXPECT_EQ(d["mail_unread"], 2);
  // The record still holds a mine floor, so this shows that mine mode follows the map id and not
  // the presence of that entry.
  EXPECT_EQ(HudFeed::hud_data(r, testing::shipped_content(), -1, "farm")["mine_mode"], false);
}

// Counts are kept in the flags under the exact text. The fourth claim is refused and leaves the
// count at 3, and a text with a different capital starts its own count.
TEST(HintRepeatGuardInTheController, ThreeShowingsPerTextThenNone) {
  Json flags = Json::object();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(HintRepeatGuard::claim(flags, "hint a"));
  EXPECT_FALSE(HintRepeatGuard::claim(flags, "hint a"));
  EXPECT_EQ(flags["hint_toast_counts"]["hint a"], 3);
  EXPECT_TRUE(HintRepeatGuard::claim(flags, "Hint a"));  // case counts apart
}

// The tolerance is about one step of an 8-bit channel, 1/255 or 0.0039, which also covers expected
// values written to three decimals.
void expect_color(const Color& c, double r, double g, double b, const char* what) {
  EXPECT_NEAR(c.r, r, 0.004) << what;
  EXPECT_NEAR(c.g, g, 0.004) << what;
  EXPECT_NEAR(c.b, b, 0.004) << what;
}

// 18:45 is the middle of the evening band from 17:30 to 20:00. Rain tints the town at noon but is
// ignored in the farmhouse, and a mine map without a mine record falls back to the colour of floor
// 1.
TEST(Daylight, ThePartsExamples) {
  Json r = {{"weather", "sunny"}, {"run", {{"time_min", 18 * 60 + 45}}}};
  expect_color(Daylight::daylight_color(r, "farm"), 0.875, 0.780, 0.767, "dusk outdoors");
  r = {{"weather", "rain"}, {"run", {{"time_min", 720}}}};
  expect_color(Daylight::daylight_color(r, "town"), 0.788, 0.807, 0.840, "noon rain");
  r = {{"weather", "rain"}, {"run", {{"time_min", 1300}}}};
  expect_color(Daylight::daylight_color(r, "farmhouse"), 0.706, 0.727, 0.804, "indoors at night, rain ignored");
  expect_color(Daylight::mine_daylight_color(1, ""), 0.769, 0.765, 0.792, "floor 1");
  expect_color(Daylight::mine_daylight_color(30, ""), 0.706, 0.690, 0.761, "deep floor");
  r = {{"weather", "sunny"}, {"run", {{"time_min", 360}}}};
  expect_color(Daylight::daylight_color(r, "mine_t1"), 0.769, 0.765, 0.792, "mine without a record");
}

// Walks the whole day in ten-minute steps, so each band edge is hit exactly: 7:00 is already
// white, 17:30 belongs to the evening blend and 20:00 to the night.
TEST(Daylight, EveryHourAndBandEdgeOutdoors) {
  const Color dawn = Color::from_hex("#d7c8ad"), night = Color::from_hex("#69749b");
  for (int min = 360; min <= 1560; min += 10) {
    const Json r = {{"weather", "sunny"}, {"run", {{"time_min", min}}}};
    const Color c = Daylight::daylight_color(r, "farm");
    const double h = min / 60.0;
    if (h < 7) EXPECT_EQ(c, dawn) << min;
    else if (h < 17.5) EXPECT_EQ(c, Color::white()) << min;
    else if (h >= 20) EXPECT_EQ(c, night) << min;
    else EXPECT_TRUE(c.r <= 1.0f && c.r > 0.74f) << min;
  }
}

// Two limits are checked in turn: how much time one frame may contribute, and how much unspent
// time may stay in the accumulator after the ticks have run.
TEST(FrameClock, FrameListsToTicksAndCarry) {
  struct Case {
    const char* name;
    std::vector<double> frames;
    int ticks;
    double left;
  };
  const Case cases[] = {
      {"half a second", {0.5}, 0, 0.5},
      {"one tick gathered", {0.5, 0.5, 0.5, 0.25}, 1, 0.0},
      {"ten seconds cap at four", {10.0}, 4, 0.0},
      {"a backlog carries one tick", {1.0 / 60}, 0, 1.0 / 60},
  };
  for (const auto& c : cases) {
    double acc = 0.0;
    int ticks = 0;
    for (double f : c.frames) {
      // Caps the frame before it reaches the clock: ten seconds become 7 s, exactly four ticks of
      // 1.75 s, which is why nothing is left over.
      const double live = FrameClock::frame_live_delta(f, FrameClock::tick_seconds(), false);
      // The callback runs once per tick, and its empty string means that no collapse happened.
      ticks += FrameClock::run_clock(acc, live, false, false, [] { return std::string(); }).steps;
    }
    EXPECT_EQ(ticks, c.ticks) << c.name;
    EXPECT_NEAR(acc, c.left, 1e-9) << c.name;
  }
  // More than four ticks' worth: four run, one tick carries, the rest is dropped.
  double acc = 1.75 * 4.5;
  EXPECT_EQ(FrameClock::run_clock(acc, 0.0, false, false, [] { return std::string(); }).steps, 4);
  EXPECT_NEAR(acc, 0.875, 1e-9);
  acc = 1.75 * 6;
  EXPECT_EQ(FrameClock::run_clock(acc, 0.0, false, false, [] { return std::string(); }).steps, 4);
  EXPECT_NEAR(acc, 1.75, 1e-9);
}

TEST(FrameClock, SuspendedFramesEmptyTheAccumulatorAndPausesKeepIt) {
  double acc = 1.2;
  EXPECT_EQ(FrameClock::frame_live_delta(30.0, 1.75, true), 0.0);
  EXPECT_EQ(FrameClock::frame_sim_delta(30.0, true), 0.0);
  EXPECT_EQ(FrameClock::frame_sim_delta(0.5, false), 0.1);
  FrameClock::run_clock(acc, 0.0, true, false, nullptr);
  EXPECT_EQ(acc, 0.0);
  acc = 1.2;
  FrameClock::run_clock(acc, 1.0, false, true, nullptr);
  EXPECT_EQ(acc, 1.2);
}

// 7.0 s holds four ticks, but the second one reports a collapse and the remaining two are not run.
// The collapsing tick itself is counted, hence 2.
TEST(FrameClock, ACollapseStopsTheStepsOfItsFrame) {
  double acc = 7.0;
  int calls = 0;
  const auto frame = FrameClock::run_clock(acc, 0.0, false, false, [&] { return ++calls == 2 ? "2am" : ""; });
  EXPECT_EQ(frame.steps, 2);
  EXPECT_EQ(frame.collapse, "2am");
}

// At 1560, the 2:00 am limit, the warning is empty. One machine and several have separate
// wordings, and only the plural one names a number.
TEST(FrameClock, LateNightAndMachineLines) {
  EXPECT_EQ(FrameClock::late_night_warning(1440), "Getting late, pup. Bed saves the day; 2:00 am means a rescue.");
  EXPECT_EQ(FrameClock::late_night_warning(1530), "It's 1:30 am—head home now. You collapse at 2:00.");
  EXPECT_EQ(FrameClock::late_night_warning(1560), "");
  EXPECT_EQ(FrameClock::machine_ready_line(1), "Machine ready—collect the finished goods.");
  EXPECT_EQ(FrameClock::machine_ready_line(3), "3 machines are ready to collect.");
}

// The offset grows as the hero nears a map edge and is zero in the middle: -28 is 20 - 48, 62 is
// 1270 - 1208, and 86 is 950 - 864, so the far sides start further in than the near ones.
TEST(Camera, FollowOffsetAtBothMarginsOfEachAxis) {
  const Vec2 view{640, 480};
  EXPECT_EQ(FrameClock::camera_follow_offset({20, 300}, {1280, 960}, view).x, -28);
  EXPECT_EQ(FrameClock::camera_follow_offset({1270, 300}, {1280, 960}, view).x, 62);
  EXPECT_EQ(FrameClock::camera_follow_offset({640, 300}, {1280, 960}, view).x, 0);
  EXPECT_EQ(FrameClock::camera_follow_offset({20, 20}, {1280, 960}, view).y, -28);
  EXPECT_EQ(FrameClock::camera_follow_offset({20, 950}, {1280, 960}, view).y, 86);
  // The map is exactly as large as the view, so there is nowhere to scroll and both axes stay at
  // zero, even with the hero near an edge.
  EXPECT_EQ(FrameClock::camera_follow_offset({20, 950}, {640, 480}, view), (Vec2{0, 0}));
  // The box is centred on the foot point across, 100 - 8 = 92, but not down: it runs from 43 to
  // 55, seven above the point and five below.
  EXPECT_EQ(FrameClock::feet_rect({100, 50}), (Rect2{92, 43, 16, 12}));
}

}  // namespace
}  // namespace loamridge
