// A played farm saved to memory and continued from the title, as a player comes back to it.
#pragma once

#include <functional>
#include <memory>

#include "game/play_driver.hpp"
#include "platform/storage.hpp"
#include "record/game_state.hpp"
#include "support/game_fixture.hpp"

namespace loamridge::testing {

// The day-one story is marked seen so the farm plays at once; `change` writes the fixture
// into the record before it is saved.
inline std::unique_ptr<PlayDriver> continue_saved_farm(const std::function<void(Json&)>& change = {}) {
  auto storage = std::make_shared<MemoryStorage>();
  {
    GameState g(shipped_content(), storage);
    g.new_game("Pippo", 11);
    g.data["flags"]["day1_intro"] = true;
    g.data["flags"]["day1_beat"] = true;
    if (change) change(g.data);
    if (!g.save_game("autosave")) return nullptr;
  }
  PlayDriverOptions o;
  o.content = &shipped_content();
  o.storage = storage;
  auto d = std::make_unique<PlayDriver>(o);
  d->press(Key::enter);  // CONTINUE
  d->finish_dialogue();
  return d;
}

}  // namespace loamridge::testing
