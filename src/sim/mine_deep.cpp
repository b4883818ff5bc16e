/*
 * Pays out the deep floors' events, cracks geodes, runs the quarry and clears the day's mine state
 * at night. claim_deep_event reads the event that generate_floor put in the floor record and
 * passes it to the spring or cache claim, which writes a lasting claim list under "mine" as well
 * as the floor's own claimed mark. enter_quarry must store a rock list under "run" before
 * hit_quarry_rock can work on it, and settle_night sets both run entries to null. Refusals are
 * tested before anything is spent or granted, and record members are fetched again after changes
 * that may move them.
 */
#include <algorithm>

#include "sim/economy.hpp"
#include "sim/energy.hpp"
#include "sim/game_event.hpp"
#include "sim/mine.hpp"
#include "sim/mine_detail.hpp"
#include "sim/rules.hpp"
#include "sim/skills.hpp"

namespace loamridge::Mine {

using namespace detail;

namespace {

std::string decimal(std::int64_t n) { return std::to_string(n); }

bool lists_floor(const Json& list, std::int64_t floor) {
  return std::any_of(list.begin(), list.end(), [&](const Json& f) { return f.is_number() && json::whole_or(f, -1) == floor; });
}

// One heal per floor and day: the key joins year, season, day and floor, so floor 30 on day 5 of
// the first spring gives "1:spring:5:30". The list lives outside the floor record, so a floor
// generated again on the same day still finds the claim.
ActionResult claim_spring(GameState& game, std::int64_t floor) {
  Json& record = game.data;
  const std::string text = decimal(json::whole_or(json::at(record, "year"), 1)) + ":" +
                           json::get_str(record, "season", "spring") + ":" +
                           decimal(json::whole_or(json::at(record, "day"), 1)) + ":" + decimal(floor);
  json::ensure_arr(progress_ref(record), "spring_claims");
  const Json& claims = record["mine"]["spring_claims"];
  if (std::find(claims.begin(), claims.end(), Json(text)) != claims.end()) {
    // A freshly generated floor has an unclaimed event; marking it here lets claim_deep_event
    // refuse the next try by itself.
    floor_ref(record)["event"]["claimed"] = true;
    return ActionResult::fail("already_claimed");
  }
  // The sum of every reached bonus, as the perk table gives it.
  const std::int64_t max_hp =
      HP_BASE + Rules::round_half_away(Skills::milestone_sum(record, game.content, "mining", "maxHpBonus"));
  const std::int64_t hp = json::whole_or(json::at(record, "hp"), HP_BASE);
  // Refused before the claim is stored, so the spring can still be used later that day.
  if (hp >= max_hp) return ActionResult::fail("full_health");
  // The heal stops at the maximum: a hero at 95 of 100 gains at most 5.
  const std::int64_t healed = std::min(DEEP_SPRING_HEAL, max_hp - hp);
  record["hp"] = hp + healed;
  floor_ref(record)["event"]["claimed"] = true;
  // Looked up again, since writing hp may add a key to the record and move "mine".
  record["mine"]["spring_claims"].push_back(text);
  return ActionResult::success().add_event(GameEvent::make("deep_spring", {{"floor", floor}, {"healed", healed}}));
}

// Milestones hold bare floor numbers without a date, so a cache pays once per floor rather than
// once per day.
ActionResult claim_cache(GameState& game, std::int64_t floor) {
  Json& record = game.data;
  json::ensure_arr(progress_ref(record), "milestones");
  if (lists_floor(record["mine"]["milestones"], floor)) {
    floor_ref(record)["event"]["claimed"] = true;
    return ActionResult::fail("already_claimed");
  }
  const Json items = deep_cache_items(floor);
  // The whole set has to fit before the first item is added, so a cache is not paid in part and
  // stays open when the bag is full.
  if (!bag_can_take(game, items)) return ActionResult::fail("inventory_full");
  for (const auto& item : items) game.add_item(item);
  record["mine"]["milestones"].push_back(floor);
  floor_ref(record)["event"]["claimed"] = true;
  return ActionResult::success().add_event(GameEvent::make("deep_cache", {{"floor", floor}, {"items", items}}));
}

// Whether the quarry wing's minerals bundle still lacks distinct donations in its first need.
bool minerals_bundle_short(const GameState& game) {
  // Stays in force when the content has no such bundle or need.
  std::int64_t asked = 3;
  for (const auto& wing : json::get_arr(game.content.section("bundles"), "wings")) {
    if (!wing.is_object() || json::at(wing, "id") != "quarry") continue;
    for (const auto& bundle : json::get_arr(wing, "bundles")) {
      if (!bundle.is_object() || json::at(bundle, "id") != "minerals") continue;
      const Json& needs = json::get_arr(bundle, "needs");
      if (needs.empty()) continue;
      asked = json::whole_or(json::at(needs[0], "distinct"), 3);
    }
  }
  // The keys under n0 are counted as the distinct donations; a missing record means nothing was
  // given, so the bundle is short.
  const Json& given = json::at(json::get_obj(json::get_obj(json::get_obj(game.data, "bundles"), "minerals"), "donated"), "n0");
  if (!given.is_object()) return true;
  return static_cast<std::int64_t>(given.size()) < asked;
}

const Band& band_named(std::string_view id) {
  for (const Band& band : BANDS) {
    if (band.id == id) return band;
  }
  return BANDS[0];
}

}  // namespace

ActionResult claim_deep_event(GameState& game) {
  const Json& event = json::at(floor_of(game.data), "event");
  if (!event.is_object()) return ActionResult::fail("no_deep_event");
  if (json::truthy(json::at(event, "claimed"))) return ActionResult::fail("already_claimed");
  const std::int64_t floor = json::whole_or(json::at(floor_of(game.data), "floor"), 0);
  // Copied into a string, because the claims below change the record that event points into.
  const std::string type = json::as_text(json::at(event, "type"));
  if (type == "spring") return claim_spring(game, floor);
  if (type == "cache") return claim_cache(game, floor);
  return ActionResult::fail("bad_deep_event");
}

// The division runs before the 1 is added: floor 35 gives tier 1 + 10 / 10 = 2, so 3 geodes and 2
// moonstones. From floor 45 on, tier 3 or more is capped at 4 geodes and 3 moonstones.
Json deep_cache_items(std::int64_t floor) {
  const std::int64_t tier = 1 + std::max<std::int64_t>(0, floor - 25) / 10;
  return Json::array({stack("geode", 1 + std::min<std::int64_t>(3, tier)), stack("moonstone", std::min<std::int64_t>(3, tier))});
}

ActionResult crack_geode(GameState& game) {
  Json& record = game.data;
  const std::int64_t geodes = game.count_item("geode");
  if (geodes < 1) return ActionResult::fail("no_geode");
  if (json::whole_or(json::at(record, "gold"), 0) < GEODE_COST) return ActionResult::fail("no_gold");
  // With a single geode its own slot frees itself for the find.
  if (geodes > 1 && static_cast<int>(json::get_arr(record, "inventory").size()) >= game.slot_cap()) {
    return ActionResult::fail("inventory_full");
  }

  std::vector<std::string> minerals;
  for (const auto& row : json::get_arr(game.content.section("items"), "items")) {
    if (row.is_object() && json::at(row, "category") == "mineral") minerals.push_back(json::as_text(json::at(row, "id")));
  }
  // Both containers first: making one may move the other's members.
  progress_ref(record);
  json::ensure_obj(record, "stats");
  Json& found = json::ensure_obj(record["stats"], "minerals_found");
  Json& geode_pity = json::ensure_obj(record["mine"], "geode_pity");
  const std::int64_t pity = json::whole_or(json::at(geode_pity, "cracks_since_new"), 0);
  std::vector<std::string> unowned;
  for (const auto& id : minerals) {
    if (!json::truthy(json::at(found, id))) unowned.push_back(id);
  }
  // Four cracks in a row without a new mineral raise the count to 4, so the fifth is forced, as
  // long as a mineral is still unfound and the bundle still needs donations.
  const bool forced = pity >= 4 && !unowned.empty() && minerals_bundle_short(game);

  std::string item;
  std::int64_t qty = 3;
  std::int64_t next_pity = pity + 1;
  // A forced crack skips the chance draw and picks among unfound minerals; an ordinary one may
  // repeat a known mineral.
  if (forced || game.rng.chance(0.7)) {
    // No mineral in the content: the ore below, without a draw on the empty list.
    if (const auto mineral = game.rng.pick(forced ? unowned : minerals)) {
      item = *mineral;
      qty = 1;
      // A first find resets the count, while a repeat or ore leaves it one higher.
      if (!json::truthy(json::at(found, item))) {
        found[item] = true;
        next_pity = 0;
      }
    }
  }
  if (item.empty()) {
    // Ore comes from the band of the deepest floor reached, not of the floor the hero stands on.
    const std::int64_t deepest = json::whole_or(json::at(json::get_obj(record, "stats"), "deepest_mine_floor"), 1);
    item = std::string(band_of(std::max<std::int64_t>(1, deepest)).ore);
  }
  record["mine"]["geode_pity"]["cracks_since_new"] = next_pity;

  // Removed before the find is granted: the slot test above counts on a last geode giving up its
  // slot.
  game.remove_item("geode", 1);
  Economy::spend_gold(record, GEODE_COST);
  game.grant_item_or_queue(stack(item, qty));
  auto result = ActionResult::success().add_event(
      GameEvent::make("geode_crack", {{"item", item}, {"qty", qty}, {"pity", forced}, {"cost", GEODE_COST}}));
  return std::move(result.set("item", item).set("qty", qty).set("pity", forced));
}

// The layout depends on the seed and slots alone. Without slots, a grid six wide and two high
// stands in: i = 7 becomes x 1, y 1.
Json generate_quarry(std::uint32_t seed, const std::vector<Tile>& slots) {
  Rng rng(hash_string("quarry:" + decimal(seed)));
  std::vector<Tile> pool = slots;
  if (pool.empty()) {
    for (std::int64_t i = 0; i < 12; ++i) pool.push_back({i % 6, i / 6});
  }
  rng.shuffle(pool);
  Json rocks = Json::array();
  for (std::size_t i = 0; i < 12; ++i) {
    // With fewer than 12 slots the tiles repeat: with 5, rocks 0, 5 and 10 share one tile.
    const Tile& at = pool[i % pool.size()];
    rocks.push_back({{"x", at.x}, {"y", at.y}, {"band", rng.chance(0.5) ? "iron" : "gold"}, {"hits_taken", 0},
                     {"broken", false}});
  }
  return {{"rocks", std::move(rocks)}, {"hazards", Json::array()}};
}

ActionResult enter_quarry(GameState& game, const std::vector<Tile>& slots) {
  Json& record = game.data;
  if (!has_flag(record, "bridge") && !json::truthy(json::at(json::get_obj(record, "wings"), "creek"))) {
    return ActionResult::fail("bridge_locked");
  }
  Json quarry = generate_quarry(day_seed(record), slots);
  json::ensure_obj(record, "run")["quarry"] = std::move(quarry);
  return ActionResult::success().add_event(GameEvent::make("quarry_enter"));
}

ActionResult hit_quarry_rock(GameState& game, std::int64_t x, std::int64_t y) {
  Json& record = game.data;
  const Json& quarry = json::at(json::get_obj(record, "run"), "quarry");
  if (!quarry.is_object()) return ActionResult::fail("not_in_quarry");
  if (pick_is_out(record)) return ActionResult::fail("tool_out");
  const Json& rocks = json::get_arr(quarry, "rocks");
  // An index rather than a reference, because spending energy changes the record before the rock
  // is written.
  std::optional<std::size_t> index;
  for (std::size_t i = 0; i < rocks.size(); ++i) {
    const Json& r = rocks[i];
    // Broken rocks are passed over, so where rocks share a tile the next one takes the hit.
    if (r.is_object() && !json::truthy(json::at(r, "broken")) && json::whole_or(json::at(r, "x"), -1) == x &&
        json::whole_or(json::at(r, "y"), -1) == y) {
      index = i;
      break;
    }
  }
  if (!index) return ActionResult::fail("no_rock");

  auto result = ActionResult::success(Energy::spend(record, Energy::tool_energy_cost(record, game.content, "mining")));
  Json& rock = record["run"]["quarry"]["rocks"][*index];
  const std::int64_t taken = json::whole_or(json::at(rock, "hits_taken"), 0) + 1;
  rock["hits_taken"] = taken;
  if (taken < pick_hits_needed(record)) return std::move(result.set("broken", false));
  rock["broken"] = true;
  const Band& band = band_named(json::at(rock, "band") == "iron" ? "iron" : "gold");

  Json drops = roll_drops(game, band, false, false);
  for (const auto& d : drops) game.grant_item_or_queue(d);
  const std::int64_t xp = Rules::content_whole(game.content, "skills", {"verbXp", "rockBreak"}, 5);
  const Json levelups = Skills::add_xp(record, game.content, "mining", static_cast<double>(xp));
  result.add_event(GameEvent::make("quarry_rock_break", {{"x", x}, {"y", y}, {"drops", drops}}));
  result.add_event(GameEvent::xp_applied("mining", xp, levelups));
  // The break event has already taken its copy of drops, so the list can be moved out here.
  return std::move(result.set("broken", true).set("drops", std::move(drops)).set("levelups", levelups));
}

// Null in both places makes on_floor false and hit_quarry_rock answer "not_in_quarry"; other
// members of "run" are kept.
void settle_night(Json& record) {
  Json& run = json::ensure_obj(record, "run");
  run["mine"] = nullptr;
  run["quarry"] = nullptr;
}

}  // namespace loamridge::Mine
