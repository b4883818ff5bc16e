// Farm content in memory: a few crops, quality odds and a skills table, for the farm rules.
#pragma once

#include "sim_fixture.hpp"

namespace loamridge::testing {

struct FarmFixture : SimFixture {
  void SetUp() override {
    db.data["crops"] = {{"crops", Json::array({
        {{"id", "pawsnip"}, {"seed", "seed_pawsnip"}, {"seasons", {"spring"}}, {"stageDays", {1, 1, 1, 1}},
         {"regrow", nullptr}, {"yield", {{"base", 1}, {"bonusChance", 0.0}, {"bonusQty", 0}}}, {"xp", 8}},
        {{"id", "berry"}, {"seed", "seed_berry"}, {"seasons", {"spring", "summer"}}, {"stageDays", {2, 3}},
         {"regrow", 3}, {"yield", {{"base", 2}, {"bonusChance", 0.5}, {"bonusQty", 3}}}, {"xp", 12}},
        {{"id", "squash"}, {"seed", "seed_squash"}, {"seasons", {"fall"}}, {"stageDays", {0, 2}}},
    })}};
    db.data["skills"] = {
        {"thresholds", {100, 380, 770, 1300, 2150, 3300, 4800, 6900, 10000, 15000}},
        {"passives", {{"quality", {{"goldBase", 0.01}, {"goldPerLevel", 0.015}, {"silverBase", 0.1},
                                   {"silverPerLevel", 0.04}, {"silverCap", 0.6}}}}},
        {"milestones", {{"farming", Json::array({{{"level", 4}, {"type", "canCharges"}, {"value", 20}},
                                                 {{"level", 8}, {"type", "canCharges"}, {"value", 40}}})}}}};
    start();
    clear_bag();
  }
  Json& crops() { return farm()["crops"]; }
  Json& tilled() { return farm()["tilled"]; }
  Json crop(const char* id, int stage = 0, bool watered = false) {
    return {{"id", id}, {"stage", stage}, {"days_in_stage", 0}, {"watered", watered}, {"regrowing", false}};
  }
  // A generator at the game's state, to replay the draws an operation should make.
  Rng replay() const { return game->rng; }
};

}  // namespace loamridge::testing
