/*
 * Places the day's wild produce on free map slots and hands it to the player on pickup.
 * respawn_forage works out a budget from the content range, milestone, weather and luck, gathers
 * unoccupied slots through add_slots, then draws slots and items by weight until budget, cap or
 * slots run out. pick_up_forage removes a spawn from the same list in the record. Spawns in the
 * creek are stored as "creek" but lie on the forest map, so both paths convert the name before
 * comparing places.
 */
#include "sim/forage.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "sim/farming.hpp"
#include "sim/game_event.hpp"
#include "sim/rules.hpp"
#include "sim/skills.hpp"

namespace loamridge::Farming {

namespace {

struct Slot {
  std::string map;  // logical: town, forest or creek
  std::int64_t x = 0;
  std::int64_t y = 0;
  double weight = 1.0;
};

// Points into the content's own row, so it is good only while that content stays in place.
struct Candidate {
  const Json* row = nullptr;
  double weight = 1.0;
};

// Weighted draw without replacement: one draw, none when everything weighs nothing.
template <class T>
T take_weighted(std::vector<T>& list, Rng& rng) {
  // The list must not be empty, as the fallback index is its size minus one. Negative weights
  // count as zero. With weights 1 and 3 and a draw of 0.5, r starts at 2, falls to 1, then to -2,
  // so the second entry is taken.
  double total = 0.0;
  for (const auto& entry : list) total += std::max(0.0, entry.weight);
  std::size_t taken = list.size() - 1;
  if (total > 0.0) {
    double r = rng.next_float() * total;
    for (std::size_t i = 0; i < list.size(); ++i) {
      r -= std::max(0.0, list[i].weight);
      if (r < 0.0) {
        taken = i;
        break;
      }
    }
  }
  T entry = std::move(list[taken]);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(taken));
  return entry;
}

const Json& constants(const ContentDb& content) { return Rules::content_at(content, "forage", {"constants"}); }

using Place = std::tuple<std::string, std::int64_t, std::int64_t>;

void add_slots(const ContentDb& content, std::string_view map_id, const Json& weights, const std::set<Place>& occupied,
               std::vector<Slot>& out) {
  const Json& map = content.map_by_id(map_id);
  const std::int64_t w = json::whole_or(json::at(map, "w"), 0);
  const std::int64_t h = json::whole_or(json::at(map, "h"), 0);
  // A map with no size has no tiles to put forage on.
  if (w <= 0 || h <= 0) return;
  // On a forest 32 tiles wide the cut is 19, so columns 19 and up are creek.
  const std::int64_t cut = static_cast<std::int64_t>(static_cast<double>(w) * CREEK_CUT);
  std::set<std::int64_t> seen;
  for (const Json& cell : json::get_arr(json::get_obj(map, "spawns"), "forage")) {
    const auto index = json::as_whole(cell);
    // Slots off the map, and a slot listed twice, would put forage where none can lie
    // or two spawns on one tile.
    if (!index || *index < 0 || *index >= w * h || !seen.insert(*index).second) continue;
    // Cells are numbered row by row: on a map 32 wide, cell 70 is x 6, y 2.
    Slot slot{std::string(map_id), *index % w, *index / w, 1.0};
    if (map_id == "forest" && slot.x >= cut) slot.map = "creek";
    // Compares with the real map name, not "creek", because the occupied set is filled with
    // converted names.
    if (occupied.count({std::string(map_id), slot.x, slot.y})) continue;
    // Looked up after the creek rename, so the creek can carry its own weight apart from the
    // forest.
    slot.weight = json::as_number(json::at(weights, slot.map)).value_or(1.0);
    out.push_back(std::move(slot));
  }
}

const Json* choose_item(GameState& game) {
  const std::string season = json::get_str(game.data, "season");
  std::vector<Candidate> candidates;
  for (const Json& row : json::get_arr(game.content.section("forage"), "items")) {
    if (row.is_object() && json::at(row, "season") == season) candidates.push_back({&row, 1.0});
  }
  if (candidates.empty()) return nullptr;
  // The bonus goes to every item sharing the season's highest sell price. With a bonus of 0.5 and
  // prices 10, 20 and 20, the weights are 1, 1.5 and 1.5. Without the milestone all weigh the
  // same.
  const double bonus =
      json::as_number(Skills::milestone_latest(game.data, game.content, "foraging", "rareForageBonus")).value_or(0.0);
  std::int64_t highest = 0;
  for (const auto& c : candidates) highest = std::max(highest, Rules::whole(*c.row, {"sell"}, 0));
  for (auto& c : candidates) {
    if (Rules::whole(*c.row, {"sell"}, 0) == highest) c.weight = 1.0 + bonus;
  }
  return take_weighted(candidates, game.rng).row;
}

}  // namespace

// Names other than "creek" pass through unchanged.
std::string forage_map_for_spawn(std::string_view spawn_map) {
  return spawn_map == "creek" ? std::string("forest") : std::string(spawn_map);
}

const Json& forage_row(const ContentDb& content, std::string_view id) {
  for (const Json& row : json::get_arr(content.section("forage"), "items")) {
    if (row.is_object() && json::as_text(json::at(row, "id")) == id) return row;
  }
  return json::empty_object();
}

Json respawn_forage(GameState& game) {
  Json events = Json::array();
  const Json& k = constants(game.content);
  std::int64_t low = Rules::whole(k, {"spawnsPerDayMin"}, FORAGE_SPAWNS_MIN);
  std::int64_t high = Rules::whole(k, {"spawnsPerDayMax"}, FORAGE_SPAWNS_MAX);
  // Bounds written the wrong way round still mean the range between them.
  if (low > high) std::swap(low, high);
  std::int64_t budget = game.rng.range_int(low, high);

  const Json bonus = Skills::milestone_latest(game.data, game.content, "foraging", "dailySpawnBonus");
  if (!bonus.is_null()) budget += json::whole_or(bonus, 0);
  const std::string weather = json::get_str(game.data, "weather");
  const double factor = weather == "rain" ? 1.4 : weather == "snow" ? 0.6 : 1.0;
  const double luck = json::as_number(json::at(json::get_obj(game.data, "run"), "day_luck")).value_or(0.0);
  // A roll of 4 in rain with no luck gives 5.6, rounded to 6; in snow it gives 2.4, rounded to 2.
  // Even the worst day keeps a budget of one, though the slot chance or the cap may still leave
  // nothing.
  budget = std::max<std::int64_t>(1, Rules::round_half_away(static_cast<double>(budget) * factor * (1.0 + 0.25 * luck)));

  Json& spawns = json::ensure_arr(json::ensure_obj(game.data, "forage"), "spawns");
  std::set<Place> occupied;
  // Spawns left from earlier days stay and hold their tiles, so they also count towards the cap.
  for (const Json& s : spawns) {
    occupied.insert({forage_map_for_spawn(json::as_text(json::at(s, "map"))), json::whole_or(json::at(s, "x"), 0),
                     json::whole_or(json::at(s, "y"), 0)});
  }
  std::vector<Slot> free;
  const Json& weights = json::get_obj(k, "mapWeights");
  add_slots(game.content, "town", weights, occupied, free);
  add_slots(game.content, "forest", weights, occupied, free);

  const Json mult = Skills::milestone_latest(game.data, game.content, "foraging", "respawnRollMult");
  // The milestone multiplies the chance, which stops at 1: a base of 0.4 doubled is 0.8, tripled
  // is 1.
  const double p = std::min(1.0, Rules::num(k, {"emptySlotRespawnChancePerDay"}, FORAGE_SLOT_CHANCE) *
                                     json::as_number(mult).value_or(1.0));
  const std::int64_t cap = Rules::whole(k, {"concurrentCap"}, FORAGE_CONCURRENT_CAP);

  while (budget > 0 && static_cast<std::int64_t>(spawns.size()) < cap && !free.empty()) {
    // Taking the slot out before the chance roll gives each slot one try a day and guarantees the
    // loop ends. A failed roll uses up the slot but not the budget.
    const Slot slot = take_weighted(free, game.rng);
    if (!game.rng.chance(p)) continue;
    const Json* row = choose_item(game);
    // No item grows this season, and trying other slots would not change that.
    if (!row) break;
    const std::string id = json::as_text(json::at(*row, "id"));
    spawns.push_back({{"map", slot.map}, {"x", slot.x}, {"y", slot.y}, {"id", id}});
    events.push_back(GameEvent::make("forage_spawn", {{"map", slot.map}, {"x", slot.x}, {"y", slot.y}, {"item", id}}));
    --budget;
  }
  return events;
}

ActionResult pick_up_forage(GameState& game, std::string_view map_id, int x, int y) {
  Json& spawns = json::ensure_arr(json::ensure_obj(game.data, "forage"), "spawns");
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < spawns.size(); ++i) {
    const Json& s = spawns[i];
    // A spawn lacking a coordinate reads as -1 here, so it can't match a real tile.
    if (forage_map_for_spawn(json::as_text(json::at(s, "map"))) == map_id && json::whole_or(json::at(s, "x"), -1) == x &&
        json::whole_or(json::at(s, "y"), -1) == y) {
      found = i;
      break;
    }
  }
  if (!found) return ActionResult::fail("no_forage");

  std::string quality = roll_quality(game, "foraging");
  // Silver can come from the roll, the guaranteed milestone or the chance milestone, in that
  // order. The last one draws a number only if the quality is still normal, so silver or gold is
  // never lowered.
  if (quality == "normal" &&
      Skills::milestone_latest(game.data, game.content, "foraging", "allForageMinSilver") == true) {
    quality = "silver";
  }
  const Json lift = Skills::milestone_latest(game.data, game.content, "foraging", "forageSilverMinChance");
  if (quality == "normal" && !lift.is_null() && game.rng.chance(json::as_number(lift).value_or(0.0))) quality = "silver";

  const std::string id = json::as_text(json::at(spawns[*found], "id"));
  // The item is added before the spawn is erased, so a full inventory leaves the forage on the
  // ground with no collection entry or experience.
  if (!game.add_item({{"id", id}, {"qty", 1}, {"quality", quality}})) return ActionResult::fail("inventory_full");
  spawns.erase(*found);
  game.record_collection("forage", id);

  const std::int64_t xp = Rules::content_whole(game.content, "skills", {"verbXp", "foragePickup"}, FORAGE_PICKUP_XP);
  const Json levelups = Skills::add_xp(game.data, game.content, "foraging", static_cast<double>(xp));
  auto result = ActionResult::success();
  result.add_event(GameEvent::make("forage_pickup", {{"item", id}, {"quality", quality}}));
  result.add_event(GameEvent::xp_applied("foraging", xp, levelups));
  return result.set("item", id).set("quality", quality).set("levelups", levelups);
}

}  // namespace loamridge::Farming
