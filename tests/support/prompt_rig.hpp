// A new farm past nana's welcome, the villagers' layer emptied and the hoe in hand: the prompt
// pill's tests put the hero on any shipped map's tile and place villagers by hand.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/play_driver.hpp"
#include "support/shipped_content.hpp"
#include "world/overlays.hpp"

namespace loamridge::testing {

inline PixelPos tile_foot(TilePos t) { return {(t.x + 0.5) * TILE_SIZE, (t.y + 0.82) * TILE_SIZE}; }

struct PromptRig {
  PlayDriver d;
  GameController& c;

  explicit PromptRig(bool touch = false) : d(options(touch)), c(d.controller()) {
    d.press(Key::enter);
    for (int i = 0; i < 80 && c._dialogue_is_open(); ++i) d.press(Key::x);
    Node* layer = c.get_node("Villagers");
    while (layer->child_count() > 0) layer->remove_child(layer->child(0));
    c._select_slot(0);  // the hoe
    c.hud()->set_status("", "");
  }
  static PlayDriverOptions options(bool touch) {
    PlayDriverOptions o;
    o.content = &shipped_content();
    o.touch_screen = touch;
    return o;
  }
  void at(const std::string& map, TilePos tile, Vec2 facing = {0, -1}) {
    if (c.world()->map_id() != map) {
      ASSERT_TRUE(c.world()->load_map(map)) << map;
    }
    c.hero()->set_spawn(tile_foot(tile));
    c.hero()->body.facing_vector = facing;
  }
  void villager(const std::string& id, PixelPos foot) {
    auto marker = std::make_unique<SleepFx>(id);
    marker->set_position({foot.x, foot.y});
    c.get_node("Villagers")->add_child(std::move(marker));
  }
  void villager_on(const std::string& id, TilePos tile) { villager(id, tile_foot(tile)); }
  // A wild leek in the bag, held from slot 0.
  void hold_leek() {
    c.game()->add_item({{"id", "wild_leek"}, {"qty", 1}});
    const Json& bag = d.record()["inventory"];
    c._assign_favourite(0, static_cast<int>(bag.size()) - 1);
    c._select_slot(0);
    c.hud()->set_status("", "");
  }
  Json& record() { return d.record(); }
};

}  // namespace loamridge::testing
