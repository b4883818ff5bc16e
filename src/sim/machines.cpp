/*
 * Places, loads, runs and empties the machines that the game record keeps under "machines", keyed
 * by tile. A machine goes from place to an insert, is counted down by tick and tick_overnight, and
 * returns to empty through collect; pick_up takes an empty one off the farm. The player's actions
 * check first and write last, so a refusal leaves machine and bag as they were. The two clocks
 * take the bare record and answer with events instead of a result.
 */
#include "sim/machines.hpp"

#include <cmath>
#include <string>

#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "sim/action_result.hpp"
#include "sim/economy.hpp"
#include "sim/rules.hpp"
#include "sim/skills.hpp"

namespace loamridge::Machines {

namespace {

bool is_machine_type(std::string_view type) {
  for (const auto known : MACHINE_TYPES) {
    if (known == type) return true;
  }
  return false;
}

// Gives a pointer into the record itself, or null when the record, the machines object or the
// entry is absent or not an object. Writes through it change the save, and it must not be used
// after the entry is erased.
Json* machine_at(Json& record, std::string_view key) {
  if (!record.is_object()) return nullptr;
  auto found = record.find("machines");
  if (found == record.end() || !found->is_object()) return nullptr;
  Json& machines = *found;
  auto it = machines.find(std::string(key));
  if (it == machines.end() || !it->is_object()) return nullptr;
  return &*it;
}

// A non-null item_id is the one mark of a loaded machine; ticks_left can't serve, as it is 0 both
// when empty and when finished.
bool holds_input(const Json& machine) { return !json::at(machine, "item_id").is_null(); }

// The record's machines when it has any; the clocks never create the object.
Json* machines_of(Json& record) {
  if (!record.is_object()) return nullptr;
  const auto found = record.find("machines");
  return found != record.end() && found->is_object() ? &*found : nullptr;
}

}  // namespace

std::string_view bar_for(std::string_view ore_id) {
  for (const auto& [ore, bar] : ORE_TO_BAR) {
    if (ore == ore_id) return bar;
  }
  return {};
}

ActionResult place(GameState& game, std::int64_t x, std::int64_t y, std::string_view type) {
  if (!is_machine_type(type)) return ActionResult::fail("not_a_machine");
  const std::string key = Rules::tile_key(x, y);
  const Json& farm = json::get_obj(game.data, "farm");
  // Machines, placed things and crops share the same tile key, so one key answers for all three
  // ways a tile can be taken.
  if (json::has(json::get_obj(game.data, "machines"), key) || json::has(json::get_obj(farm, "placed"), key) ||
      json::has(json::get_obj(farm, "crops"), key)) {
    return ActionResult::fail("occupied");
  }
  // The item is taken after the type and tile checks, so a refused placement costs nothing.
  if (!game.remove_item(type, 1, std::nullopt, std::nullopt)) return ActionResult::fail("no_item");
  // A new machine starts empty with 0 left. That doesn't make it ready, since is_ready also wants
  // an input. The unit decides which clock moves it: tick skips "days".
  json::ensure_obj(game.data, "machines")[key] = {
      {"type", std::string(type)}, {"item_id", nullptr}, {"ticks_left", 0}, {"unit", type == "jam_pot" ? "days" : "ticks"}};
  return ActionResult::success(Json::array({{{"type", "place_machine"}, {"x", x}, {"y", y}, {"machine", std::string(type)}}}));
}

ActionResult pick_up(GameState& game, std::string_view key) {
  Json* machine = machine_at(game.data, key);
  if (machine == nullptr) return ActionResult::fail("no_machine");
  if (holds_input(*machine)) return ActionResult::fail("busy");
  // The type is copied out because the event below still needs it after the erase has destroyed
  // the machine.
  const std::string type = json::get_str(*machine, "type");
  const Json item = {{"id", type}, {"qty", 1}};
  // Tested apart from add_item so that a stack grown too large gets its own error instead of
  // "inventory_full".
  if (Economy::stack_would_overflow(game, item)) return ActionResult::fail("bad_quantity");
  if (!game.add_item(item)) return ActionResult::fail("inventory_full");
  // Erased once the item is in the bag; a full bag therefore leaves the machine standing.
  game.data["machines"].erase(std::string(key));
  return ActionResult::success(Json::array({{{"type", "pick_up_machine"}, {"tile", std::string(key)}, {"machine", type}}}));
}

ActionResult insert_jam(GameState& game, std::string_view key, std::string_view crop_id) {
  Json* machine = machine_at(game.data, key);
  if (machine == nullptr || json::get_str(*machine, "type") != "jam_pot") return ActionResult::fail("no_machine");
  if (holds_input(*machine)) return ActionResult::fail("busy");
  // The crop must be known to the content before one is taken, so other items are refused without
  // loss.
  if (game.content.crop(crop_id).empty()) return ActionResult::fail("not_a_crop");
  // Any quality, lowest first: jam carries none.
  if (!game.remove_item(crop_id, 1, std::nullopt, std::nullopt)) return ActionResult::fail("no_item");
  // Looked up again after the call that changes the game, so the writes below don't rest on a
  // pointer taken before it.
  machine = machine_at(game.data, key);
  (*machine)["item_id"] = std::string(crop_id);
  (*machine)["ticks_left"] = JAM_DAYS;
  (*machine)["unit"] = "days";
  return ActionResult::success(
      Json::array({{{"type", "insert_jam"}, {"tile", std::string(key)}, {"crop", std::string(crop_id)}}}));
}

ActionResult insert_furnace(GameState& game, std::string_view key, std::string_view ore_id) {
  Json* machine = machine_at(game.data, key);
  if (machine == nullptr || json::get_str(*machine, "type") != "furnace") return ActionResult::fail("no_machine");
  if (holds_input(*machine)) return ActionResult::fail("busy");
  // An empty bar name means the table has no such ore. Testing it here keeps ores that collect
  // could not turn into a bar out of the furnace.
  if (bar_for(ore_id).empty()) return ActionResult::fail("not_smeltable");
  // Both checked before anything is taken, so a refusal leaves the bag exactly as it was.
  if (!game.has_item(ore_id, ORE_IN, std::nullopt, std::nullopt)) return ActionResult::fail("need_ore");
  if (!game.has_item("coal", COAL_IN, std::nullopt, std::nullopt)) return ActionResult::fail("need_coal");
  // The results can be ignored because has_item has just confirmed both amounts with the same
  // arguments.
  game.remove_item(ore_id, ORE_IN, std::nullopt, std::nullopt);
  game.remove_item("coal", COAL_IN, std::nullopt, std::nullopt);

  const Json factor_value = Skills::milestone_latest(game.data, game.content, "mining", "smeltTimeMult");
  // Without a numeric mining milestone the factor is 1.0 and smelting takes the full 36 ticks.
  const double factor = factor_value.is_number() ? factor_value.get<double>() : 1.0;
  // The time is fixed when the ore goes in, so a milestone reached later doesn't shorten a running
  // smelt. A factor of 0.875 gives 31.5, rounded to 32 ticks.
  const std::int64_t ticks = Rules::round_half_away(static_cast<double>(FURNACE_TICKS) * factor);
  machine = machine_at(game.data, key);
  (*machine)["item_id"] = std::string(ore_id);
  (*machine)["ticks_left"] = ticks;
  (*machine)["unit"] = "ticks";
  return ActionResult::success(Json::array(
      {{{"type", "insert_furnace"}, {"tile", std::string(key)}, {"ore", std::string(ore_id)}, {"ticks", ticks}}}));
}

bool is_ready(const Json& machine) {
  if (!machine.is_object() || !holds_input(machine)) return false;
  // A loaded machine with no ticks_left counts as finished, which lets it be emptied instead of
  // staying stuck.
  return json::get_int(machine, "ticks_left", 0) <= 0;
}

ActionResult collect(GameState& game, std::string_view key) {
  Json* machine = machine_at(game.data, key);
  if (machine == nullptr) return ActionResult::fail("no_machine");
  if (!is_ready(*machine)) return ActionResult::fail("not_ready");
  const std::string input = json::as_text(json::at(*machine, "item_id"));
  Json product;
  // Stays null for a bar, so the event has the same fields for both machines.
  Json src_crop = nullptr;
  if (json::get_str(*machine, "type") == "jam_pot") {
    // The jam carries the crop it was made from; the pot forgets it once emptied.
    product = {{"id", "jam"}, {"qty", 1}, {"src_crop", input}};
    src_crop = input;
  } else {
    // Only a hand-made save can leave an ore here that smelts into nothing.
    const std::string_view bar = bar_for(input);
    if (bar.empty()) return ActionResult::fail("not_smeltable");
    product = {{"id", std::string(bar)}, {"qty", 1}};
  }
  // The product must be in the bag before the machine is cleared. On either refusal here the input
  // stays, and collect can be tried again.
  if (Economy::stack_would_overflow(game, product)) return ActionResult::fail("bad_quantity");
  if (!game.add_item(product)) return ActionResult::fail("inventory_full");
  machine = machine_at(game.data, key);
  (*machine)["item_id"] = nullptr;
  (*machine)["ticks_left"] = 0;
  return ActionResult::success(
      Json::array({{{"type", "collect"}, {"tile", std::string(key)}, {"item", product["id"]}, {"src_crop", src_crop}}}));
}

// Moves machines counted in ticks; jam pots wait for tick_overnight. It changes the record in
// place and returns an event for each machine that finishes in this call.
Json tick(Json& record, std::int64_t amount) {
  Json events = Json::array();
  Json* machines = machines_of(record);
  if (machines == nullptr) return events;
  for (auto it = machines->begin(); it != machines->end(); ++it) {
    Json& machine = it.value();
    if (!machine.is_object() || !holds_input(machine) || json::get_str(machine, "unit") != "ticks") continue;
    const std::int64_t left = json::get_int(machine, "ticks_left", 0);
    // Finished machines are passed over, so "machine_ready" is sent once, on the step that reaches
    // 0.
    if (left <= 0) continue;
    // Held at 0 when the amount is larger than what is left: 2 left and an amount of 6 gives 0,
    // not -4.
    const std::int64_t after = std::max<std::int64_t>(0, left - amount);
    machine["ticks_left"] = after;
    if (after == 0) events.push_back({{"type", "machine_ready"}, {"tile", it.key()}, {"machine", machine["type"]}});
  }
  return events;
}

Json tick_overnight(Json& record, std::int64_t bedtime) {
  // Ticks left until the day's end, plus a fixed 24 for the night. With ten-minute ticks, a
  // bedtime 120 minutes before the end gives 12 + 24 = 36, enough for a fresh full-length smelt; a
  // bedtime at the end gives 24, leaving 12. The division drops a part tick, and a bedtime past
  // the end adds 0 instead of subtracting.
  const std::int64_t night_ticks =
      std::max<std::int64_t>(0, (Clock::DAY_END_MIN - bedtime) / Clock::TICK_MINUTES) + NIGHT_WRAP_TICKS;
  Json events = Json::array();
  Json* machines = machines_of(record);
  if (machines == nullptr) return events;
  for (auto it = machines->begin(); it != machines->end(); ++it) {
    Json& machine = it.value();
    if (!machine.is_object() || !holds_input(machine)) continue;
    const std::int64_t left = json::get_int(machine, "ticks_left", 0);
    if (left <= 0) continue;
    // A night is worth one day to a jam pot whatever the bedtime, so a fresh pot goes 2, 1, 0 and
    // is ready after the second night.
    const std::int64_t credit = json::get_str(machine, "unit") == "days" ? 1 : night_ticks;
    const std::int64_t after = std::max<std::int64_t>(0, left - credit);
    machine["ticks_left"] = after;
    if (after == 0) events.push_back({{"type", "machine_ready"}, {"tile", it.key()}, {"machine", machine["type"]}});
  }
  return events;
}

}  // namespace loamridge::Machines
