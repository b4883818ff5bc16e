/*
 * Turns map data, event JSON and the game record into plain values: tile lists, status lines, menu
 * rows and item ids. Each function only reads its arguments and returns a fresh value, so no order
 * of calls is needed. The pickers and held_item_loads use the same crop and ore tests, so a held
 * item that loads a machine is also the one picked.
 */
#include <algorithm>
#include <cmath>

#include "game/mine_flow.hpp"
#include "platform/system.hpp"
#include "record/content_db.hpp"
#include "record/text_format.hpp"
#include "sim/machines.hpp"

namespace loamridge {

std::string mine_opportunity_status(std::string_view band) {
  if (band == "gold") return "The rockfall shattered that gold vein—danger can do the digging.";
  if (band == "deep") return "The rockfall sheared that moonstone vein—a fractured seam pays twice.";
  return "Steam-tempered iron breaks in one pick swing and guarantees ore.";
}

namespace MineFlow {

std::vector<TilePos> quarry_slots(const MapData& map, std::string_view map_id, const Json* record) {
  std::vector<TilePos> slots;
  const CollisionQuery solid(map, map_id, record);
  for (int y = 1; y <= map.h - 2; ++y) {
    // Row 1 starts at x = 2 and row 2 at x = 1, both sums 3; steps of two then keep every sum odd.
    for (int x = 1 + y % 2; x <= map.w - 2; x += 2) {  // x + y odd only
      if (solid.solid(x, y)) continue;
      if (std::any_of(map.warps.begin(), map.warps.end(), [&](const MapWarp& w) { return w.x == x && w.y == y; }))
        continue;
      // The larger of the two axis distances counts, so diagonals are blocked too. An anchor at
      // (5, 5) rules out (5, 6), at distance 1, but not (7, 6), at 2.
      if (std::any_of(map.anchors.begin(), map.anchors.end(), [&](const MapAnchor& a) {
            return std::max(std::abs(a.x - x), std::abs(a.y - y)) <= 1.0;
          }))
        continue;
      slots.push_back({x, y});
    }
  }
  return slots;
}

// An event type not matched below gives an empty reaction: no line, no sound, no faint.
HazardReaction hazard_reaction(const Json& event) {
  const std::string type = json::get_str(event, "type");
  if (type == "hazard_telegraph") return {"The cave warns you—move!", "blip"};
  if (type == "hazard_fire") return {"", "sting"};
  if (type == "hurt")
    return {printf_text("%s hit · %d HP left.", capitalize_words(json::as_text(json::at(event, "source"))).c_str(),
                        static_cast<int>(json::whole_or(json::at(event, "hp"), 0))),
            ""};
  if (type == "rock_tempered") return {"Steam tempered the nearby iron vein—one swing will break it.", ""};
  if (type == "rock_break") return {"The rockfall shattered a gold vein.", ""};
  if (type == "mine_opportunity") return {mine_opportunity_status(json::get_str(event, "band")), ""};
  if (type == "faint") return {"", "", true};
  return {};
}

// Floors keep the order they came in. On floor 5 with floors 1, 5 and 10, the rows are Mine
// Entrance, Floor 1 and Floor 10. A row carries either "action" or "floor", which tells the two
// kinds apart.
Json elevator_rows(const std::vector<std::int64_t>& floors, bool on_floor, std::optional<std::int64_t> current) {
  Json rows = Json::array();
  if (on_floor) rows.push_back({{"label", "Mine Entrance"}, {"action", "entrance"}});
  for (const std::int64_t f : floors) {
    if (current && *current == f) continue;
    rows.push_back({{"label", printf_text("Floor %d", static_cast<int>(f))}, {"floor", f}});
  }
  return rows;
}

std::string machine_name(std::string_view type) { return capitalize_words(type); }

std::string machine_working_line(const Json& machine) {
  return printf_text("%s is still working · %d %s left.", machine_name(json::get_str(machine, "type")).c_str(),
                     static_cast<int>(json::whole_or(json::at(machine, "ticks_left"), 0)),
                     json::get_str(machine, "unit").c_str());
}

namespace {

bool is_crop(const GameState& game, std::string_view id) { return !id.empty() && !game.content.crop(id).empty(); }

}  // namespace

std::string held_crop_or_first(const GameState& game, const Json& held) {
  const std::string id = json::get_str(held, "id");
  if (is_crop(game, id) && game.has_item(id)) return id;
  for (const Json& stack : json::get_arr(game.data, "inventory")) {
    const std::string sid = json::get_str(stack, "id");
    // A crop stack whose qty is zero or missing is passed over, and the search goes on.
    if (is_crop(game, sid) && json::whole_or(json::at(stack, "qty"), 0) > 0) return sid;
  }
  return {};
}

std::string held_ore_or_first(const GameState& game, const Json& held) {
  const std::string id = json::get_str(held, "id");
  if (!Machines::bar_for(id).empty() && game.has_item(id, Machines::ORE_IN)) return id;
  // The fallback follows the table's order, not the bag's. Coal is not asked about here;
  // held_item_loads does that.
  for (const auto& [ore, bar] : Machines::ORE_TO_BAR)
    if (game.has_item(ore, Machines::ORE_IN)) return std::string(ore);
  return {};
}

// No fallback to other stacks: a held id that fails its test gives false even when the bag holds
// something that would load.
bool held_item_loads(const GameState& game, std::string_view type, const Json& held) {
  const std::string id = json::get_str(held, "id");
  if (type == "jam_pot") return is_crop(game, id) && game.has_item(id);
  if (type == "furnace")
    return !Machines::bar_for(id).empty() && game.has_item(id, Machines::ORE_IN) &&
           game.has_item("coal", Machines::COAL_IN);
  return false;
}

}  // namespace MineFlow
}  // namespace loamridge
