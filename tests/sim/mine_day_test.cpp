// A mine day over the shipped content with a fixed seed, and the floor and fishing records
// surviving a save: the rules of the mine and the creek end to end.
#include <gtest/gtest.h>

#include <memory>

#include "mine_fixture.hpp"
#include "platform/storage.hpp"
#include "record/map_data.hpp"
#include "sim/fishing.hpp"
#include "sim/game_event.hpp"

namespace loamridge {
namespace {

using testing::shipped_content;

struct MineDay : ::testing::Test {
  std::unique_ptr<GameState> game;
  std::vector<std::string> log;  // the notable events of the day, in order
  Json& record() { return game->data; }
  Json& floor() { return game->data["run"]["mine"]; }

  void SetUp() override {
    ASSERT_TRUE(shipped_content().errors.empty()) << shipped_content().error_summary();
    game = std::make_unique<GameState>(shipped_content(), std::make_shared<MemoryStorage>());
    game->new_game("Pippo", 42);
  }
  void note(const Json& events) {
    for (const auto& e : events) {
      const std::string t = GameEvent::type_of(e);
      if (t == "mine_floor") log.push_back("floor " + std::to_string(e["floor"].get<int>()));
      if (t == "ladder" || t == "checkpoint_unlocked" || t == "rock_tempered" || t == "chest_open" ||
          t == "deep_opened" || t == "mine_discovery" || t == "mine_opportunity" || t == "hurt" ||
          (t == "rock_break" && e["source"] == "rockfall")) {
        const Json& source = json::at(e, "source");
        log.push_back(t + (source.is_string() ? ":" + source.get<std::string>() : ""));
      }
    }
  }
  // Breaks rocks in list order until the ladder shows.
  void break_to_ladder() {
    record()["energy"] = 140.0;  // a snack between floors
    while (floor()["ladder_at"].is_null()) {
      const Json& rocks = floor()["rocks"];
      const auto it = std::find_if(rocks.begin(), rocks.end(), [](const Json& r) { return r["broken"] == false; });
      ASSERT_NE(it, rocks.end()) << "no ladder on floor " << floor()["floor"];
      const std::int64_t x = (*it)["x"], y = (*it)["y"];
      ActionResult r = Mine::hit_rock(*game, x, y);
      ASSERT_TRUE(r.ok()) << r.error();
      note(r.events());
    }
  }
  void down() {
    const ActionResult r = Mine::descend(*game);
    ASSERT_TRUE(r.ok()) << r.error();
    note(r.events());
  }
  // Frames of 100 ms with the hero on a tile until an event of the type, at most n frames.
  bool frames_until(Mine::Tile at, std::string_view type, int n) {
    for (int i = 0; i < n; ++i) {
      const Json events = Mine::step_hazards(*game, at, 100.0);
      note(events);
      if (!GameEvent::of_type(events, type).empty()) return true;
    }
    return false;
  }
  // An iron vent with an untempered iron node within 2: the hero waits beside it.
  bool temper_here() {
    for (const auto& h : floor()["hazards"]) {
      if (h["type"] != "vent") continue;
      for (const auto& r : floor()["rocks"]) {
        if (r["ore_node"] == "iron" && Mine::tile_distance(r["x"], r["y"], h["x"], h["y"]) <= 2) {
          const Mine::Tile beside{h["x"].get<std::int64_t>() + 1, h["y"].get<std::int64_t>()};
          return frames_until(beside, "rock_tempered", 60);
        }
      }
    }
    return false;
  }
  // A gold rockfall with a target: one frame on it, then away until it falls.
  bool rockfall_here() {
    for (const auto& h : floor()["hazards"]) {
      if (h["type"] != "rockfall" || !h.contains("target_rock_idx")) continue;
      const Mine::Tile on{h["x"], h["y"]};
      note(Mine::step_hazards(*game, on, 100.0));
      return frames_until({on.x + 3, on.y + 3}, "rock_break", 20);
    }
    return false;
  }
  // The quarry's slots on the hub map, in row order, as the controller builds them.
  std::vector<Mine::Tile> hub_slots() {
    const Json& map = shipped_content().map_by_id("mine");
    const std::int64_t w = map["w"], h = map["h"];
    std::vector<Mine::Tile> slots;
    for (std::int64_t y = 1; y < h - 1; ++y) {
      for (std::int64_t x = 1; x < w - 1; ++x) {
        if ((x + y) % 2 == 0 || solid_bit_in(map["solid"], static_cast<int>(y * w + x))) continue;
        bool skip = false;
        for (const auto& warp : map["warps"]) skip |= warp["x"] == x && warp["y"] == y;
        for (const auto& a : map["anchors"]) skip |= Mine::tile_distance(a["x"], a["y"], x, y) <= 1;
        if (!skip) slots.push_back({x, y});
      }
    }
    return slots;
  }
};

TEST_F(MineDay, AMineDayThroughTheRules) {
  note(Mine::enter_floor(*game, 1).events());
  for (int f = 1; f < 5; ++f) {
    break_to_ladder();
    down();
  }
  EXPECT_EQ(record()["mine"]["deepest_elevator"], 5);
  const ActionResult found = Mine::examine_discovery(*game);
  ASSERT_TRUE(found.ok()) << found.error();
  EXPECT_EQ(found["discovery"]["title"], "Copper strata");
  note(found.events());

  bool tempered = false;
  bool fell = false;
  for (int f = 5; f < 15; ++f) {
    break_to_ladder();
    down();
    if (!tempered && floor()["band"] == "iron") tempered = temper_here();
    if (!fell && floor()["band"] == "gold") fell = rockfall_here();
  }
  EXPECT_TRUE(tempered);
  EXPECT_TRUE(fell);
  ASSERT_EQ(floor()["floor"], 15);
  // The chest wants two free slots: the stone and the seeds go (to the bin, say).
  EXPECT_EQ(Mine::open_chest(*game).error(), "inventory_full");
  game->remove_item("stone", game->count_item("stone"));
  game->remove_item("seed_pawsnip", game->count_item("seed_pawsnip"));
  const ActionResult chest = Mine::open_chest(*game);
  ASSERT_TRUE(chest.ok()) << chest.error();
  note(chest.events());
  down();
  EXPECT_EQ(floor()["band"], "deep");
  const ActionResult lift = Mine::use_elevator(*game, 5);
  ASSERT_TRUE(lift.ok()) << lift.error();
  note(lift.events());
  note(Mine::exit_mine(*game).events());
  EXPECT_TRUE(floor().is_null());

  // The anvil, with the backpack bought: every geode.
  record()["upgrades"]["backpack"] = true;
  std::string cracked;
  while (game->has_item("geode")) {
    const ActionResult r = Mine::crack_geode(*game);
    ASSERT_TRUE(r.ok()) << r.error();
    cracked += r["item"].get<std::string>() + (r["pity"] == true ? "! " : " ");
  }

  // The quarry, once the bridge is open.
  const auto slots = hub_slots();
  EXPECT_EQ(Mine::enter_quarry(*game, slots).error(), "bridge_locked");
  record()["flags"]["bridge"] = true;
  ASSERT_TRUE(Mine::enter_quarry(*game, slots).ok());
  const Json rock = record()["run"]["quarry"]["rocks"][0];
  EXPECT_EQ(Mine::hit_quarry_rock(*game, rock["x"], rock["y"])["broken"], false);
  const ActionResult quarry = Mine::hit_quarry_rock(*game, rock["x"], rock["y"]);
  EXPECT_EQ(quarry["broken"], true);

  // A fish, reeled with a simple policy: hold while the fish is above the zone's middle.
  game->add_item({{"id", "bamboo_rod"}, {"qty", 1}});
  record()["energy"] = 140.0;
  ASSERT_TRUE(Fishing::start_cast(*game, "creek").ok());
  Json& s = record()["run"]["fishing"];
  int waited = 0;
  while (!Fishing::step_wait(s, 100.0)) ++waited;
  ASSERT_TRUE(Fishing::hook_fish(*game).ok());
  int frames = 0;
  for (; frames < 600 && record()["run"]["fishing"]["done"].is_null(); ++frames) {
    Json& live = record()["run"]["fishing"];
    const bool held = live["fish_pos"].get<double>() > live["zone_pos"].get<double>() + live["zone_size"].get<double>() / 2;
    Fishing::step_minigame(live, held, 100.0);
  }
  const std::string fish = record()["run"]["fishing"]["fish_id"];
  const std::string done = record()["run"]["fishing"]["done"];
  std::string landed = fish + " " + done;
  if (done == "caught") {
    const ActionResult r = Fishing::resolve_catch(*game);
    ASSERT_TRUE(r.ok());
    landed += " " + r["quality"].get<std::string>() + " xp " + std::to_string(r["xp"].get<int>());
  } else {
    Fishing::end_fishing(record());
  }

  Mine::settle_night(record());
  EXPECT_TRUE(record()["run"]["mine"].is_null());
  EXPECT_TRUE(record()["run"]["quarry"].is_null());

  std::string day;
  for (const auto& l : log) day += l + "; ";
  EXPECT_EQ(day,
            "floor 1; ladder:pick; floor 2; ladder:pick; floor 3; ladder:pick; floor 4; ladder:pick; floor 5; "
            "checkpoint_unlocked; mine_discovery; ladder:pick; floor 6; ladder:pick; floor 7; rock_tempered; "
            "mine_opportunity; ladder:pick; floor 8; ladder:pick; floor 9; ladder:pick; floor 10; checkpoint_unlocked; "
            "ladder:pick; floor 11; ladder:pick; floor 12; rock_break:rockfall; mine_opportunity; ladder:pick; floor 13; "
            "ladder:pick; floor 14; ladder:pick; floor 15; checkpoint_unlocked; chest_open; deep_opened; floor 16; floor 5; ");
  // Four cracks without a new mineral, then the pity gives an unowned one.
  EXPECT_EQ(cracked, "obsidian moon_pearl ore_au fire_opal jade amethyst amethyst jade obsidian obsidian quartz! obsidian ");
  EXPECT_EQ(landed, "chub caught silver xp 15");  // perfect: normal steps up, and the XP is 1.5 x
  EXPECT_EQ(waited, 56);
  EXPECT_EQ(frames, 28);
  EXPECT_EQ(record()["hp"], 50);
  EXPECT_EQ(record()["gold"], 500 - 12 * 25);
  EXPECT_EQ(record()["skills"]["mining"]["xp"], 545);
  EXPECT_EQ(record()["mine"]["ladder_pity"], 0);
  EXPECT_EQ(record()["stats"]["deepest_mine_floor"], 16);
  EXPECT_EQ(json::dump_sorted(record()["inventory"]),
            "[{\"id\":\"tool_hoe\",\"qty\":1},{\"id\":\"tool_can\",\"qty\":1},{\"id\":\"tool_axe\",\"qty\":1},"
            "{\"id\":\"tool_pick\",\"qty\":1},{\"id\":\"coal\",\"qty\":15},{\"id\":\"ore_cu\",\"qty\":23},"
            "{\"id\":\"note_copper\",\"qty\":1},{\"id\":\"ore_fe\",\"qty\":25},{\"id\":\"ore_au\",\"qty\":16},"
            "{\"id\":\"goldenbone\",\"qty\":1},{\"id\":\"obsidian\",\"qty\":4},{\"id\":\"moon_pearl\",\"qty\":1},"
            "{\"id\":\"fire_opal\",\"qty\":1},{\"id\":\"jade\",\"qty\":2},{\"id\":\"amethyst\",\"qty\":2},"
            "{\"id\":\"quartz\",\"qty\":1},{\"id\":\"stone\",\"qty\":1},{\"id\":\"bamboo_rod\",\"qty\":1},"
            "{\"id\":\"chub\",\"qty\":1,\"quality\":\"silver\"}]");
}

// A saved and loaded record walks its objects in sorted key order; the floor and the fishing
// session must play on exactly as the unsaved ones.
TEST_F(MineDay, FloorAndFishingRecordsPlayOnAfterASave) {
  record()["flags"]["deep_mine"] = true;
  ASSERT_TRUE(Mine::enter_floor(*game, 12).ok());
  ASSERT_TRUE(!floor()["hazards"].empty());
  record()["run"]["fishing"] = {{"phase", "minigame"}, {"water", "creek"}, {"bite_ms", 2500.0}, {"waited_ms", 2500.0},
                                {"fish_id", "chub"}, {"difficulty", 25}, {"behavior", "mixed"}, {"fill_ms", 4000.0},
                                {"drain_ms", 5000.0}, {"zone_size", 0.4}, {"zone_pos", 0.3}, {"zone_vel", 0.0},
                                {"fish_pos", 0.5}, {"fish_target", 0.5}, {"fish_timer", 0.0}, {"fish_mode", "smooth"},
                                {"meter", 0.3}, {"perfect", true}, {"done", nullptr}, {"rng_state", 987654321}};
  GameState loaded(shipped_content(), std::make_shared<MemoryStorage>());
  loaded.data = *json::parse(json::dump_sorted(record()));
  loaded.rng = game->rng;
  ASSERT_NE(loaded.data["run"]["mine"].begin().key(), record()["run"]["mine"].begin().key());

  const auto play = [](GameState& g) {
    std::string out;
    const Json& hz = g.data["run"]["mine"]["hazards"];
    std::vector<Mine::Tile> path;
    for (const auto& h : hz) path.push_back({h["x"], h["y"]});
    for (int i = 0; i < 120; ++i) {
      const Mine::Tile at = path[static_cast<std::size_t>(i / 10) % path.size()];
      out += json::dump_sorted(Mine::step_hazards(g, at, 100.0));
      const Json rock = g.data["run"]["mine"]["rocks"][static_cast<std::size_t>(i % 30)];
      out += json::dump_sorted(Mine::hit_rock(g, rock["x"], rock["y"]).json());
      out += json::dump_sorted(Fishing::step_minigame(g.data["run"]["fishing"], i % 5 < 2, 100.0));
    }
    return out + json::dump_sorted(g.data);
  };
  EXPECT_EQ(play(*game), play(loaded));
  EXPECT_EQ(game->rng, loaded.rng);
}

}  // namespace
}  // namespace loamridge
