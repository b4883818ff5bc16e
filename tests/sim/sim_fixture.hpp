// A new game over small in-memory content, for the rule tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/storage.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"

namespace loamridge::testing {

struct SimFixture : ::testing::Test {
  ContentDb db;
  std::unique_ptr<GameState> game;

  // The save's stack ceiling grows from the amounts content names; these small catalogues name
  // none, so they state one big enough for the stacks the rules make.
  static void allow_stacks(ContentDb& content, std::int64_t qty = 999) {
    if (!content.data.contains("stack_room")) content.data["stack_room"] = {{"qty", qty}};
  }

  // Tests fill db.data first, then start the game.
  void start(std::int64_t seed = 42) {
    allow_stacks(db);
    game = std::make_unique<GameState>(db, std::make_shared<MemoryStorage>());
    game->new_game("Pippo", seed);
  }
  Json& record() { return game->data; }
  Json& farm() { return game->data["farm"]; }
  void clear_bag() { game->data["inventory"] = Json::array(); }
  void fill_bag(int stacks) {
    clear_bag();
    for (int i = 0; i < stacks; ++i) game->data["inventory"].push_back({{"id", "filler_" + std::to_string(i)}, {"qty", 1}});
  }
  static std::vector<std::string> types(const Json& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.value("type", ""));
    return out;
  }
};

}  // namespace loamridge::testing
