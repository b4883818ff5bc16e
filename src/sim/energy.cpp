/*
 * Keeps the hero's energy as one number in the record: spend takes from it and reports the
 * thresholds crossed, restore adds to it up to the cap, and eat turns a bag item into a restore. A
 * record without the number reads as ENERGY_MAX. Farming prices a tool use with tool_energy_cost
 * and hands the result to spend.
 */
#include "sim/energy.hpp"

#include <algorithm>

#include "sim/game_event.hpp"
#include "sim/rules.hpp"
#include "sim/skills.hpp"

namespace loamridge::Energy {

std::string_view tool_skill(std::string_view tool) {
  for (const auto& [name, skill] : TOOL_SKILL) {
    if (name == tool) return skill;
  }
  return {};
}

double energy(const Json& record) {
  return json::as_number(json::at(record, "energy")).value_or(static_cast<double>(ENERGY_MAX));
}

bool is_exhausted(const Json& record) { return energy(record) <= 0.0; }

double tool_energy_cost(const Json& record, const ContentDb& content, std::string_view skill) {
  const double floor = Rules::content_num(content, "skills", {"passives", "toolEnergyFloor"}, TOOL_ENERGY_FLOOR);
  const double per_level =
      Rules::content_num(content, "skills", {"passives", "toolEnergyPerLevel"}, TOOL_ENERGY_PER_LEVEL);
  const auto level = static_cast<double>(Skills::level(record, content, skill));
  // With the default numbers, level 4 pays 2.0 - 0.4 = 1.6, and from level 10 on the floor of 1.0
  // holds.
  return std::max(floor, TOOL_BASE_ENERGY + per_level * level);
}

Json spend(Json& record, double amount) {
  const double before = energy(record);
  const double after = before - amount;
  record["energy"] = after;
  Json events = Json::array();
  // Tested as a crossing, so a hero already at or below 0 is not reported again: 1 less 2 gives -1
  // and one event.
  if (before > 0.0 && after <= 0.0) events.push_back(GameEvent::make("exhausted"));
  if (before > COLLAPSE_FLOOR && after <= COLLAPSE_FLOOR) {
    events.push_back(GameEvent::make("collapse", {{"reason", "energy"}}));
  }
  return events;
}

void restore(Json& record, double amount) {
  const double cap = static_cast<double>(json::whole_or(json::at(record, "energy_max"), ENERGY_MAX));
  record["energy"] = std::min(cap, energy(record) + amount);
}

ActionResult eat(GameState& game, std::string_view item_id, const Json& quality, const Json& src_crop) {
  const Json& row = game.content.item(item_id);
  const Json& stored = json::at(row, "energy");
  const double gain = json::as_number(stored).value_or(0.0);
  if (!row.is_object() || gain <= 0.0) return ActionResult::fail("not_edible");
  const auto pick = [](const Json& v) { return v.is_null() ? std::nullopt : std::optional(json::as_text(v)); };
  // The last check and the first change: an inedible item is refused before the bag is touched.
  if (!game.remove_item(item_id, 1, pick(quality), pick(src_crop))) return ActionResult::fail("no_item");
  restore(game.data, gain);
  return ActionResult::success().add_event(GameEvent::make(
      "eat", {{"item", std::string(item_id)}, {"energy", stored}, {"quality", quality}, {"src_crop", src_crop}}));
}

}  // namespace loamridge::Energy
