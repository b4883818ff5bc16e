// Villagers on the maps: where a schedule's reference lands, how a sprite walks and
// animates, and that the layer shows exactly those whose place is on the current map.
#include <cmath>

#include <gtest/gtest.h>

#include "game/play_driver.hpp"
#include "game/villagers.hpp"
#include "sim/rules.hpp"
#include "support/content_fixture.hpp"
#include "support/game_fixture.hpp"

namespace loamridge {
namespace {

using testing::shipped_content;

TEST(VillagerPlaces, ReferencesResolveThroughTheAliases) {
  struct Case {
    const char* name;
    Json at;
    std::string map;
    int x, y;
  };
  const Case cases[] = {
      {"shop counter", Json{{"anchor", "shop:counter"}}, "store", 6, 4},
      {"shelter hall desk", Json{{"anchor", "shelter_hall:desk"}}, "shelter", 13, 5},
      {"festival bench", Json{{"anchor", "festival_plaza:bench"}}, "plaza", 10, 8},
      {"town shop door", Json{{"anchor", "town:shop_door"}}, "town", 6, 8},
      {"unknown anchor takes the first", Json{{"anchor", "store:nowhere"}}, "store", 7, 8},
      {"unknown map", Json{{"anchor", "atlantis:pier"}}, "atlantis", 1, 1},
      {"no anchor at all", Json::object(), "farm", 11, 9},
      {"a tile reference", Json{{"map", "forest"}, {"x", 4}, {"y", 7}}, "forest", 4, 7},
  };
  for (const Case& c : cases) {
    const Json place = Villagers::resolve_position(shipped_content(), c.at);
    EXPECT_EQ(json::get_str(place, "map"), c.map) << c.name;
    EXPECT_EQ(json::get_int(place, "x"), c.x) << c.name;
    EXPECT_EQ(json::get_int(place, "y"), c.y) << c.name;
  }
}

// The shipped content plus a small open yard and a villager, rover, whose slots the tests set.
Json rover_slot(const char* from, const char* to, Json slot) {
  slot["days"] = "all";
  slot["from"] = from;
  slot["to"] = to;
  return slot;
}

const ContentDb& yard_content() {
  static const ContentDb* db = [] {
    auto* d = new ContentDb(shipped_content());
    Json yard = testing::fixture_map("yard", 16, 12);
    yard["anchors"] = Json{{"start", {{"x", 1}, {"y", 1}}}, {"gate", {{"x", 14}, {"y", 10}}}};
    yard["warps"] = Json::array();
    d->maps["yard"] = yard;
    // A circuit all morning; from noon another circuit whose points name no map.
    Json schedule = Json::array(
        {rover_slot("6:00", "12:00",
                    Json{{"map", "yard"},
                         {"at", {{"map", "yard"}, {"x", 2}, {"y", 2}}},
                         {"path", Json::array({Json{{"map", "yard"}, {"x", 8}, {"y", 2}},
                                               Json{{"map", "yard"}, {"x", 8}, {"y", 6}}})},
                         {"patrol", true}}),
         rover_slot("12:00", "26:00",
                    Json{{"map", "yard"},
                         {"at", {{"x", 2}, {"y", 9}}},
                         {"path", Json::array({Json{{"x", 12}, {"y", 9}}})},
                         {"patrol", true}})});
    d->data["npcs"]["npcs"].push_back(Json{{"id", "rover"}, {"name", "Rover"}, {"schedule", schedule}});
    d->data["festivals"]["shell"]["npcAnchors"]["rover"] = Json{{"x", 5}, {"y", 6}};
    return d;
  }();
  return *db;
}

struct Yard {
  Yard() : d(options()) {
    d.press(Key::enter);  // NEW FARM
    d.finish_dialogue();
  }
  static PlayDriverOptions options() {
    PlayDriverOptions o;
    o.content = &yard_content();
    return o;
  }
  GameController& c() { return d.controller(); }
  VillagerSprite* rover() {
    auto* sprite = dynamic_cast<VillagerSprite*>(c().get_node("Villagers")->find_child("NPC_rover"));
    return sprite && !sprite->is_queued_for_deletion() ? sprite : nullptr;
  }
  std::int64_t clock() { return json::whole_or(Rules::lookup(d.record(), {"run", "time_min"}), -1); }
  PlayDriver d;
};

TEST(VillagerPlaces, TileReferencesWithoutAMapLieOnTheirSlotsMap) {
  Yard y;
  struct Case {
    const char* name;
    Json slot;
    bool festival;
    std::string map;
    int x, y;
  };
  const Case cases[] = {
      {"no map, the slot's map", Json{{"map", "yard"}, {"at", {{"x", 3}, {"y", 4}}}}, false, "yard", 3, 4},
      {"no map, only x", Json{{"map", "forest"}, {"at", {{"x", 3}}}}, false, "forest", 3, 1},
      {"no map and a slot without one: the farm, not its start", Json{{"at", {{"x", 3}, {"y", 4}}}}, false, "farm", 3, 4},
      {"a map of its own wins", Json{{"map", "town"}, {"at", {{"map", "forest"}, {"x", 4}, {"y", 7}}}}, false, "forest", 4, 7},
      {"an anchor ignores the slot's map", Json{{"map", "town"}, {"at", {{"anchor", "shop:counter"}}}}, false, "store", 6, 4},
      {"neither tile nor anchor: the farm's start", Json{{"map", "town"}, {"at", Json::object()}}, false, "farm", 11, 9},
      {"a festival's tile lies on the plaza", Json::object(), true, "plaza", 5, 6},
  };
  for (const Case& c : cases) {
    y.d.record()["run"]["festival"] = c.festival ? Json{{"id", "ballday"}, {"flow", "timedPickup"}} : Json();
    const Json entry = {{"id", "rover"}, {"schedule", Json::array({rover_slot("0:00", "26:00", c.slot)})}};
    const Json place = y.c()._npc_slot_resolved(entry);
    EXPECT_EQ(json::get_str(place, "map"), c.map) << c.name;
    EXPECT_EQ(json::get_int(place, "x"), c.x) << c.name;
    EXPECT_EQ(json::get_int(place, "y"), c.y) << c.name;
  }
}

TEST(VillagerPlaces, LegsFaceTheirLargerChange) {
  struct Case {
    Vec2 to;
    const char* facing;
  };
  const Case cases[] = {{{10, 0}, "E"}, {{-10, 3}, "W"}, {{2, 10}, "S"}, {{0, -10}, "N"},
                        {{5, 5}, "S"},  {{5, -5}, "N"},  {{0, 0}, "N"}};
  for (const Case& c : cases) EXPECT_EQ(Villagers::leg_facing({0, 0}, c.to), c.facing) << c.to.x << "," << c.to.y;
}

std::shared_ptr<Image> blank(int w, int h) {
  auto img = std::make_shared<Image>();
  img->width = w;
  img->height = h;
  img->rgba.assign(static_cast<std::size_t>(w * h * 4), 255);
  return img;
}

TEST(VillagerSprite, WalksAtThreeTilesASecondAndAnimatesItsFrames) {
  MemoryAssetStore assets;
  for (int f = 0; f < 3; ++f) {
    assets.add_image("assets/art/char.nana.E." + std::to_string(f) + ".png", blank(32, 48));
    assets.add_image("assets/art/char.nana.S." + std::to_string(f) + ".png", blank(32, 48));
  }
  NodeTree tree;
  auto* sprite = tree.root().add_child(std::make_unique<VillagerSprite>("nana", "", assets));
  EXPECT_EQ(sprite->name(), "NPC_nana");
  EXPECT_EQ(sprite->get_meta("villager_id"), "nana");
  sprite->put_at(Villagers::foot_point(5, 5));
  sprite->walk({Villagers::foot_point(8, 5)});
  EXPECT_EQ(sprite->facing, "E");
  std::vector<int> frames;
  for (int i = 0; i < 30; ++i) {  // half a second
    tree.process_frame(1.0 / 60.0);
    if (frames.empty() || frames.back() != sprite->frame) frames.push_back(sprite->frame);
  }
  EXPECT_NEAR(sprite->position().x, Villagers::foot_point(5, 5).x + 48.0, 2.0);
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 0, 1}));
  for (int i = 0; i < 40; ++i) tree.process_frame(1.0 / 60.0);
  EXPECT_FALSE(sprite->walking);
  EXPECT_EQ(sprite->facing, "S");
  EXPECT_EQ(sprite->position(), Villagers::foot_point(8, 5));
}

TEST(VillagerLayer, ShowsExactlyThoseWhosePlaceIsOnThisMap) {
  PlayDriverOptions options;
  options.content = &shipped_content();
  PlayDriver d(options);
  d.press(Key::enter);  // NEW FARM
  GameController& c = d.controller();
  for (const char* map : {"town", "farm", "shelter", "store"}) {
    for (int time : {6 * 60, 10 * 60, 14 * 60 + 30, 19 * 60, 23 * 60 + 30}) {
      d.record()["run"]["time_min"] = time;
      ASSERT_TRUE(c.world()->load_map(map));
      c._spawn_npcs();
      for (const Json& entry : c._scheduled_npcs()) {
        const std::string id = json::get_str(entry, "id");
        const Json place = c._npc_slot_resolved(entry);
        const bool here = json::get_str(place, "map") == map;
        const bool asleep = json::truthy(json::at(place, "sleeping"));
        Node* layer = c.get_node("Villagers");
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->find_child("NPC_" + id) != nullptr, here && !asleep) << id << " on " << map << " at " << time;
        EXPECT_EQ(layer->find_child("SleepFX_" + id) != nullptr, here && asleep) << id << " on " << map << " at " << time;
      }
    }
  }
}

TEST(VillagerLayer, APatrolRunsOnAcrossClockBatchesAndRestartsWhenTheSlotChanges) {
  Yard y;
  y.d.record()["run"]["time_min"] = 6 * 60;
  ASSERT_TRUE(y.c().world()->load_map("yard"));
  y.c()._spawn_npcs();
  VillagerSprite* rover = y.rover();
  ASSERT_NE(rover, nullptr);
  ASSERT_TRUE(rover->patrolling);
  const Vec2 start = Villagers::foot_point(2, 2), corner = Villagers::foot_point(8, 6);
  auto near = [](Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y) < 1.0; };

  // Two laps of the 20-tile circuit take about 13 s, some seven clock batches.
  int laps = 0;
  bool past_corner = false;
  double travelled = 0;
  Vec2 was = rover->position();
  for (int i = 0; i < 60 * 14; ++i) {
    y.d.frame();
    ASSERT_EQ(y.rover(), rover);
    ASSERT_TRUE(rover->patrolling) << "frame " << i << " at " << y.clock();
    ASSERT_FALSE(rover->walking) << "frame " << i;
    travelled += std::hypot(rover->position().x - was.x, rover->position().y - was.y);
    was = rover->position();
    if (near(was, corner)) past_corner = true;
    if (past_corner && near(was, start)) {
      ++laps;
      past_corner = false;
    }
  }
  EXPECT_GE(y.clock(), 6 * 60 + 70);
  EXPECT_EQ(laps, 2);
  EXPECT_NEAR(travelled, 14 * NPC_WALK_TILES_PER_SEC * TILE_SIZE, 4.0);  // never held up or sent back

  // Noon: the morning circuit stops where rover stands, who walks to the new place and only
  // there takes up the new circuit, along the row that names no map.
  y.d.record()["run"]["time_min"] = 11 * 60 + 50;
  const std::int64_t before = y.clock();
  while (y.clock() == before) y.d.frame();
  ASSERT_EQ(y.clock(), 12 * 60);
  ASSERT_EQ(y.rover(), rover);  // still on the yard
  EXPECT_FALSE(rover->patrolling);
  EXPECT_TRUE(rover->walking);
  const Vec2 noon = Villagers::foot_point(2, 9), far_end = Villagers::foot_point(12, 9);
  bool arrived = false, patrolled_from_there = false, reached_far_end = false;
  for (int i = 0; i < 60 * 12 && !reached_far_end; ++i) {
    y.d.frame();
    ASSERT_EQ(y.rover(), rover);
    if (!rover->walking && !rover->patrolling && near(rover->position(), noon)) arrived = true;
    if (rover->patrolling && arrived) patrolled_from_there = true;
    if (patrolled_from_there && near(rover->position(), far_end)) reached_far_end = true;
  }
  EXPECT_TRUE(arrived);
  EXPECT_TRUE(patrolled_from_there);
  EXPECT_TRUE(reached_far_end);
}

TEST(VillagerLayer, ALeaverWalksToTheDoorAndIsGone) {
  PlayDriverOptions options;
  options.content = &shipped_content();
  PlayDriver d(options);
  d.press(Key::enter);
  GameController& c = d.controller();
  // Find someone in town at one hour and elsewhere the next.
  ASSERT_TRUE(c.world()->load_map("town"));
  for (int time = 6 * 60; time < 22 * 60; time += 10) {
    d.record()["run"]["time_min"] = time;
    c._spawn_npcs();
    d.record()["run"]["time_min"] = time + 10;
    for (const Json& entry : c._scheduled_npcs()) {
      const std::string id = json::get_str(entry, "id");
      Node* before = c.get_node("Villagers")->find_child("NPC_" + id);
      const std::string next = json::get_str(c._npc_slot_resolved(entry), "map");
      if (!before || next == "town" || next.empty()) continue;
      c._update_npcs_for_time();
      auto* leaving = dynamic_cast<VillagerSprite*>(c.get_node("Villagers")->find_child("NPC_" + id));
      if (!leaving) continue;  // no door that way: gone at once
      EXPECT_TRUE(leaving->departing);
      // Gone at the door; later the schedule may well bring a new sprite back in.
      bool gone = false;
      for (int step = 0; step < 300 && !gone; ++step) {
        d.wait(0.1);
        Node* now = c.get_node("Villagers")->find_child("NPC_" + id);
        gone = now == nullptr || !dynamic_cast<VillagerSprite*>(now)->departing;
      }
      EXPECT_TRUE(gone) << id;
      return;
    }
  }
  GTEST_SKIP() << "nobody leaves town through a door in the shipped schedules";
}

}  // namespace
}  // namespace loamridge
