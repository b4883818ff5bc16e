// The shipped content loaded once for the controller's tests, and a small rig of a new farm
// on the loaded farm map.
#pragma once

#include <memory>

#include "platform/storage.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "record/map_data.hpp"

namespace loamridge::testing {

inline const ContentDb& shipped_content() {
  static const ContentDb* db = [] {
    auto* d = new ContentDb(LOAMRIDGE_SOURCE_DIR);
    d->load_all();
    return d;
  }();
  return *db;
}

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
