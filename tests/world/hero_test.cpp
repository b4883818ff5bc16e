/*
 * Tests the hero's body without a node tree or real pictures: facing and target tile, movement
 * against solid tiles, verbs, and tool animations. Rig joins a HeroBody to a small bit-packed map,
 * a fixed set of picture names and a recorder for its signals. Tests usually spawn the hero, step
 * it with an input, then compare position, facing and the recorded signals. Time advances solely
 * through the delta given to each step, so contact and finish fall on exact step numbers.
 */
#include "world/hero.hpp"

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/json.hpp"
#include "record/map_data.hpp"

namespace loamridge {
namespace {

constexpr double STEP = 1.0 / 60.0;

// An open map with the given tiles solid.
MapData open_map(int w, int h, const std::vector<TilePos>& solid) {
  // One bit per tile, rounded up to whole 32-bit words: 12 by 12 tiles are 144 bits, so (144 + 31)
  // / 32 gives 5 words.
  std::vector<std::uint32_t> words(static_cast<std::size_t>((w * h + 31) / 32), 0);
  for (const TilePos& t : solid) {
    // Row by row from the top left. Tile (5, 5) on a map 12 wide is cell 65, which is bit 1 of
    // word 2.
    const int cell = t.y * w + t.x;
    words[static_cast<std::size_t>(cell / 32)] |= 1u << (cell % 32);
  }
  Json j = {{"id", "test"}, {"w", w}, {"h", h}, {"solid", Json::array()}};
  for (auto word : words) j["solid"].push_back(word);
  return MapData(j);
}

// A hero on a map, recording every signal it sends.
struct Rig {
  MapData map;
  HeroBody hero;
  std::vector<HeroEmit> signals;
  // The pictures that exist for this hero. Pouring has art for facing "E" alone, so a test that
  // pours must turn him east first, and a pour facing "S" is refused.
  std::set<std::string> art = {"char.player.S.swing.0.png", "char.player.E.swing.0.png",
                               "char.player.E.pour.0.png", "char.player.N.swing.0.png"};

  explicit Rig(MapData m) : map(std::move(m)) {
    // The callbacks hold this rig's address and read its map and art at call time, so a rig must
    // not be copied or moved once built. A test may replace a callback afterwards.
    hero.can_occupy = [this](PixelPos p) { return can_occupy(map, "test", nullptr, p); };
    hero.art_exists = [this](const std::string& name) { return art.count(name) > 0; };
    hero.on_signal = [this](const HeroEmit& e) { signals.push_back(e); };
  }

  void step(HeroMoveInput in, int n = 1, double delta = STEP) {
    // The last argument is the idle clock in milliseconds. Held at 0 it gives no bob, so the
    // render offset shows nothing but the tool pose.
    for (int i = 0; i < n; ++i) hero.physics_step(in, delta, 0.0);
  }

  int count(HeroSignal s) const {
    int n = 0;
    for (const auto& e : signals) n += e.signal == s;
    return n;
  }
};

// The fields run left, right, up, down.
const HeroMoveInput RIGHT{0, 1, 0, 0};
const HeroMoveInput LEFT{1, 0, 0, 0};
const HeroMoveInput UP{0, 0, 1, 0};
const HeroMoveInput DOWN{0, 0, 0, 1};
const HeroMoveInput NONE{};

TEST(HeroFacingTest, DirectionsGiveFacingAndTargetTile) {
  // Facing and target use different cuts. Facing counts a component of the unit vector from 0.35
  // up, while the target tile rounds it, so it needs about 0.5. At 25 degrees the smaller part is
  // 0.42: enough to face "SE", too little to aim at the diagonal tile. The push of 0.2 still faces
  // "E" because the vector is brought to length 1 first.
  const double at = 0.35;  // the threshold: a component this large no longer counts as straight
  const double other = std::sqrt(1.0 - at * at);
  const double rad25 = 25.0 * std::numbers::pi / 180.0;
  struct Case {
    Vec2 dir;
    const char* facing;
    int dx;
    int dy;
  };
  const Case cases[] = {
      {{0, -1}, "N", 0, -1},
      {{1, -1}, "NE", 1, -1},  // keyboard up and right together
      {{1, 0}, "E", 1, 0},
      {{1, 1}, "SE", 1, 1},
      {{0, 1}, "S", 0, 1},
      {{-1, 1}, "SW", -1, 1},
      {{-1, 0}, "W", -1, 0},
      {{-1, -1}, "NW", -1, -1},
      {{0.2, 0}, "E", 1, 0},  // a light touch push
      {{at - 1e-9, other}, "S", 0, 1},
      {{at + 1e-9, other}, "SE", 0, 1},
      {{-other, at - 1e-9}, "W", -1, 0},
      {{-other, at + 1e-9}, "SW", -1, 0},
      {{std::cos(rad25), std::sin(rad25)}, "SE", 1, 0},    // faces diagonally, targets straight east
      {{std::cos(rad25), -std::sin(rad25)}, "NE", 1, 0},
  };
  for (const Case& c : cases) {
    HeroBody hero;
    // The middle of the tile across and 0.82 of the way down: 1.5 * 32 = 48 and 1.82 * 32 = 58.24.
    hero.set_spawn({48.0, 58.24});  // tile (1, 1)
    hero._set_facing(c.dir);
    EXPECT_EQ(hero.facing, c.facing) << c.dir.x << "," << c.dir.y;
    EXPECT_EQ(hero.target_tile(), (TilePos{1 + c.dx, 1 + c.dy})) << c.dir.x << "," << c.dir.y;
  }
}

TEST(HeroFacingTest, AFacingVectorSetDirectlyStillTargetsTheNeighbouringTile) {
  HeroBody hero;
  hero.set_spawn({48.0, 58.24});  // tile (1, 1)
  hero.facing = "E";
  hero.facing_vector = {2.0, 0.0};
  EXPECT_EQ(hero.target_tile(), (TilePos{2, 1}));
  // Each component is rounded and held to one tile by itself: -3 becomes -1, and 1.6 becomes 2,
  // then 1. Scaling the vector to length 1 instead would give 0.47 for y, and the target would be
  // (0, 1).
  hero.facing_vector = {-3.0, 1.6};
  EXPECT_EQ(hero.target_tile(), (TilePos{0, 2}));
}

TEST(HeroFacingTest, FootOnATilesTopEdgeBelongsToTheTileAbove) {
  EXPECT_EQ(foot_tile({40.0, 64.0}), (TilePos{1, 1}));
  EXPECT_EQ(foot_tile({40.0, 65.0}), (TilePos{1, 2}));
  // Negative positions round down, not toward zero; otherwise a foot just off the map would count
  // as standing on tile (0, 0).
  EXPECT_EQ(foot_tile({-0.5, 0.5}), (TilePos{-1, -1}));
}

// A saved position can be anything; spawning there must not overflow the depth or the tile.
TEST(HeroFacingTest, BrokenSpawnPositionsStayOffTheMap) {
  Rig rig(open_map(4, 4, {}));
  // Converting NaN or 1e300 straight to int is undefined in C++, so these values must be caught
  // before the depth and the tile are worked out.
  for (const double bad : {std::nan(""), 1e300, -1e300}) {
    rig.hero.set_spawn({bad, bad});
    EXPECT_EQ(rig.hero.depth, 0);
    const TilePos t = foot_tile(rig.hero.position);
    EXPECT_FALSE(t.x >= 0 && t.x < 4 && t.y >= 0 && t.y < 4);
    EXPECT_FALSE(can_occupy(rig.map, "test", nullptr, rig.hero.position));
  }
}

TEST(HeroFacingTest, KeyboardWinsOverTouchAndTurnsTheHero) {
  Rig rig(open_map(10, 10, {}));
  rig.hero.set_spawn({160.0, 160.0});
  rig.hero.set_touch_vector({-3.0, 0.0});
  EXPECT_NEAR(rig.hero.touch_vector().x, -1.0, 1e-12);  // cut to length 1
  rig.step({0, 1, 1, 0});
  EXPECT_EQ(rig.hero.facing, "NE");
  // At y = 160 the feet sit on an edge and belong to row 4. The step moves him about 1.7 px up and
  // right, still in tile (5, 4), so north-east of him is (6, 3).
  EXPECT_EQ(rig.hero.target_tile(), (TilePos{6, 3}));
  rig.step(NONE);
  EXPECT_EQ(rig.hero.facing, "W");  // touch takes over once the keys are up
  // A zero vector has no facing and leaves it alone.
  rig.hero._set_facing({0.0, 0.0});
  EXPECT_EQ(rig.hero.facing, "W");
  EXPECT_EQ(rig.hero.facing_vector, (Vec2{-1.0, 0.0}));
}

// One blocking tile at (5, 5), pixels 160 to 192 both ways; the hero clips one of its corners.
TEST(HeroMoveTest, CornerSlideAroundASingleTileFromEachSide) {
  struct Case {
    const char* name;
    PixelPos start;
    HeroMoveInput in;
    PixelPos expect;
  };
  const double m = WALK_SPEED * STEP;  // 2.4 px per step
  const Case cases[] = {
      // Moving right, the box's lowest 6 rows over the tile's top: up 6, and on.
      {"right, clipping the top", {152.0, 166.0}, RIGHT, {152.0 + m, 160.0}},
      {"right, clipping the bottom", {152.0, 198.0}, RIGHT, {152.0 + m, 201.0}},
      {"left, clipping the top", {200.0, 163.0}, LEFT, {200.0 - m, 160.0}},
      {"left, clipping the bottom", {200.0, 199.0}, LEFT, {200.0 - m, 201.0}},
      {"down, clipping the left", {155.0, 159.0}, DOWN, {152.0, 159.0 + m}},
      {"down, clipping the right", {196.0, 159.0}, DOWN, {199.0, 159.0 + m}},
      {"up, clipping the left", {157.0, 202.0}, UP, {152.0, 202.0 - m}},
      {"up, clipping the right", {194.0, 202.0}, UP, {199.0, 202.0 - m}},
  };
  for (const Case& c : cases) {
    Rig rig(open_map(12, 12, {{5, 5}}));
    rig.hero.set_spawn(c.start);
    // The start itself must be free, or the test would show an escape from a wall and not a slide.
    ASSERT_TRUE(rig.hero.can_occupy(c.start)) << c.name;
    rig.step(c.in);
    EXPECT_NEAR(rig.hero.position.x, c.expect.x, 1e-9) << c.name;
    EXPECT_NEAR(rig.hero.position.y, c.expect.y, 1e-9) << c.name;
    EXPECT_EQ(rig.hero.walk_frame(), 0) << c.name;
  }
}

TEST(HeroMoveTest, NoSlideBeyondTheLargestNudgeAndNoneWhenTheFieldIsShortened) {
  // The box overlaps the tile by 11 rows: too deep to slide, the hero stays.
  Rig deep(open_map(12, 12, {{5, 5}}));
  // The box reaches row 170 and the tile starts at 160, which makes the 11 rows. Even the forward
  // part of the step is dropped.
  deep.hero.set_spawn({152.0, 171.0});
  deep.step(RIGHT);
  EXPECT_EQ(deep.hero.position, (PixelPos{152.0, 171.0}));

  // The nudge limit is a field: at 5 the six-row clip no longer slides.
  Rig limited(open_map(12, 12, {{5, 5}}));
  limited.hero.corner_slide_px = 5;
  limited.hero.set_spawn({152.0, 166.0});
  limited.step(RIGHT);
  EXPECT_EQ(limited.hero.position, (PixelPos{152.0, 166.0}));
}

TEST(HeroMoveTest, DiagonalIntoAWallGlidesAlongItWithoutSliding) {
  std::vector<TilePos> wall;
  for (int y = 0; y < 12; ++y) wall.push_back({5, y});
  Rig rig(open_map(12, 12, wall));
  rig.hero.set_spawn({152.0, 100.0});  // box's right edge at 159, the wall starts at 160
  rig.step({0, 1, 0, 1}, 10);
  EXPECT_DOUBLE_EQ(rig.hero.position.x, 152.0);
  // Each axis gets the diagonal share of the speed, 2.4 * 0.707 = 1.7 px per step, so he ends near
  // y = 117. The blocked x does not lend its share to y.
  EXPECT_NEAR(rig.hero.position.y, 100.0 + 10 * WALK_SPEED * STEP * std::sqrt(0.5), 1e-9);
  EXPECT_EQ(rig.hero.facing, "SE");
  // The depth is the y of the feet cut to a whole number, here 116.
  EXPECT_EQ(rig.hero.depth, static_cast<int>(rig.hero.position.y));
}

TEST(HeroMoveTest, WalkingSendsFootstepsOnOddFrames) {
  Rig rig(open_map(40, 10, {}));
  rig.hero.set_spawn({48.0, 150.0});
  std::vector<int> frames_at_footstep;
  // This replaces the rig's recorder, so the frame can be read at the very moment the signal is
  // sent; rig.signals stays empty here.
  rig.hero.on_signal = [&](const HeroEmit& e) {
    if (e.signal == HeroSignal::footstep_requested) frames_at_footstep.push_back(rig.hero.walk_frame());
  };
  rig.step(RIGHT, 28);  // 0.467 s
  // Frame 2 comes between these two and makes no sound.
  EXPECT_EQ(frames_at_footstep, (std::vector<int>{1, 3}));
  rig.step(NONE);
  EXPECT_EQ(rig.hero.walk_frame(), 0);

  Rig calm(open_map(40, 10, {}));
  calm.hero.reduced_motion = true;
  calm.hero.set_spawn({48.0, 150.0});
  calm.step(RIGHT, 28);
  EXPECT_EQ(calm.count(HeroSignal::footstep_requested), 0);
  EXPECT_EQ(calm.hero.walk_frame(), 0);
  // He still covers the full 28 * 2.4 = 67.2 px, to x = 115.2; reduced motion stills the legs, not
  // the walk.
  EXPECT_GT(calm.hero.position.x, 100.0);
}

TEST(HeroMoveTest, BlockedTouchPushDeniesOncePerPush) {
  std::vector<TilePos> wall;
  for (int y = 0; y < 12; ++y) wall.push_back({5, y});
  Rig rig(open_map(12, 12, wall));
  rig.hero.set_spawn({152.0, 100.0});
  rig.hero.set_touch_vector({1.0, 0.0});
  // Five blocked steps in one push give one signal. Letting go arms it again, and the counts below
  // are totals over the whole test.
  rig.step(NONE, 5);
  EXPECT_EQ(rig.count(HeroSignal::deny_requested), 1);
  rig.hero.set_touch_vector({0.0, 0.0});
  rig.step(NONE);
  rig.hero.set_touch_vector({1.0, 0.0});
  rig.step(NONE, 3);
  EXPECT_EQ(rig.count(HeroSignal::deny_requested), 2);

  // The keyboard never denies.
  rig.hero.set_touch_vector({0.0, 0.0});
  rig.step(RIGHT, 5);
  EXPECT_EQ(rig.count(HeroSignal::deny_requested), 2);
}

TEST(HeroMoveTest, LocksStopMovementButNotVerbs) {
  Rig rig(open_map(10, 10, {}));
  rig.hero.set_spawn({100.0, 100.0});
  rig.hero.input_locked = true;
  rig.step(RIGHT, 5);
  EXPECT_EQ(rig.hero.position, (PixelPos{100.0, 100.0}));
  EXPECT_EQ(rig.hero.velocity, (Vec2{}));
  // A lock also stops turning: he keeps the facing he had before the key was held.
  EXPECT_EQ(rig.hero.facing, "S");
  rig.hero.handle_verb({0, true, false, {"use"}});
  EXPECT_EQ(rig.count(HeroSignal::tool_requested), 1);
  rig.hero.input_locked = false;
  rig.hero.dialogue_locked = true;
  rig.step(RIGHT, 5);
  EXPECT_EQ(rig.hero.position, (PixelPos{100.0, 100.0}));
  rig.hero.dialogue_locked = false;
  rig.step(RIGHT);
  EXPECT_GT(rig.hero.position.x, 100.0);
}

// An event holds the wheel step, whether it is a fresh press, whether the reset key was hit, and
// the names of the matching actions. The wheel is handled without a press. Among several actions
// the hero's own order decides, not the list's: "slot_5" with "slot_1" gives slot 0. The result
// says whether the event is used up, as it is for the wheel and the menu.
TEST(HeroVerbTest, EachEventSendsAtMostOneSignalInOrder) {
  struct Case {
    HeroVerbEvent event;
    std::vector<HeroEmit> expect;
    bool consumed;
  };
  const Case cases[] = {
      {{-1, false, false, {}}, {{HeroSignal::cycle_requested, -1, ""}}, true},
      {{1, false, false, {}}, {{HeroSignal::cycle_requested, 1, ""}}, true},
      {{0, false, false, {"use"}}, {}, false},  // a repeat or a release
      {{0, true, false, {"use", "interact"}}, {{HeroSignal::tool_requested, 0, ""}}, false},
      {{0, true, false, {"interact"}}, {{HeroSignal::interact_requested, 0, ""}}, false},
      {{0, true, false, {"sniff"}}, {{HeroSignal::sniff_requested, 0, ""}}, false},
      {{0, true, false, {"bag"}}, {{HeroSignal::bag_requested, 0, ""}}, false},
      {{0, true, true, {"journal"}}, {{HeroSignal::menu_requested, 0, ""}}, true},  // R bound to the journal too
      {{0, true, true, {}}, {{HeroSignal::reset_requested, 0, ""}}, false},
      {{0, true, false, {"slot_3"}}, {{HeroSignal::slot_requested, 2, ""}}, false},
      {{0, true, false, {"slot_5", "slot_1"}}, {{HeroSignal::slot_requested, 0, ""}}, false},
      {{0, true, false, {"confirm"}}, {}, false},
  };
  for (const Case& c : cases) {
    Rig rig(open_map(4, 4, {}));
    EXPECT_EQ(rig.hero.handle_verb(c.event), c.consumed);
    EXPECT_EQ(rig.signals, c.expect);
  }
}

// Over 260 ms the wind-up ends at 91 ms (35 %) and the strike at 156 ms (60 %). The pose goes 3 px
// against the facing with a lift of 2, then 5 px along it. For "N" that gives y = 3 - 2 = 1. An
// unknown facing acts as "S". Results are rounded to whole pixels: halfway through the wind-up,
// 0.75 * -3 = -2.25 becomes -2, and 0.75 * -2 = -1.5 becomes -2.
TEST(HeroAnimationTest, SwingPoseAndIdleBob) {
  struct Case {
    double ms;
    const char* dir;
    Vec2 expect;
  };
  const Case cases[] = {
      {0, "E", {0, 0}},
      {91, "E", {-3, -2}},   // end of the wind-up: pulled back and lifted
      {156, "E", {5, 0}},    // end of the strike: reaching forward
      {260, "E", {0, 0}},
      {400, "E", {0, 0}},    // clamped to the end
      {91, "N", {0, 1}},     // pulled back downward and lifted
      {91, "NE", {-3, 1}},   // the diagonal's vector is not shortened
      {156, "bogus", {0, 5}},
      {45.5, "E", {-2, -2}},  // half the wind-up, eased: 0.75 of the way
  };
  for (const Case& c : cases) {
    EXPECT_EQ(swing_pose(c.ms, 260, c.dir), c.expect) << c.ms << " " << c.dir;
  }
  // One bob lasts 1400 ms, with its two extremes at a quarter and three quarters.
  EXPECT_EQ(idle_bob_y(0), 0);
  EXPECT_EQ(idle_bob_y(350), 2);
  EXPECT_EQ(idle_bob_y(1050), -2);
  EXPECT_EQ(idle_bob_y(1400), 0);
}

TEST(HeroAnimationTest, LockedSwingReportsContactThenFinishAtItsTimes) {
  Rig rig(open_map(10, 10, {}));
  rig.hero.set_spawn({100.0, 100.0});
  ASSERT_TRUE(rig.hero.play_tool_animation("swing", true));
  EXPECT_EQ(rig.hero.art_name(), "char.player.S.swing.0.png");

  std::vector<int> frames;
  int contact_step = 0;
  int finish_step = 0;
  // The cap of 20 steps ends the loop even if the finish does not arrive; finish_step then stays 0
  // and the check below fails.
  for (int step = 1; step <= 20 && finish_step == 0; ++step) {
    // The key is held throughout, so a standing hero proves the lock and not a lack of input.
    rig.step(RIGHT);
    frames.push_back(rig.hero.tool_animation_state().frame);
    for (const auto& e : rig.signals) {
      if (e.signal == HeroSignal::tool_animation_contact && contact_step == 0) contact_step = step;
      if (e.signal == HeroSignal::tool_animation_finished) finish_step = step;
    }
    if (finish_step == 0) {
      EXPECT_EQ(rig.hero.position, (PixelPos{100.0, 100.0})) << step;
    }
  }
  // Seven steps make 116.7 ms, just short of contact.
  EXPECT_EQ(contact_step, 8);   // the first step at or after 117 ms
  EXPECT_EQ(finish_step, 16);   // the step that reaches 260 ms
  // The picture changes at the pose's own limits: step 6 is at 100 ms, past 91, and step 10 at
  // 166.7 ms, past 156. Once finished, the frame is -1.
  EXPECT_EQ(frames, (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, -1}));
  EXPECT_EQ(rig.signals, (std::vector<HeroEmit>{{HeroSignal::tool_animation_contact, 0, "swing"},
                                                {HeroSignal::tool_animation_finished, 0, "swing"}}));
  EXPECT_FALSE(rig.hero.tool_animation_state().active);
  EXPECT_EQ(rig.hero.render_offset(), (Vec2{}));
  EXPECT_EQ(rig.hero.art_name(), "char.player.S.0.png");
  rig.step(RIGHT);
  EXPECT_GT(rig.hero.position.x, 100.0);  // movement resumes
}

TEST(HeroAnimationTest, OneLongStepSendsContactAndFinishTogether) {
  Rig rig(open_map(10, 10, {}));
  rig.hero.set_spawn({100.0, 100.0});
  rig.hero.facing = "E";
  ASSERT_TRUE(rig.hero.play_tool_animation("pour"));
  // 500 ms passes both contact and end in one call. Contact must still come first, since a tool
  // that acts at contact would otherwise do nothing on a slow frame.
  rig.step(NONE, 1, 0.5);
  EXPECT_EQ(rig.signals, (std::vector<HeroEmit>{{HeroSignal::tool_animation_contact, 0, "pour"},
                                                {HeroSignal::tool_animation_finished, 0, "pour"}}));
}

TEST(HeroAnimationTest, RefusedStartsChangeNothing) {
  Rig rig(open_map(10, 10, {}));
  EXPECT_FALSE(rig.hero.play_tool_animation("chop"));
  EXPECT_FALSE(rig.hero.play_tool_animation("pour"));  // no "char.player.S.pour.0.png"
  // The swing has its "S" picture, so reduced motion alone is the reason for this refusal.
  rig.hero.reduced_motion = true;
  EXPECT_FALSE(rig.hero.play_tool_animation("swing"));
  EXPECT_FALSE(rig.hero.tool_animation_state().active);
  EXPECT_EQ(rig.hero.tool_animation_state().frame, -1);
  rig.hero.reduced_motion = false;
  rig.hero.art_exists = nullptr;  // no art lookup at all: nothing can play
  EXPECT_FALSE(rig.hero.play_tool_animation("swing"));
}

// Starting a new animation drops the old one silently. The swing is cut off before its contact at
// 117 ms, so neither of its signals may appear, and the pour counts its time from zero.
TEST(HeroAnimationTest, RestartReportsOnlyTheNewAnimation) {
  Rig rig(open_map(10, 10, {}));
  rig.hero.facing = "E";
  ASSERT_TRUE(rig.hero.play_tool_animation("swing"));
  rig.step(NONE, 6);  // 100 ms, no contact yet
  ASSERT_TRUE(rig.hero.play_tool_animation("pour", true));
  EXPECT_EQ(rig.hero.tool_animation_state().elapsed_ms, 0.0);
  rig.step(NONE, 16);
  EXPECT_EQ(rig.signals, (std::vector<HeroEmit>{{HeroSignal::tool_animation_contact, 0, "pour"},
                                                {HeroSignal::tool_animation_finished, 0, "pour"}}));
}

// Ending early still sends the contact that was due, then the finish, so a tool that waits for
// contact does its work. At 50 ms the swing had sent neither.
TEST(HeroAnimationTest, ReducedMotionEndsARunningSwingAtOnce) {
  Rig rig(open_map(10, 10, {}));
  ASSERT_TRUE(rig.hero.play_tool_animation("swing"));
  rig.step(NONE, 3);  // 50 ms
  EXPECT_EQ(rig.hero.tool_animation_state().elapsed_ms, 50.0);
  const unsigned version = rig.hero.sprite_version();
  rig.hero.reduced_motion = true;
  rig.step(NONE);
  EXPECT_EQ(rig.signals, (std::vector<HeroEmit>{{HeroSignal::tool_animation_contact, 0, "swing"},
                                                {HeroSignal::tool_animation_finished, 0, "swing"}}));
  EXPECT_EQ(rig.hero.art_name(), "char.player.S.0.png");
  // The version has to grow when the picture changes back, even though no animation step led
  // there.
  EXPECT_GT(rig.hero.sprite_version(), version);
  EXPECT_EQ(rig.hero.render_offset(), (Vec2{}));
  // No idle bob under reduced motion either.
  rig.hero.physics_step(NONE, STEP, 350.0);
  EXPECT_EQ(rig.hero.render_offset(), (Vec2{}));
}

TEST(HeroAnimationTest, IdleBobOnlyWhileStandingStill) {
  Rig rig(open_map(10, 10, {}));
  rig.hero.set_spawn({100.0, 100.0});
  // At 350 ms the bob is at its peak of 2 px, so a missing bob would show. The walking step below
  // uses the same clock value, leaving movement as the one difference.
  rig.hero.physics_step(NONE, STEP, 350.0);
  EXPECT_EQ(rig.hero.render_offset(), (Vec2{0.0, 2.0}));
  rig.hero.physics_step(RIGHT, STEP, 350.0);
  EXPECT_EQ(rig.hero.render_offset(), (Vec2{}));
}

}  // namespace
}  // namespace loamridge
