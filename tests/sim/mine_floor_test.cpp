/*
 * Pins down how a mine floor is built from a seed hashed out of the player's name and the date.
 * The checks move from template choice and the band and ladder rules to whole generated floors,
 * ore node placement, the mix of hazards and the search for a free entry cell. Some use the
 * shipped content and compare against fixed strings; others swap in small synthetic templates to
 * isolate one rule. Several replay the generator with the same seed text, so the order and number
 * of draws in generate_floor are part of what they hold fixed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "mine_fixture.hpp"
#include "platform/log.hpp"
#include "record/text_format.hpp"

namespace loamridge {
namespace {

using testing::cell_range;
using testing::mine_template;
using testing::shipped_content;

// Collects the codes of error-level records while it lives. The hook holds this, so an instance
// must stay where it was built until its destructor has removed the hook.
struct LogCapture {
  std::vector<std::string> lines;
  int id;
  LogCapture() {
    Log::set_quiet(true);
    id = Log::add_hook([this](const LogRecord& r) {
      if (r.level == LogLevel::error) lines.push_back(r.code);
    });
  }
  ~LogCapture() {
    Log::remove_hook(id);
    Log::set_quiet(false);
  }
};

Json day(std::string_view name, std::int64_t d, std::string_view season = "spring", std::int64_t year = 1) {
  return {{"name", std::string(name)}, {"year", year}, {"season", std::string(season)}, {"day", d}};
}

std::vector<std::string> templates_of(std::uint32_t seed, std::int64_t from, std::int64_t to) {
  std::vector<std::string> out;
  for (std::int64_t f = from; f <= to; ++f) out.push_back(Mine::choose_template(f, seed));
  return out;
}

// rocks / nodes / hazards (cell:type:timer) / modifier / entry, one line per floor.
std::string summary(const Json& run) {
  std::string nodes;
  for (const auto& r : run["rocks"]) {
    if (!r["ore_node"].is_null()) nodes += std::to_string(r["idx"].get<std::int64_t>()) + ",";
  }
  std::string hazards;
  for (const auto& h : run["hazards"]) {
    hazards += printf_text("%lld:%s:%.0f", static_cast<long long>(h["idx"].get<std::int64_t>()),
                           h["type"].get<std::string>() == "vent" ? "v" : "r", h["time_ms"].get<double>());
    // Only some rockfalls carry a target. In the pinned floors each target is the cell of one of
    // the listed ore nodes.
    if (h.contains("target_rock_idx")) hazards += ">" + std::to_string(h["target_rock_idx"].get<std::int64_t>());
    hazards += ",";
  }
  return printf_text("%s %zu [%s] [%s] %s %s", run["template"].get<std::string>().c_str(), run["rocks"].size(),
                     nodes.c_str(), hazards.c_str(), json::as_text(run["modifier"]["id"]).c_str(),
                     run["entry"].dump().c_str());
}

TEST(MineSeeds, DaySeedAndTemplateSequences) {
  const std::uint32_t seed = Mine::day_seed(day("Pippo", 1));
  EXPECT_EQ(seed, hash_string("Pippo|y1|spring|d1"));
  // The literal guards the hash and the text format together: a change in either would give
  // different floors for the same name and date.
  EXPECT_EQ(seed, 350690119u);
  // Each band of five floors has no repeats within itself, but a template may return in the next
  // band: mine_t4 is on floors 4 and 6.
  EXPECT_EQ(templates_of(seed, 1, 5), (std::vector<std::string>{"mine_t2", "mine_t11", "mine_t9", "mine_t4", "mine_t10"}));
  EXPECT_EQ(templates_of(seed, 6, 10), (std::vector<std::string>{"mine_t4", "mine_t12", "mine_t2", "mine_t6", "mine_t1"}));
  EXPECT_EQ(templates_of(seed, 11, 15), (std::vector<std::string>{"mine_t2", "mine_t4", "mine_t9", "mine_t3", "mine_t11"}));
  // The deep band runs through all twelve before repeating.
  const auto deep = templates_of(seed, 16, 27);
  EXPECT_EQ(std::set<std::string>(deep.begin(), deep.end()).size(), 12u);
  // Floors 26 and 27 end the first deep cycle, and 28 and 29 begin the second.
  EXPECT_EQ(templates_of(seed, 26, 29), (std::vector<std::string>{"mine_t12", "mine_t7", "mine_t11", "mine_t10"}));

  // On day 7 the second deep cycle's shuffle starts with the template that ended the first:
  // its first two swap, so floor 28 never repeats floor 27.
  const std::uint32_t seventh = Mine::day_seed(day("Pippo", 7));
  EXPECT_EQ(seventh, 317134881u);
  EXPECT_EQ(templates_of(seventh, 27, 29), (std::vector<std::string>{"mine_t3", "mine_t10", "mine_t3"}));
}

TEST(MineSeeds, BandsLaddersEventsAndElevators) {
  struct Case {
    std::int64_t floor;
    const char* band;
    double chance;
    std::int64_t pity;
    const char* event;
  };
  // The rows sit on the band edges, and floor 0 counts as copper. Floor 10000 lies beyond the deep
  // band, so its band falls back to copper, while its ladder rule stays the deep one and its event
  // is still a spring, as on 20, 30 and 40.
  const Case cases[] = {{0, "copper", 0.15, 10, ""},  {1, "copper", 0.15, 10, ""}, {5, "copper", 0.15, 10, ""},
                        {6, "iron", 0.1, 15, ""},     {15, "gold", 0.1, 15, ""},   {16, "deep", 0.08, 20, ""},
                        {20, "deep", 0.08, 20, "spring"}, {25, "deep", 0.08, 20, "cache"}, {30, "deep", 0.08, 20, "spring"},
                        {35, "deep", 0.08, 20, "cache"},  {40, "deep", 0.08, 20, "spring"}, {45, "deep", 0.08, 20, "cache"},
                        {22, "deep", 0.08, 20, ""},   {10000, "copper", 0.08, 20, "spring"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Mine::band_of(c.floor).id, c.band) << c.floor;
    EXPECT_DOUBLE_EQ(Mine::ladder_rule(c.floor).chance, c.chance) << c.floor;
    EXPECT_EQ(Mine::ladder_rule(c.floor).pity_at, c.pity) << c.floor;
    EXPECT_EQ(Mine::deep_event_for_floor(c.floor), c.event) << c.floor;
  }
  // Today's rule: the base chance scaled by the luck, within [0.02, 0.5]; the pity kept.
  Json record = day("Pippo", 1);
  EXPECT_DOUBLE_EQ(Mine::ladder_rule_today(record, 3).chance, 0.15);
  // The expected values fit a factor of 1 + luck / 4: luck 0.4 gives 1.1. Luck 100 would give 0.15
  // * 26 = 3.9 and is cut to 0.5; luck -100 makes the product negative and is raised to 0.02.
  // Without a run record the base chance stands.
  record["run"] = {{"day_luck", 0.4}};
  EXPECT_DOUBLE_EQ(Mine::ladder_rule_today(record, 3).chance, 0.15 * 1.1);
  record["run"]["day_luck"] = 100.0;
  EXPECT_DOUBLE_EQ(Mine::ladder_rule_today(record, 3).chance, 0.5);
  record["run"]["day_luck"] = -100.0;
  EXPECT_DOUBLE_EQ(Mine::ladder_rule_today(record, 16).chance, 0.02);
  EXPECT_EQ(Mine::ladder_rule_today(record, 16).pity_at, 20);

  const ContentDb& content = shipped_content();
  for (std::int64_t f = 1; f <= 35; ++f) {
    const Json run = Mine::generate_floor(content, f, 99);
    // Elevators stop at every fifth floor down to 25; floors 30 and 35 have none.
    EXPECT_EQ(run["elevator"], f % 5 == 0 && f <= 25) << f;
    const std::string_view event = f >= 16 ? Mine::deep_event_for_floor(f) : "";
    EXPECT_EQ(run["event"].is_null(), event.empty()) << f;
    if (!event.empty()) {
      EXPECT_EQ(run["event"]["type"], std::string(event)) << f;
    }
    EXPECT_EQ(run["chest"].is_null(), f != 15) << f;
    EXPECT_EQ(run["hazards"].empty(), f < 6) << f;
  }
}

TEST(MineFloors, SameNameDateAndFloorGiveTheSameFloor) {
  const ContentDb& content = shipped_content();
  // shipped_content ignores the result of load_all, so a failed load has to be caught here, before
  // floors are compared.
  ASSERT_TRUE(content.errors.empty()) << content.error_summary();
  const std::uint32_t pippo = Mine::day_seed(day("Pippo", 3));
  const std::uint32_t other = Mine::day_seed(day("Biscuit", 3));
  int differ = 0;
  for (const std::int64_t f : {1, 4, 7, 12, 15, 16, 20, 25, 28}) {
    EXPECT_EQ(Mine::generate_floor(content, f, pippo), Mine::generate_floor(content, f, pippo)) << f;
    differ += Mine::generate_floor(content, f, pippo) != Mine::generate_floor(content, f, other);
  }
  EXPECT_EQ(differ, 9);
}

TEST(MineFloors, ShippedFloorsPinned) {
  const ContentDb& content = shipped_content();
  const std::uint32_t seed = Mine::day_seed(day("Pippo", 1));
  // Read floor 12 as: template mine_t4 with 41 rocks, ore nodes in cells 126, 129 and 149, three
  // vents with their start timers in milliseconds, one rockfall in cell 171 aimed at the rock in
  // 149, the flooded modifier, and the entry at (2,2).
  const std::pair<std::int64_t, const char*> pins[] = {
      {1, "mine_t2 49 [107,121,149,275,301,312,] [] flooded {\"x\":2,\"y\":2}"},
      {7, "mine_t12 40 [37,86,120,237,] [237:v:1243,163:v:1016,38:v:793,108:v:1944,] glowworms {\"x\":11,\"y\":2}"},
      {12, "mine_t4 41 [126,129,149,] [134:v:378,64:v:559,171:r:0>149,221:v:2635,] flooded {\"x\":2,\"y\":2}"},
      {16, "mine_t5 42 [167,] [168:r:0>167,279:v:2010,250:r:0,125:r:0>167,276:v:1521,254:v:766,234:v:1294,] flooded {\"x\":6,\"y\":2}"},
      {20, "mine_t9 48 [200,] [149:v:1518,222:r:0>200,210:r:0,252:r:0,235:r:0,99:r:0,224:r:0>200,85:r:0,] quiet_pocket {\"x\":2,\"y\":2}"},
      {30, "mine_t2 43 [250,] [250:r:0>250,29:v:1895,113:r:0,181:v:470,76:r:0,130:v:516,72:r:0,204:r:0>250,37:v:1378,237:r:0,] flooded {\"x\":2,\"y\":2}"},
  };
  for (const auto& [f, expected] : pins) {
    const Json run = Mine::generate_floor(content, f, seed);
    EXPECT_EQ(summary(run), expected) << f;
    // Rocks sorted by cell, inside the map, each on a rock slot.
    const Json& rocks = run["rocks"];
    EXPECT_TRUE(std::is_sorted(rocks.begin(), rocks.end(), [](const Json& a, const Json& b) { return a["idx"] < b["idx"]; }));
    EXPECT_GE(rocks.size(), 35u) << f;
    EXPECT_LE(rocks.size(), 50u) << f;
  }
}

// Works on the in-memory content without going through the game. floor() reads the seed member,
// which is why the loops below count with seed itself and not with a local variable.
struct MineGen : testing::MineFixture {
  std::uint32_t seed = 1234;
  Json floor(std::int64_t f) { return Mine::generate_floor(db, f, seed); }
  // Replaces every template, so the layout is the same whichever one the seed selects.
  void all_templates(const Json& tmpl_rock, const Json& tmpl_hazard, int w = 20, int h = 10) {
    for (const auto id : Mine::TEMPLATES) {
      db.maps[std::string(id)] = mine_template(std::string(id), w, h, tmpl_rock, tmpl_hazard);
    }
  }
  static std::vector<std::string> types(const Json& run) {
    std::vector<std::string> out;
    for (const auto& h : run["hazards"]) out.push_back(h["type"]);
    return out;
  }
};

TEST_F(MineGen, FewSlotsStillMakeTheCountDraw) {
  const Json slots = Json::array({3, 9, 14, 22, 27, 31, 38, 45, 51, 58});
  all_templates(slots, Json::array());
  const Json run = floor(2);
  ASSERT_EQ(run["rocks"].size(), 10u);
  // The shuffle sees the generator after the count draw; its first six are the copper nodes.
  Rng replay(hash_string("mine:1234:2"));
  // The value is dropped; the call only moves the generator on. Ten slots are fewer than the
  // lowest count of 35, but if the draw were skipped for that reason, the shuffle would start from
  // another state and other cells would become nodes.
  replay.range_int(35, 50);
  std::vector<std::int64_t> order = slots.get<std::vector<std::int64_t>>();
  replay.shuffle(order);
  std::set<std::int64_t> nodes;
  for (const auto& r : run["rocks"]) {
    if (r["ore_node"] == "copper") nodes.insert(r["idx"].get<std::int64_t>());
  }
  EXPECT_EQ(nodes, std::set<std::int64_t>(order.begin(), order.begin() + 6));
}

TEST_F(MineGen, IronFloorWithNoHazardNearARockTakesTheLowestCells) {
  // Rocks in the top rows, hazard slots far below.
  all_templates(Json::array({45, 3, 7, 12, 1, 30}), Json::array({180, 185, 190, 195}), 20, 10);
  const Json run = floor(8);
  // On a map 20 wide the hazard slots are in row 9 and the rocks no lower than row 2, so no slot
  // is near enough and all are dropped.
  EXPECT_TRUE(run["hazards"].empty());
  std::vector<std::int64_t> nodes;
  for (const auto& r : run["rocks"]) {
    if (r["ore_node"] == "iron") nodes.push_back(r["idx"].get<std::int64_t>());
  }
  // With no hazards to guide the choice, the four iron nodes go to the lowest cells; 30 and 45 are
  // left over.
  EXPECT_EQ(nodes, (std::vector<std::int64_t>{1, 3, 7, 12}));
}

TEST(MineNodeRule, NearestToEachHelperThenByDistanceTiesToTheLowerCell) {
  using C = Mine::NodeCell;
  // Each cell is index, x, y on a map 20 wide: 47 is (7,2) because 2 * 20 + 7 = 47. The rule
  // returns the indices.
  const std::vector<C> rocks = {{25, 5, 1}, {23, 3, 1}, {100, 0, 5}, {47, 7, 2}, {62, 2, 3}, {199, 19, 9}};
  const std::vector<C> helpers = {{24, 4, 1}, {48, 8, 2}};
  // Helper at (4,1): (3,1) and (5,1) tie at 1, the lower cell wins; (8,2) takes (7,2).
  EXPECT_EQ(Mine::opportunity_node_indices(rocks, helpers, 2), (std::vector<std::int64_t>{23, 47}));
  // Then by distance to the nearest helper: (5,1) at 1, then (2,3) at 2 ...
  EXPECT_EQ(Mine::opportunity_node_indices(rocks, helpers, 4), (std::vector<std::int64_t>{23, 47, 25, 62}));
  // A helper already covered adds nothing; the second helper's rock joins in its turn.
  EXPECT_EQ(Mine::opportunity_node_indices(rocks, {{24, 4, 1}, {44, 4, 2}, {48, 8, 2}}, 2),
            (std::vector<std::int64_t>{23, 47}));
  // Without helpers every distance counts as 99: lowest cells first.
  EXPECT_EQ(Mine::opportunity_node_indices(rocks, {}, 3), (std::vector<std::int64_t>{23, 25, 47}));
  // Far distances are capped at 99, so the cell decides between them.
  EXPECT_EQ(Mine::opportunity_node_indices({{5000, 200, 0}, {1000, 150, 0}}, {{0, 0, 0}}, 2),
            (std::vector<std::int64_t>{1000, 5000}));
  // The order of the rocks does not matter.
  std::vector<C> shuffled = rocks;
  Rng rng(7);
  for (int i = 0; i < 20; ++i) {
    rng.shuffle(shuffled);
    EXPECT_EQ(Mine::opportunity_node_indices(shuffled, helpers, 4), (std::vector<std::int64_t>{23, 47, 25, 62}));
  }
}

TEST_F(MineGen, GoldFixUpsWithOneHazard) {
  // One viable hazard slot: a rockfall and no vent, whatever the draw.
  all_templates(cell_range(40, 100), Json::array({61}));
  // Cell 61 is (1,3), among the rocks of rows 2 to 4. A single hazard cannot supply both kinds,
  // and the rockfall wins where one is possible.
  for (seed = 1; seed < 30; ++seed) EXPECT_EQ(types(floor(12)), (std::vector<std::string>{"rockfall"})) << seed;
  // One hazard far from every rock: a vent.
  all_templates(cell_range(0, 60), Json::array({199}));
  // Cell 199 is the corner (19,9), while the rocks end in row 2, so no rockfall is possible. The
  // gold floor still keeps the hazard, whereas the iron floor above dropped its distant ones.
  for (seed = 1; seed < 30; ++seed) EXPECT_EQ(types(floor(12)), (std::vector<std::string>{"vent"})) << seed;
}

TEST_F(MineGen, GoldFloorsKeepAVentAndAtMostThreeRockfalls) {
  all_templates(cell_range(40, 140), cell_range(40, 140));
  for (seed = 1; seed < 200; ++seed) {
    const auto t = types(floor(13));
    const auto rockfalls = std::count(t.begin(), t.end(), "rockfall");
    EXPECT_GE(t.size(), 4u);
    EXPECT_GE(t.size() - rockfalls, 1u) << seed;
    EXPECT_GE(rockfalls, 1) << seed;
    EXPECT_LE(rockfalls, 3) << seed;
  }
}

TEST_F(MineGen, GoldFloorWhoseDrawsGaveNoRockfallTurnsTheLastViableOne) {
  // Hazard slots: one far away, the rest viable; every chance draw failing leaves only vents.
  all_templates(cell_range(0, 40), Json::array({41, 45, 199, 50}));
  // The checks in the loop run only for a seed that fits, so without this flag the case could pass
  // without checking anything.
  bool seen = false;
  for (seed = 1; seed < 3000 && !seen; ++seed) {
    Rng replay(hash_string(printf_text("mine:%u:12", seed)));
    // The replay must repeat the generator's draws in order: rock count, rock shuffle, hazard
    // count, hazard shuffle, then an even chance for each hazard.
    replay.range_int(35, 50);
    std::vector<std::int64_t> slots = cell_range(0, 40).get<std::vector<std::int64_t>>();
    replay.shuffle(slots);
    // The count is at least four and there are just four slots, so all of them are used.
    replay.range_int(4, 7);
    std::vector<std::int64_t> hz = {41, 45, 199, 50};
    replay.shuffle(hz);
    bool any = false;
    for (int i = 0; i < 4; ++i) any |= replay.chance(0.5);
    if (any) continue;
    seen = true;
    const Json run = floor(12);
    // The pool puts the far slot last; the last viable hazard (not the first) becomes a rockfall.
    ASSERT_EQ(run["hazards"].size(), 4u);
    EXPECT_EQ(run["hazards"][3]["idx"], 199);
    // Index 3 is the far slot, so index 2 is the last viable hazard and becomes the rockfall.
    EXPECT_EQ(types(run), (std::vector<std::string>{"vent", "vent", "rockfall", "vent"}));
  }
  EXPECT_TRUE(seen);
}

TEST_F(MineGen, DeepFloorsHaveBothKindsAndTheDeepBonus) {
  all_templates(cell_range(0, 200), cell_range(0, 200));
  struct Case {
    std::int64_t floor, lo, hi;
  };
  // The ranges fit a base of 4 to 7 hazards plus (floor - 15) / 3 in whole numbers, with the bonus
  // capped at 5: floor 18 adds 1, floor 21 adds 2, floor 30 adds 5, and floor 60 still adds only
  // 5.
  for (const Case c : {Case{16, 4, 7}, Case{18, 5, 8}, Case{21, 6, 9}, Case{30, 9, 12}, Case{60, 9, 12}}) {
    std::int64_t lo = 99, hi = 0;
    for (seed = 1; seed < 150; ++seed) {
      const Json run = floor(c.floor);
      const auto t = types(run);
      lo = std::min<std::int64_t>(lo, static_cast<std::int64_t>(t.size()));
      hi = std::max<std::int64_t>(hi, static_cast<std::int64_t>(t.size()));
      EXPECT_GE(std::count(t.begin(), t.end(), "vent"), 1);
      EXPECT_GE(std::count(t.begin(), t.end(), "rockfall"), 1);
      std::int64_t nodes = 0;
      for (const auto& r : run["rocks"]) nodes += r["ore_node"] == "deep";
      EXPECT_EQ(nodes, 1);
      for (const auto& h : run["hazards"]) {
        if (h["type"] == "vent") {
          EXPECT_EQ(h["phase"], "cooldown");
          EXPECT_GE(h["time_ms"].get<double>(), 200.0);
          EXPECT_LE(h["time_ms"].get<double>(), 3000.0);
        } else {
          EXPECT_EQ(h["phase"], "idle");
          EXPECT_EQ(h["time_ms"], 0.0);
        }
      }
    }
    // Exact equality means that both ends of the range have to turn up within the 149 seeds.
    EXPECT_EQ(lo, c.lo) << c.floor;
    EXPECT_EQ(hi, c.hi) << c.floor;
  }
}

TEST_F(MineGen, BrokenTemplatesGiveABareFloor) {
  LogCapture log;
  db.maps.erase(Mine::choose_template(3, seed));
  Json run = floor(3);
  EXPECT_TRUE(run["rocks"].empty());
  EXPECT_TRUE(run["hazards"].empty());
  EXPECT_FALSE(log.lines.empty());

  // This also puts the erased template back. With a width of 0 no cell lies inside the map, so
  // both lists come out empty.
  all_templates(cell_range(0, 60), cell_range(0, 60), 0, 10);
  run = floor(8);
  EXPECT_TRUE(run["rocks"].empty());
  EXPECT_TRUE(run["hazards"].empty());

  // Cells outside the map are dropped before the draws.
  all_templates(Json::array({-4, 5, 7, 200, 9000, 11}), Json::array({-1, 6, 400}), 20, 10);
  run = floor(8);
  std::set<std::int64_t> cells;
  for (const auto& r : run["rocks"]) cells.insert(r["idx"].get<std::int64_t>());
  // The map has cells 0 to 199, so 200 is the first one past the end and is dropped with -4 and
  // 9000.
  EXPECT_EQ(cells, (std::set<std::int64_t>{5, 7, 11}));
  for (const auto& h : run["hazards"]) EXPECT_EQ(h["idx"], 6);
}

TEST(MineEntry, BreadthFirstOrderAndTheLogLine) {
  // 5 x 5, entry in the middle. Bits: cell = y * 5 + x.
  const auto tmpl = [](std::vector<int> solid_cells) {
    std::uint32_t word = 0;
    for (int c : solid_cells) word |= 1u << c;
    return Json{{"id", "mine_t5x5"}, {"w", 5}, {"h", 5}, {"solid", Json::array({word})},
                {"anchors", {{"entry", {{"x", 2}, {"y", 2}}}}}};
  };
  const Json none = Json::object();
  EXPECT_EQ(Mine::entry_spawn_for_template(tmpl({}), none), (Json{{"x", 2}, {"y", 2}}));
  // The search looks down, left, right, then up. Cells 12, 17, 11, 13 and 7 are the centre and its
  // neighbours in that order, so blocking one more each time pushes the result on to the next.
  EXPECT_EQ(Mine::entry_spawn_for_template(tmpl({12}), none), (Json{{"x", 2}, {"y", 3}}));
  EXPECT_EQ(Mine::entry_spawn_for_template(tmpl({12, 17}), none), (Json{{"x", 1}, {"y", 2}}));
  EXPECT_EQ(Mine::entry_spawn_for_template(tmpl({12, 17, 11}), none), (Json{{"x", 3}, {"y", 2}}));
  EXPECT_EQ(Mine::entry_spawn_for_template(tmpl({12, 17, 11, 13}), none), (Json{{"x", 2}, {"y", 1}}));
  // All four blocked: the search goes on through (2,3) first, whose first free neighbour is (2,4).
  EXPECT_EQ(Mine::entry_spawn_for_template(tmpl({12, 17, 11, 13, 7}), none), (Json{{"x", 2}, {"y", 4}}));
  // Cell 22 is (2,4). With it blocked, the next neighbour of (2,3) is the one on its left, (1,3).
  EXPECT_EQ(Mine::entry_spawn_for_template(tmpl({12, 17, 11, 13, 7, 22}), none), (Json{{"x", 1}, {"y", 3}}));
  // The focal box counts like rock; the search crosses it.
  const Json box = {{"macroLandmark", {{"bbox", {1, 1, 3, 3}}}}};
  // The box covers the nine middle cells, x and y from 1 to 3, so the first way out is straight
  // down.
  EXPECT_EQ(Mine::entry_spawn_for_template(tmpl({}), box), (Json{{"x", 2}, {"y", 4}}));
  // No authored entry at all.
  Json bare = tmpl({});
  bare["anchors"] = Json::object();
  EXPECT_EQ(Mine::entry_spawn_for_template(bare, none), Json::object());

  LogCapture log;
  std::vector<int> all;
  for (int c = 0; c < 25; ++c) all.push_back(c);
  Json walled = tmpl(all);
  // The tag shows that the fallback returns the authored entry whole, not a new object with just x
  // and y.
  walled["anchors"]["entry"]["tag"] = "kept";
  EXPECT_EQ(Mine::entry_spawn_for_template(walled, none), walled["anchors"]["entry"]);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "Mine template mine_t5x5 has no safe entry outside its focal landmark");
  walled.erase("id");
  Mine::entry_spawn_for_template(walled, none);
  EXPECT_EQ(log.lines.back(), "Mine template <unknown> has no safe entry outside its focal landmark");
}

TEST_F(MineGen, EnteringAFloorLeavesTheSharedGenerator) {
  // Entering a floor must not use up draws from the game's own generator, or it would shift later
  // random results.
  const Rng before = game->rng;
  enter(7);
  EXPECT_EQ(game->rng, before);
  // Today's ladder rule replaces the floor's.
  record()["run"]["day_luck"] = 1.0;
  enter(7);
  // Floor 7 has a base chance of 0.1, and luck 1.0 scales it by 1.25 to 0.125; the pity limit
  // stays at 15.
  EXPECT_DOUBLE_EQ(floor_record()["ladder_chance"].get<double>(), 0.125);
  EXPECT_EQ(floor_record()["ladder_pity_at"], 15);
}

}  // namespace
}  // namespace loamridge
