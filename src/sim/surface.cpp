/*
 * Applies single tool hits to trees, stumps and rocks. hit finds the map row under a tile, checks
 * the tool, spends energy and counts the hit in run.surface of the save record; the hit that
 * reaches the needed number marks the row gone and pays out items and experience. The map data
 * itself is never changed, so damage and removal are tied to a row by its key.
 */
#include "sim/surface.hpp"

#include <algorithm>

#include "record/text_format.hpp"
#include "sim/energy.hpp"
#include "sim/game_event.hpp"
#include "sim/rules.hpp"
#include "sim/skills.hpp"

namespace loamridge::Surface {

namespace {

// Which tool and skill a prop calls for. hits points at one of the constant tables, indexed by
// tool tier, so it stays valid for the whole program.
struct Needs {
  std::string_view tool;
  std::string_view skill;
  const std::array<int, 4>* hits;
};

Needs needs_of(PropClass cls) {
  switch (cls) {
    case PropClass::rock: return {"pick", "mining", &ROCK_HITS};
    case PropClass::stump: return {"axe", "foraging", &STUMP_HITS};
    default: return {"axe", "foraging", &TREE_HITS};
  }
}

}  // namespace

// The precision argument is needed because a string_view need not end in a null character. The
// index is the row's position in map.decor, so row 12 of map "farm" gives "farm:12", and
// reordering rows changes what a stored key refers to.
std::string decor_key(std::string_view map_id, std::size_t index) {
  return printf_text("%.*s:%zu", static_cast<int>(map_id.size()), map_id.data(), index);
}

int decor_index_at(const MapData& map, int x, int y) {
  int covering = -1;
  for (std::size_t i = 0; i < map.decor.size(); ++i) {
    const MapDecor& row = map.decor[i];
    if (!is_clearable(row.prop)) continue;
    if (row.x == x && row.y == y) return static_cast<int>(i);
    // Remembers only the first covering row and keeps looking, because a later row may stand
    // exactly on the tile and takes precedence.
    if (covering < 0 && decor_covers(row, x, y)) covering = static_cast<int>(i);
  }
  return covering;
}

ActionResult hit(GameState& game, const MapData& map, std::string_view map_id, int x, int y,
                 std::string_view selected_tool) {
  const int index = decor_index_at(map, x, y);
  if (index < 0) return ActionResult::fail("nothing_to_clear");
  const MapDecor& row = map.decor[static_cast<std::size_t>(index)];
  const std::string key = decor_key(map_id, static_cast<std::size_t>(index));
  const Json& surface = json::get_obj(json::get_obj(game.data, "run"), "surface");
  if (json::truthy(json::at(json::get_obj(surface, "gone"), key))) return ActionResult::fail("already_gone");

  const PropClass cls = prop_class(row.prop);
  const Needs needs = needs_of(cls);
  const std::string tool(needs.tool);
  if (!selected_tool.empty() && selected_tool != needs.tool) {
    return std::move(ActionResult::fail("wrong_tool").set("required", tool));
  }
  const Json& pending = json::at(game.data, "tool_pending");
  // The tool the prop needs is refused while it is listed as pending. Like the other refusals,
  // this comes before any energy is spent or damage is written.
  if (pending.is_object() && json::as_text(json::at(pending, "tool")) == needs.tool) return ActionResult::fail("tool_out");

  auto result = ActionResult::success(
      Energy::spend(game.data, Energy::tool_energy_cost(game.data, game.content, needs.skill)));
  Json& run_surface = json::ensure_obj(json::ensure_obj(game.data, "run"), "surface");
  // Both children are created before the reference to damage is taken, so adding "gone" cannot
  // move the object it refers to.
  json::ensure_obj(run_surface, "damage");
  json::ensure_obj(run_surface, "gone");
  Json& damage = run_surface["damage"];
  const std::int64_t taken = json::whole_or(json::at(damage, key), 0) + 1;
  // The clamp keeps the tier a valid index into the four-entry tables; a missing tier counts as 0.
  const std::int64_t tier =
      std::clamp<std::int64_t>(json::whole_or(json::at(json::get_obj(game.data, "tool_tiers"), tool), 0), 0, 3);
  const std::int64_t needed = (*needs.hits)[static_cast<std::size_t>(tier)];
  // A tier 0 axe needs 4 hits on a tree: the first three store 1, 2 and 3 and report 3, 2 and 1
  // left, and the fourth falls through to the break.
  if (taken < needed) {
    damage[key] = taken;
    return std::move(result.set("broken", false).set("tool", tool).set("hits_left", needed - taken));
  }
  damage.erase(key);
  run_surface["gone"][key] = true;

  // These defaults are the stump's yield: wood and no experience, so the two xp checks further
  // down are skipped for it.
  std::string item = "wood";
  std::int64_t qty = STUMP_WOOD;
  std::int64_t xp = 0;
  if (cls == PropClass::tree) {
    // The bonus is cut to a whole number, so a sum of 1.5 adds 1 wood. It is read before
    // experience is added, so a perk reached by this tree counts from the next one.
    qty = TREE_WOOD + static_cast<std::int64_t>(Skills::milestone_sum(game.data, game.content, "foraging", "treeWoodBonus"));
    xp = Rules::content_whole(game.content, "skills", {"verbXp", "treeFell"}, TREE_FELL_XP);
  } else if (cls == PropClass::rock) {
    item = "stone";
    qty = ROCK_STONE;
    xp = Rules::content_whole(game.content, "skills", {"verbXp", "rockBreak"}, ROCK_BREAK_XP);
  }
  // The player is told when the yield had to wait for room in the bag.
  const bool queued = !game.grant_item_or_queue({{"id", item}, {"qty", qty}});
  Json levelups = Json::array();
  if (xp > 0) levelups = Skills::add_xp(game.data, game.content, needs.skill, static_cast<double>(xp));

  result.add_event(GameEvent::make("surface_clear", {{"map", std::string(map_id)}, {"x", x}, {"y", y},
                                                     {"prop", row.prop}, {"item", item}, {"qty", qty}}));
  if (xp > 0) result.add_event(GameEvent::xp_applied(needs.skill, xp, levelups));
  result.set("broken", true).set("tool", tool).set("item", item).set("qty", qty).set("queued", queued);
  return std::move(result.set("levelups", levelups));
}

}  // namespace loamridge::Surface
