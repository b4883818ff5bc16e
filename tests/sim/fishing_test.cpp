/*
 * Takes fishing through its phases: a cast spends energy and draws a bite time, waiting leads to
 * the bite, the hook picks a fish and opens the minigame, and a caught fish is resolved into an
 * item, xp and a collection entry. The whole state sits in record()["run"]["fishing"], so tests
 * can jump into a phase by writing that record directly. The hook seeds a separate generator state
 * for the fish's movement, which keeps the minigame repeatable and leaves game->rng alone. Many
 * expected numbers are exact doubles, so even the order of the arithmetic matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "mine_fixture.hpp"
#include "sim/fishing.hpp"
#include "sim/game_event.hpp"

namespace loamridge {
namespace {

using testing::find_state;
using Types = std::vector<std::string>;

// The rows built here live in the creek in spring, so the pool varies with the weather and the
// list alone.
Json fish(const char* id, double difficulty, const char* behavior, std::int64_t xp = 10, bool rain_only = false) {
  return {{"id", id}, {"water", "creek"}, {"seasons", {"spring"}}, {"rainOnly", rain_only},
          {"difficulty", difficulty}, {"behavior", behavior}, {"xpBase", xp}};
}

// Replaces the fish and skill tables with small ones whose results can be worked out by hand. The
// quality chances are zero, so a catch rises above normal through a perk, a perfect run or a test
// that raises goldBase. The four milestones sit at levels 1, 2, 5 and 10, which lets level()
// switch them on one after another.
struct FishingTest : testing::SimFixture {
  void SetUp() override {
    db.data["fish"] = {{"fish", Json::array({fish("minnow", 10, "smooth", 7), fish("edge", 50.9, "floater"),
                                             fish("pike", 51, "dart", 28), fish("rain_eel", 30, "sinker", 12, true)})},
                       {"constants", {{"castEnergy", 8}}}};
    // The sardine bites in summer at the pier, which leaves the pier known but empty in spring.
    db.data["fish"]["fish"].push_back({{"id", "sardine"}, {"water", "pier"}, {"seasons", {"summer"}}, {"difficulty", 15}});
    db.data["skills"] = {{"thresholds", {100, 380, 770, 1300, 2150, 3300, 4800, 6900, 10000, 15000}},
                         {"passives", {{"quality", {{"goldBase", 0.0}, {"goldPerLevel", 0.0}, {"silverBase", 0.0},
                                                    {"silverPerLevel", 0.0}, {"silverCap", 0.6}}}}},
                         {"milestones", {{"fishing", Json::array({{{"level", 1}, {"type", "castEnergy"}, {"value", 7.8}},
                                                                  {{"level", 2}, {"type", "hardFishUnlock"}, {"value", true}},
                                                                  {{"level", 5}, {"type", "rareFishWeightMult"}, {"value", 1.5}},
                                                                  {{"level", 10}, {"type", "catchesMinSilver"}, {"value", true}}})}}}};
    start();
    clear_bag();
    game->add_item({{"id", "bamboo_rod"}, {"qty", 1}});
  }
  // The table repeats the thresholds above with a 0 in front, so index l is the least xp for level
  // l. It must stay in step with them, and l must lie in 0..10, since the index is not checked.
  void level(std::int64_t l) {
    static const std::int64_t xp[] = {0, 100, 380, 770, 1300, 2150, 3300, 4800, 6900, 10000, 15000};
    record()["skills"]["fishing"]["xp"] = xp[l];
  }
  Json& session() { return record()["run"]["fishing"]; }
  // Enters the bite phase directly, without a cast, so no energy is spent and the generator does
  // not move before the hook.
  void bite() { session() = {{"phase", "bite"}, {"water", "creek"}, {"bite_ms", 2000.0}, {"waited_ms", 2000.0}}; }
  // A complete hooked record. The zone spans 0.3 to 0.7 with the fish in its middle, and the
  // target equals the position, so the fish rests until a retarget. The timer of 0 forces that
  // retarget on the first step; tests that need a still fish set it to 1e9.
  static Json minigame(const char* behavior, std::uint32_t state, double pos = 0.5) {
    return {{"phase", "minigame"}, {"water", "creek"}, {"bite_ms", 2000.0}, {"waited_ms", 2000.0}, {"fish_id", "minnow"},
            {"difficulty", 10},    {"behavior", behavior}, {"fill_ms", 4000.0}, {"drain_ms", 6000.0}, {"zone_size", 0.4},
            {"zone_pos", 0.3},     {"zone_vel", 0.0},  {"fish_pos", pos},   {"fish_target", pos}, {"fish_timer", 0.0},
            {"fish_mode", "smooth"}, {"meter", 0.3},   {"perfect", true},  {"done", nullptr},   {"rng_state", state}};
  }
};

TEST_F(FishingTest, ZoneSizesPoolsAndCosts) {
  struct Case {
    const char* weather;
    std::int64_t lvl;
    double size;
  };
  // Starting from 0.4, rain adds 0.08 and snow takes 0.04. Ten levels add another 0.2 after the
  // weather: 0.48 + 0.2 = 0.68, where scaling the levels by the rain as well would give 0.72.
  for (const Case c : {Case{"sunny", 0, 0.4}, Case{"rain", 0, 0.48}, Case{"snow", 0, 0.36}, Case{"rain", 10, 0.68}}) {
    record()["weather"] = c.weather;
    level(c.lvl);
    EXPECT_NEAR(Fishing::green_zone_size(record(), db), c.size, 1e-12) << c.weather << c.lvl;
  }
  // Absurd bases show the limits: the zone stays between 0.15 and 1.0 of the bar.
  db.data["fish"]["constants"]["greenZoneBase"] = 3.0;
  EXPECT_EQ(Fishing::green_zone_size(record(), db), 1.0);
  db.data["fish"]["constants"]["greenZoneBase"] = -3.0;
  EXPECT_EQ(Fishing::green_zone_size(record(), db), 0.15);

  record()["weather"] = "sunny";
  // The fourth creek fish is the rain_eel, which joins the pool in rain alone.
  EXPECT_EQ(Fishing::fish_pool(record(), db, "creek").size(), 3u);
  record()["weather"] = "rain";
  EXPECT_EQ(Fishing::fish_pool(record(), db, "creek").size(), 4u);
  EXPECT_TRUE(Fishing::fish_pool(record(), db, "pier").empty());

  level(0);
  EXPECT_EQ(Fishing::cast_energy_cost(record(), db), 8);
  level(1);
  EXPECT_EQ(Fishing::cast_energy_cost(record(), db), 7);  // the fraction dropped
}

TEST_F(FishingTest, CastRefusalsEnergyAndTheBiteWait) {
  EXPECT_EQ(Fishing::start_cast(*game, "pier").error(), "no_fish");
  record()["energy"] = 0.0;
  EXPECT_EQ(Fishing::start_cast(*game, "creek").error(), "exhausted");
  // Any energy above 0 is enough to cast, even when the cast costs more: 5 - 8 leaves -3.
  record()["energy"] = 5.0;
  const Rng before = game->rng;
  const ActionResult r = Fishing::start_cast(*game, "creek");
  ASSERT_TRUE(r.ok());
  // Spending past 0 reports the crossing first; the cast goes ahead.
  EXPECT_EQ(types(r.events()), (Types{"exhausted", "cast"}));
  EXPECT_EQ(r.events()[1], (Json{{"type", "cast"}, {"water", "creek"}, {"energy", 8}}));
  EXPECT_DOUBLE_EQ(record()["energy"].get<double>(), -3.0);
  Rng replay = before;
  // The wait is 2 to 6 seconds from a single draw, stored in milliseconds.
  EXPECT_DOUBLE_EQ(session()["bite_ms"].get<double>(), (2.0 + replay.next_float() * 4.0) * 1000.0);
  EXPECT_EQ(game->rng, replay);
  EXPECT_EQ(Fishing::start_cast(*game, "creek").error(), "already_fishing");
  // Without ending the session, the next cast would be refused as already_fishing and the missing
  // rod would not be reached.
  Fishing::end_fishing(record());
  record()["energy"] = 50.0;
  clear_bag();
  EXPECT_EQ(Fishing::start_cast(*game, "creek").error(), "no_rod");

  // Every wait lies in [2, 6) seconds.
  game->add_item({{"id", "bamboo_rod"}, {"qty", 1}});
  for (int i = 0; i < 200; ++i) {
    record()["energy"] = 50.0;
    ASSERT_TRUE(Fishing::start_cast(*game, "creek").ok());
    const double ms = session()["bite_ms"].get<double>();
    EXPECT_GE(ms, 2000.0);
    EXPECT_LT(ms, 6000.0);
    Fishing::end_fishing(record());
  }

  // Waiting: the bite comes once the waited time reaches the bite time, and lasts.
  session() = {{"phase", "wait"}, {"water", "creek"}, {"bite_ms", 250.0}, {"waited_ms", 0.0}};
  EXPECT_FALSE(Fishing::step_wait(session(), 100));
  EXPECT_FALSE(Fishing::step_wait(session(), 100));
  EXPECT_TRUE(Fishing::step_wait(session(), 50));
  EXPECT_EQ(session()["phase"], "bite");
  EXPECT_TRUE(Fishing::step_wait(session(), 100));
  EXPECT_DOUBLE_EQ(session()["waited_ms"].get<double>(), 250.0);
  // A null record stands for no session: stepping it answers false.
  Json none;
  EXPECT_FALSE(Fishing::step_wait(none, 100));
}

TEST_F(FishingTest, HookWeightsAndTheFishGeneratorSeed) {
  EXPECT_EQ(Fishing::hook_fish(*game).error(), "no_bite");
  // Pool: minnow 1, edge 1 (50.9 is 50 as a whole number: not hard), pike 0.25.
  const auto hook_with = [&](double lo, double hi) {
    const std::uint32_t state = find_state([&](Rng& r) {
      const double f = r.next_float();
      return f >= lo && f < hi;
    });
    bite();
    game->rng.set_state(state);
    const ActionResult r = Fishing::hook_fish(*game);
    EXPECT_TRUE(r.ok()) << r.error();
    Rng replay(state);
    replay.next_float();
    EXPECT_EQ(session()["rng_state"], static_cast<std::int64_t>(std::floor(replay.next_float() * 4294967296.0)));
    EXPECT_EQ(game->rng, replay);
    return session()["fish_id"].get<std::string>();
  };
  // The weights add up to 2.25, and the pike owns the part from 2 upward, so a draw of at least 2
  // / 2.25 picks it. A draw of 0.7 gives 1.575, inside the edge's part from 1 to 2.
  EXPECT_EQ(hook_with(2.0 / 2.25, 1.0), "pike");
  EXPECT_EQ(hook_with(0.7, 2.0 / 2.25), "edge");
  level(2);  // unlocked: all weigh 1
  // With a total of 3, the same draw of 0.7 now gives 2.1 and lands on the pike.
  EXPECT_EQ(hook_with(0.7, 2.0 / 2.25), "pike");
  level(5);  // and the rare factor on the hard fish only: 1, 1, 1.5
  // The total is 3.5: 0.58 gives 2.03, just inside the pike's part, while 0.3 to 0.56 gives 1.05
  // to 1.96, which is the edge.
  EXPECT_EQ(hook_with(0.58, 0.6), "pike");
  EXPECT_EQ(hook_with(0.3, 0.56), "edge");

  EXPECT_EQ(session()["phase"], "minigame");
  EXPECT_EQ(session()["zone_pos"], (1.0 - session()["zone_size"].get<double>()) / 2.0);
  EXPECT_EQ(session()["meter"], 0.3);
  EXPECT_TRUE(session()["done"].is_null());
  // The drain by difficulty: 6000 at 0, the 0.4 floor from 90 on.
  struct Drain {
    double difficulty, ms;
  };
  // Up to 90 the values follow 6000 * (1 - difficulty / 150), so 75 halves the time. At 140 that
  // would leave 400 ms, and the floor of 0.4 holds it at 2400.
  for (const Drain d : {Drain{0, 6000}, Drain{75, 3000}, Drain{90, 2400}, Drain{140, 2400}}) {
    db.data["fish"]["fish"] = Json::array({fish("only", d.difficulty, "smooth")});
    bite();
    ASSERT_TRUE(Fishing::hook_fish(*game).ok());
    EXPECT_NEAR(session()["drain_ms"].get<double>(), d.ms, 1e-9) << d.difficulty;
  }
  // The season turned: nothing bites and nothing is drawn.
  record()["season"] = "winter";
  bite();
  const Rng before = game->rng;
  EXPECT_EQ(Fishing::hook_fish(*game).error(), "no_fish");
  EXPECT_EQ(game->rng, before);
}

TEST_F(FishingTest, RetargetsFromFixedStates) {
  struct Case {
    const char* behavior;
    std::uint32_t state;
    double pos;
    double target;
    double timer;
    std::uint32_t after;
    const char* mode;
  };
  // The last three columns are the timer, the generator state and the mode after one retarget, so
  // an extra or missing draw shows up in the state. Darts move relative to the fish: state 7
  // shifts it down by about 0.405 from both 0.5 and 0.9, and a target past the end is clamped to
  // 1.0. Sinker and floater mirror each other around 0.5. The unknown "eel" behaves as smooth, and
  // fish_mode changes for mixed alone.
  const Case cases[] = {
      {"smooth", 12345, 0.5, 0.97972826776094735, 1352.6428985595703, 3663143971u, "smooth"},
      {"dart", 7, 0.5, 0.094732861081138209, 759.83935842290521, 1199730150u, "smooth"},
      {"dart", 7, 0.9, 0.49473286108113823, 759.83935842290521, 1199730150u, "smooth"},
      {"dart", 1, 0.05, 0.7321832732646727, 562.07669758237898, 1199730144u, "smooth"},
      {"dart", 12345, 0.5, 1.0, 543.0503854714334, 1199742488u, "smooth"},
      {"mixed", 7, 0.5, 0.90526713891886179, 637.57263051345944, 3031295963u, "dart"},
      {"mixed", 5, 0.5, 0.68977491091936827, 1241.2966531515121, 1199730148u, "smooth"},
      {"sinker", 777, 0.5, 0.47111574436977599, 1004.0978154540062, 3663132403u, "smooth"},
      {"floater", 777, 0.5, 0.52888425563022401, 1004.0978154540062, 3663132403u, "smooth"},
      {"eel", 12345, 0.5, 0.97972826776094735, 1352.6428985595703, 3663143971u, "smooth"},
  };
  for (const Case& c : cases) {
    Json s = minigame(c.behavior, c.state, c.pos);
    // The hook leaves the timer at 0, so the first step retargets; a frame of 0 moves nothing.
    Fishing::step_minigame(s, false, 0.0);
    EXPECT_DOUBLE_EQ(s["fish_target"].get<double>(), c.target) << c.behavior << c.state;
    EXPECT_DOUBLE_EQ(s["fish_timer"].get<double>(), c.timer) << c.behavior << c.state;
    EXPECT_EQ(s["rng_state"], c.after) << c.behavior << c.state;
    EXPECT_EQ(s["fish_mode"], c.mode) << c.behavior << c.state;
  }
  // The shared generator is not touched by the minigame.
  const Rng before = game->rng;
  Json s = minigame("mixed", 99);
  for (int i = 0; i < 50; ++i) Fishing::step_minigame(s, i % 3 == 0, 100);
  EXPECT_EQ(game->rng, before);
}

TEST_F(FishingTest, ZoneMotionAndEdges) {
  // Holding from rest: top speed after about 122 ms; the zone stops dead at the top.
  Json s = minigame("smooth", 1);
  // Far beyond the length of the run, so the fish does not retarget and the generator stays out of
  // the result.
  s["fish_timer"] = 1e9;
  Fishing::step_minigame(s, true, 100);
  EXPECT_NEAR(s["zone_vel"].get<double>(), 0.00045, 1e-15);
  // Another 100 ms at the same acceleration would give 0.0009, so the speed is cut to the maximum.
  Fishing::step_minigame(s, true, 100);
  EXPECT_EQ(s["zone_vel"], Fishing::ZONE_MAX_VELOCITY);
  for (int i = 0; i < 20; ++i) Fishing::step_minigame(s, true, 100);
  // The zone's position is its lower edge, so a zone of 0.4 can rise no further than 0.6. Its
  // speed must drop to 0 there, or letting go would first have to use up the leftover upward
  // speed.
  EXPECT_DOUBLE_EQ(s["zone_pos"].get<double>(), 0.6);
  EXPECT_EQ(s["zone_vel"], 0.0);
  // A zone of 1.0 cannot move.
  Json full = minigame("smooth", 1);
  full["zone_size"] = 1.0;
  full["zone_pos"] = 0.0;
  Fishing::step_minigame(full, true, 100);
  EXPECT_EQ(full["zone_pos"], 0.0);

  // Both edges of the zone count as inside.
  for (const double edge : {0.0, 0.4}) {
    Json e = minigame("smooth", 1, edge);
    e["zone_pos"] = 0.0;
    e["fish_timer"] = 1e9;
    EXPECT_EQ(Fishing::step_minigame(e, false, 100)["in_zone"], true) << edge;
  }
}

TEST_F(FishingTest, CaughtAndEscapedRunsIn100msFrames) {
  Json s = minigame("smooth", 3);
  s["zone_size"] = 1.0;
  s["zone_pos"] = 0.0;
  int frames = 0;
  Json answer;
  // The limit of 100 frames keeps a run that never finishes from hanging the test; the frame count
  // below then fails instead.
  while (frames < 100) {
    ++frames;
    answer = Fishing::step_minigame(s, false, 100);
    if (!answer["done"].is_null()) break;
  }
  // 0.7 x fill_ms = 2.8 s: the 28th frame, in doubles as in real arithmetic.
  EXPECT_EQ(frames, 28);
  EXPECT_NEAR(frames * 100.0, 2800.0, 100.0);
  EXPECT_EQ(answer["done"], "caught");
  EXPECT_EQ(answer["perfect"], true);
  // Done: later steps change nothing.
  const Json held = s;
  Fishing::step_minigame(s, true, 100);
  EXPECT_EQ(s, held);

  // The fish sits at 1.0 and the zone covers 0 to 0.15, so each frame drains the meter and the run
  // stops being perfect.
  Json e = minigame("smooth", 3, 1.0);
  e["zone_size"] = 0.15;
  e["zone_pos"] = 0.0;
  e["fish_timer"] = 1e9;
  frames = 0;
  while (frames < 100) {
    ++frames;
    answer = Fishing::step_minigame(e, false, 100);
    if (!answer["done"].is_null()) break;
  }
  // 0.3 x drain_ms = 1.8 s in real arithmetic; in doubles the 18 steps of 1/60 leave a
  // sliver above 0, so the meter empties on the 19th frame.
  EXPECT_NEAR(frames * 100.0, 1800.0, 100.0);
  EXPECT_EQ(frames, 19);
  EXPECT_EQ(answer["done"], "escaped");
  EXPECT_EQ(answer["perfect"], false);

  // Two equal records step identically.
  Json a = minigame("mixed", 4242);
  Json b = a;
  for (int i = 0; i < 80; ++i) {
    EXPECT_EQ(Fishing::step_minigame(a, i % 7 < 3, 100), Fishing::step_minigame(b, i % 7 < 3, 100));
  }
  EXPECT_EQ(a, b);
}

TEST_F(FishingTest, LandingTheCatch) {
  // Refused in turn with no session, with a run still going and with an escaped fish; a run marked
  // caught is what the call accepts.
  EXPECT_EQ(Fishing::resolve_catch(*game).error(), "no_catch");
  session() = minigame("smooth", 1);
  EXPECT_EQ(Fishing::resolve_catch(*game).error(), "no_catch");
  session()["done"] = "escaped";
  EXPECT_EQ(Fishing::resolve_catch(*game).error(), "no_catch");

  struct Case {
    double gold_base;
    bool perfect;
    std::int64_t lvl;
    const char* quality;
    std::int64_t xp;
  };
  // A perfect run lifts normal to silver but does not pull gold down, and it pays half as much xp
  // again: 7 * 1.5 = 10.5, given as 11. Level 10 also guarantees silver, without any extra xp.
  const Case cases[] = {{0.0, false, 0, "normal", 7}, {0.0, true, 0, "silver", 11}, {1.0, true, 0, "gold", 11},
                        {0.0, false, 10, "silver", 7}, {1.0, false, 0, "gold", 7}};
  for (const Case& c : cases) {
    db.data["skills"]["passives"]["quality"]["goldBase"] = c.gold_base;
    level(c.lvl);
    session() = minigame("smooth", 1);
    session()["done"] = "caught";
    session()["perfect"] = c.perfect;
    // Measured as a difference, because level() rewrites the xp total for each case.
    const std::int64_t xp_before = record()["skills"]["fishing"]["xp"].get<std::int64_t>();
    const ActionResult r = Fishing::resolve_catch(*game);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r["quality"], c.quality);
    EXPECT_EQ(r["xp"], c.xp);
    EXPECT_EQ(r["queued"], false);
    EXPECT_EQ(r.events()[0], (Json{{"type", "catch"}, {"fish", "minnow"}, {"quality", c.quality}, {"perfect", c.perfect}}));
    EXPECT_EQ(record()["skills"]["fishing"]["xp"].get<std::int64_t>() - xp_before, c.xp);
    EXPECT_TRUE(session().is_null());
  }
  EXPECT_EQ(record()["collections"]["fish"]["minnow"], 5);

  // With a full bag the catch is still resolved, and the fish waits in pending_rewards instead of
  // being lost.
  fill_bag(12);
  session() = minigame("smooth", 1);
  session()["done"] = "caught";
  const ActionResult r = Fishing::resolve_catch(*game);
  EXPECT_EQ(r["queued"], true);
  EXPECT_EQ(record()["pending_rewards"][0]["id"], "minnow");
}

}  // namespace
}  // namespace loamridge
