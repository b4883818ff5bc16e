// A small rig of a new farm on the loaded farm map, over the shipped content.
#pragma once

#include <memory>

#include "platform/storage.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "record/map_data.hpp"
#include "support/shipped_content.hpp"

namespace loamridge::testing {

struct FarmRig {
  std::shared_ptr<MemoryStorage> storage = std::make_shared<MemoryStorage>();
  GameState game{shipped_content(), storage};
  WorldMap world;
  explicit FarmRig(const char* map = "farm") {
    game.new_game("Pippo", 7);
    world.configure(&shipped_content(), &game.data);
    world.load_map(map);
  }
  Json& farm() { return game.data["farm"]; }
};

}  // namespace loamridge::testing
