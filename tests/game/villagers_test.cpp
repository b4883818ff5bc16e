// Villagers on the maps: where a schedule's reference lands, how a sprite walks and
// animates, and that the layer shows exactly those whose place is on the current map.
#include <gtest/gtest.h>

#include "game/play_driver.hpp"
#include "game/villagers.hpp"
#include "sim/rules.hpp"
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
