/*
 * Changes the hens and the nest kept under "animals" in the record, and reports each player action
 * as an ActionResult. The daily marks link the functions: filling the trough sets fed_today, the
 * night's laying reads it to choose between an egg and lost affection, then clears it together
 * with petted_today. Affection raised by petting improves the quality of the eggs laid, which wait
 * in the nest until they are collected into the bag. Actions check their refusals before they
 * change hens, eggs or bag.
 */
#include "sim/animals.hpp"

#include <string>
#include <vector>

#include "record/game_state.hpp"
#include "record/rng.hpp"
#include "record/text_format.hpp"
#include "sim/action_result.hpp"
#include "sim/economy.hpp"

namespace loamridge::Animals {

namespace {

// Puts both lists in place so that callers can index "hens" and "eggs" directly. The actions that
// take a GameState read through the const getters first and come here only once nothing can refuse
// them.
Json& animals_of(Json& record) {
  Json& animals = json::ensure_obj(record, "animals");
  json::ensure_arr(animals, "hens");
  json::ensure_arr(animals, "eggs");
  return animals;
}

// Either mark is enough: the upgrade entry or the flag.
bool has_coop(const Json& record) {
  return json::truthy(json::at(json::get_obj(record, "upgrades"), "coop")) ||
         json::truthy(json::at(json::get_obj(record, "flags"), "coop"));
}

}  // namespace

ActionResult adopt_hen(GameState& game) {
  if (!has_coop(game.data)) return ActionResult::fail("no_coop");
  const Json& hens_now = json::get_arr(json::get_obj(game.data, "animals"), "hens");
  if (static_cast<std::int64_t>(hens_now.size()) >= HEN_CAP) return ActionResult::fail("coop_full");
  // Payment is the last check, because a refusal after it would cost the player gold for no hen.
  if (!Economy::spend_gold(game.data, HEN_PRICE)) return ActionResult::fail("no_gold");

  Json& hens = animals_of(game.data)["hens"];
  std::string name;
  // Takes the first name no hen bears. At most three hens live here at this point and the pool has
  // eight names, so a free one is left.
  for (const auto candidate : NAME_POOL) {
    bool taken = false;
    for (const auto& hen : hens) taken = taken || json::get_str(hen, "name") == candidate;
    if (!taken) {
      name = candidate;
      break;
    }
  }
  std::string compact;
  for (char c : name) {
    if (c != ' ') compact.push_back(c);
  }
  // The number is the new hen's place in the list and the name loses its spaces: with two hens
  // present and "mrs clucks" chosen, the id is "hen_3_mrsclucks".
  const std::string id = printf_text("hen_%d_%s", static_cast<int>(hens.size()) + 1, compact.c_str());
  hens.push_back({{"id", id}, {"name", name}, {"aff", 1}, {"fed_today", false}, {"petted_today", false}});
  return ActionResult::success(Json::array({{{"type", "adopt"}, {"hen", name}, {"cost", HEN_PRICE}}}));
}

ActionResult fill_trough(GameState& game) {
  const Json& hens_now = json::get_arr(json::get_obj(game.data, "animals"), "hens");
  if (hens_now.empty()) return ActionResult::fail("no_hens");
  // One feed is needed for each hen not yet fed, so four hens with one already fed cost three.
  std::int64_t unfed = 0;
  for (const auto& hen : hens_now) unfed += json::get_bool(hen, "fed_today", false) ? 0 : 1;
  if (unfed == 0) return ActionResult::fail("already_fed");
  // All the feed is asked for in one call, and a refusal returns before any hen is marked.
  if (!game.remove_item("feed", unfed, std::nullopt, std::nullopt)) return ActionResult::fail("no_feed");
  for (auto& hen : animals_of(game.data)["hens"]) {
    if (hen.is_object()) hen["fed_today"] = true;
  }
  return ActionResult::success(Json::array({{{"type", "feed_hens"}, {"count", unfed}}}));
}

ActionResult pet_hen(Json& record, std::string_view hen_id) {
  // An unknown hen is answered first: no other mark of any hen is looked at.
  Json* hen = nullptr;
  Json& animals = json::ensure_obj(record, "animals");
  for (auto& candidate : json::ensure_arr(animals, "hens")) {
    if (candidate.is_object() && json::get_str(candidate, "id") == hen_id) {
      hen = &candidate;
      break;
    }
  }
  // The nest list is put in place even when the answer below is a refusal.
  json::ensure_arr(animals, "eggs");
  if (hen == nullptr) return ActionResult::fail("no_hen");
  if (json::get_bool(*hen, "petted_today", false)) return ActionResult::fail("already_petted");
  // Affection stops at the cap: 9 becomes 10, 10 stays 10, and a hen without the field goes to 1.
  const std::int64_t aff = std::min<std::int64_t>(AFFECTION_CAP, json::get_int(*hen, "aff", 0) + 1);
  (*hen)["aff"] = aff;
  (*hen)["petted_today"] = true;
  return ActionResult::success(Json::array({{{"type", "pet_hen"}, {"hen", json::at(*hen, "name")}, {"aff", aff}}}));
}

ActionResult collect_eggs(GameState& game) {
  const Json& eggs = json::get_arr(json::get_obj(game.data, "animals"), "eggs");
  if (eggs.empty()) return ActionResult::fail("no_eggs");

  // Counted by quality, in order of first appearance.
  std::vector<std::pair<std::string, std::int64_t>> counts;
  // An egg without a quality counts as normal. Normal, silver, normal gives two for normal and one
  // for silver, hence two stacks.
  for (const auto& egg : eggs) {
    const std::string quality = json::get_str(egg, "quality", "normal");
    bool found = false;
    for (auto& [q, n] : counts) {
      if (q == quality) {
        ++n;
        found = true;
      }
    }
    if (!found) counts.emplace_back(quality, 1);
  }
  std::vector<Json> stacks;
  for (const auto& [quality, n] : counts) {
    Json stack = {{"id", "egg"}, {"qty", n}};
    if (quality != "normal") stack["quality"] = quality;
    stacks.push_back(std::move(stack));
  }

  // All or nothing: every kind needing a new slot must find one.
  const Json& bag = json::get_arr(game.data, "inventory");
  std::int64_t new_slots = 0;
  for (const auto& stack : stacks) {
    bool held = false;
    // A stack whose key is already in the bag joins it and needs no new slot. With 23 slots used,
    // a cap of 24 and two kinds not yet held, 25 exceeds the cap and nothing is collected.
    for (const auto& existing : bag) held = held || GameState::stack_key(existing) == GameState::stack_key(stack);
    if (!held) ++new_slots;
    if (Economy::stack_would_overflow(game, stack)) return ActionResult::fail("bad_quantity");
  }
  if (static_cast<std::int64_t>(bag.size()) + new_slots > game.slot_cap()) return ActionResult::fail("inventory_full");

  std::int64_t total = 0;
  for (const auto& stack : stacks) {
    game.add_item(stack);
    total += json::get_int(stack, "qty");
  }
  // The nest is emptied only after the stacks are added, since they were counted from it.
  animals_of(game.data)["eggs"] = Json::array();
  return ActionResult::success(Json::array({{{"type", "collect_eggs"}, {"count", total}}}));
}

std::int64_t overnight_hens(GameState& game) {
  Json& animals = animals_of(game.data);
  std::int64_t laid = 0;
  // Both lists exist by now, so pushing eggs inside the loop adds no key to the object being
  // walked.
  for (auto& hen : animals["hens"]) {
    if (!hen.is_object()) continue;
    const std::int64_t aff = json::get_int(hen, "aff", 0);
    if (json::get_bool(hen, "fed_today", false)) {
      Json egg = Json::object();
      // Silver is rolled only when gold fails. At affection 5 gold has 0.20, silver 0.40 of the
      // remaining 0.80, which is 0.32, and a plain egg the last 0.48. A plain egg stays an empty
      // object, which collect_eggs reads as normal.
      if (game.rng.chance(static_cast<double>(aff) * 0.04)) {
        egg["quality"] = "gold";
      } else if (game.rng.chance(0.1 + static_cast<double>(aff) * 0.06)) {
        egg["quality"] = "silver";
      }
      animals["eggs"].push_back(std::move(egg));
      ++laid;
    } else {
      // A hen left unfed lays nothing and loses one point of affection, but not below 0.
      hen["aff"] = std::max<std::int64_t>(0, aff - 1);
    }
    hen["fed_today"] = false;
    hen["petted_today"] = false;
  }
  return laid;
}

}  // namespace loamridge::Animals
