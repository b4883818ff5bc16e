#include "sim/farming.hpp"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>
#include <utility>

#include "sim/energy.hpp"
#include "sim/forage.hpp"
#include "sim/game_event.hpp"
#include "sim/skills.hpp"

namespace loamridge::Farming {

namespace {

const Json& farm_of(const Json& record) { return json::get_obj(record, "farm"); }

const Json& crops_of(const Json& record, bool greenhouse) {
  const Json& farm = farm_of(record);
  return greenhouse ? json::get_obj(json::get_obj(farm, "greenhouse"), "crops") : json::get_obj(farm, "crops");
}

// Every table of the farm made present up front: adding a key to an object moves its other
// members, so references into the farm stay good only once nothing more is added.
Json& ensure_farm(Json& record) {
  Json& farm = json::ensure_obj(record, "farm");
  for (const char* table : {"tilled", "crops", "placed", "greenhouse"}) json::ensure_obj(farm, table);
  json::ensure_obj(farm["greenhouse"], "crops");
  return farm;
}

Json& crops_of(Json& record, bool greenhouse) {
  Json& farm = ensure_farm(record);
  return greenhouse ? farm["greenhouse"]["crops"] : farm["crops"];
}

Json& farm_table(Json& record, std::string_view table) { return ensure_farm(record)[std::string(table)]; }

bool tool_is_out(const Json& record, std::string_view tool) {
  const Json& pending = json::at(record, "tool_pending");
  return pending.is_object() && json::as_text(json::at(pending, "tool")) == tool;
}

bool has_machine(const Json& record, const std::string& key) { return json::has(json::get_obj(record, "machines"), key); }

bool is_placeable(std::string_view id) {
  return std::find(PLACEABLES.begin(), PLACEABLES.end(), id) != PLACEABLES.end();
}

std::int64_t stage_count(const Json& row) { return static_cast<std::int64_t>(json::get_arr(row, "stageDays").size()); }

std::int64_t stage_length(const Json& row, std::int64_t stage) {
  const Json& days = json::get_arr(row, "stageDays");
  if (stage < 0 || stage >= static_cast<std::int64_t>(days.size())) return 0;
  return json::whole_or(days[static_cast<std::size_t>(stage)], 0);
}

// A regrow of null means the crop does not regrow.
bool regrows(const Json& row) { return !json::at(row, "regrow").is_null(); }

std::int64_t crop_int(const Json& crop, std::string_view key) { return json::whole_or(json::at(crop, key), 0); }

// Row lookups for the night passes, which visit every crop of the farm.
class RowCache {
 public:
  explicit RowCache(const ContentDb& content) : _content(content) {}
  const Json& row(const Json& crop) {
    // A text id is compared where it stands; any other is spelt out first.
    const Json& id_value = json::at(crop, "id");
    std::string spelt;
    if (!id_value.is_string()) spelt = json::as_text(id_value);
    const std::string& id = id_value.is_string() ? id_value.get_ref<const std::string&>() : spelt;
    for (const auto& [cached, row] : _rows) {
      if (cached == id) return *row;
    }
    _rows.emplace_back(id, &_content.crop(id));
    return *_rows.back().second;
  }

 private:
  const ContentDb& _content;
  std::vector<std::pair<std::string, const Json*>> _rows;
};

bool mature_with_row(const Json& row, const Json& crop) {
  // A crop whose row is gone cannot become an item, so it never counts as ripe.
  if (!row.is_object() || row.empty()) return false;
  if (json::truthy(json::at(crop, "regrowing"))) return false;
  return crop_int(crop, "stage") >= stage_count(row);
}

struct Scarecrows {
  std::vector<std::pair<std::int64_t, std::int64_t>> at;
  explicit Scarecrows(const Json& record) {
    const Json& placed = json::get_obj(farm_of(record), "placed");
    for (auto it = placed.begin(); it != placed.end(); ++it) {
      if (json::as_text(json::at(it.value(), "type")) != "scarecrow") continue;
      if (auto pos = Rules::parse_tile_key(it.key())) at.push_back(*pos);
    }
  }
  bool cover(std::string_view key) const {
    if (at.empty()) return false;
    const auto pos = Rules::parse_tile_key(key);
    if (!pos) return false;
    for (const auto& [sx, sy] : at) {
      if (std::max(std::llabs(sx - pos->first), std::llabs(sy - pos->second)) <= SCARECROW_RADIUS) return true;
    }
    return false;
  }
};

struct TileHash {
  std::size_t operator()(const std::pair<std::int64_t, std::int64_t>& t) const {
    return std::hash<std::int64_t>{}(t.first * 1000003 + t.second);
  }
};

// The night passes touch every tile: a soil state that is already text is rewritten in
// place, and compared without making a value of the other side.
bool soil_is(const Json& soil, std::string_view state) {
  return soil.is_string() && soil.get_ref<const std::string&>() == state;
}

void wet(Json& soil) {
  if (soil.is_string()) {
    soil.get_ref<std::string&>() = "wet";
  } else {
    soil = "wet";
  }
}

Json energy_events(GameState& game) {
  return Energy::spend(game.data, Energy::tool_energy_cost(game.data, game.content, "farming"));
}

std::optional<std::string> stack_part(const Json& value) {
  return value.is_null() ? std::nullopt : std::optional(json::as_text(value));
}

}  // namespace

std::span<const Offset> sprinkler_coverage(std::string_view type) {
  for (const SprinklerPattern& pattern : SPRINKLER_COVERAGE) {
    if (pattern.type == type) return pattern.offsets;
  }
  return {};
}

std::vector<Offset> aoe_offsets(std::string_view pattern, std::string_view facing) {
  const auto x_at = pattern.find('x');
  if (pattern.empty() || pattern == "1" || x_at == std::string_view::npos) return {{0, 0}};
  const auto read = [](std::string_view part) -> std::int64_t {
    return json::whole_or(Json(std::string(part)), 0);
  };
  const std::int64_t across = std::clamp<std::int64_t>(read(pattern.substr(0, x_at)), 0, 64);
  const std::int64_t length = std::clamp<std::int64_t>(read(pattern.substr(x_at + 1)), 0, 64);
  Offset forward{0, 1};
  switch (facing.empty() ? 'S' : facing.front()) {
    case 'N': forward = {0, -1}; break;
    case 'E': forward = {1, 0}; break;
    case 'W': forward = {-1, 0}; break;
    default: break;
  }
  const Offset side{forward.y, forward.x};
  std::vector<Offset> out;
  const int half = static_cast<int>(across / 2);
  for (int d = 0; d < length; ++d) {
    for (int s = -half; s <= half; ++s) out.push_back({d * forward.x + s * side.x, d * forward.y + s * side.y});
  }
  if (out.empty()) out.push_back({0, 0});
  std::stable_sort(out.begin(), out.end(), [](const Offset& a, const Offset& b) {
    return std::abs(a.x) + std::abs(a.y) < std::abs(b.x) + std::abs(b.y);
  });
  return out;
}

std::string_view aoe_for_tier(std::int64_t tier) { return TOOL_AOE[static_cast<std::size_t>(std::clamp<std::int64_t>(tier, 0, 3))]; }

bool crop_is_mature(const ContentDb& content, const Json& crop) {
  return mature_with_row(content.crop(json::as_text(json::at(crop, "id"))), crop);
}

std::int64_t days_to_harvest(const ContentDb& content, const Json& crop) {
  const Json& row = content.crop(json::as_text(json::at(crop, "id")));
  if (mature_with_row(row, crop)) return 0;
  const std::int64_t days = crop_int(crop, "days_in_stage");
  if (json::truthy(json::at(crop, "regrowing"))) return std::max<std::int64_t>(0, json::whole_or(json::at(row, "regrow"), 0) - days);
  const std::int64_t stage = crop_int(crop, "stage");
  std::int64_t total = std::max<std::int64_t>(0, stage_length(row, stage) - days);
  for (std::int64_t s = stage + 1; s < stage_count(row); ++s) total += std::max<std::int64_t>(0, stage_length(row, s));
  return total;
}

std::int64_t can_capacity(const Json& record, const ContentDb& content) {
  const std::int64_t tier = std::clamp<std::int64_t>(json::whole_or(json::at(json::get_obj(record, "tool_tiers"), "can"), 0), 0, 3);
  const Json bonus = Skills::milestone_latest(record, content, "farming", "canCharges");
  return CAN_CHARGES[static_cast<std::size_t>(tier)] + json::whole_or(bonus, 0);
}

bool soil_is_wet(const Json& record, std::string_view key, bool greenhouse) {
  if (json::get_bool(json::at(crops_of(record, greenhouse), key), "watered")) return true;
  return !greenhouse && json::at(json::get_obj(farm_of(record), "tilled"), key) == "wet";
}

bool is_protected(const Json& record, std::string_view key) { return Scarecrows(record).cover(key); }

std::string roll_quality(GameState& game, std::string_view skill) {
  const Json& q = Rules::content_at(game.content, "skills", {"passives", "quality"});
  const auto level = static_cast<double>(Skills::level(game.data, game.content, skill));
  const double gold = Rules::num(q, {"goldBase"}, 0.0) + Rules::num(q, {"goldPerLevel"}, 0.0) * level;
  if (game.rng.chance(gold)) return "gold";
  const double silver = std::min(Rules::num(q, {"silverCap"}, 1.0),
                                 Rules::num(q, {"silverBase"}, 0.0) + Rules::num(q, {"silverPerLevel"}, 0.0) * level);
  return game.rng.chance(silver) ? "silver" : "normal";
}

ActionResult till(GameState& game, int x, int y, bool no_energy) {
  ensure_farm(game.data);
  const std::string key = tile_key(x, y);
  const Json& farm = farm_of(game.data);
  if (tool_is_out(game.data, "hoe")) return ActionResult::fail("tool_out");
  if (json::has(json::get_obj(farm, "tilled"), key)) return ActionResult::fail("already_tilled");
  if (json::has(json::get_obj(farm, "placed"), key) || has_machine(game.data, key)) return ActionResult::fail("occupied");
  auto result = ActionResult::success(no_energy ? Json::array() : energy_events(game));
  farm_table(game.data, "tilled")[key] = json::get_str(game.data, "weather") == "rain" ? Json("wet") : Json(true);
  return result.add_event(GameEvent::at_tile("till", x, y));
}

ActionResult plant(GameState& game, int x, int y, std::string_view seed_id, bool greenhouse, const Json& quality,
                   const Json& src_crop) {
  ensure_farm(game.data);
  const std::string key = tile_key(x, y);
  const Json& row = seed_id.empty() ? json::empty_object() : game.content.crop_by_seed(seed_id);
  const Json& farm = farm_of(game.data);
  const Json& tilled = json::get_obj(farm, "tilled");
  if (row.empty()) return ActionResult::fail("not_a_seed");
  if (greenhouse && !json::get_bool(json::get_obj(farm, "greenhouse"), "unlocked")) {
    return ActionResult::fail("greenhouse_locked");
  }
  if (!greenhouse && !json::has(tilled, key)) return ActionResult::fail("not_tilled");
  if (json::has(crops_of(std::as_const(game.data), greenhouse), key) ||
      (!greenhouse && (json::has(json::get_obj(farm, "placed"), key) || has_machine(game.data, key)))) {
    return ActionResult::fail("occupied");
  }
  if (!greenhouse) {
    const std::string season = json::get_str(game.data, "season");
    const Json& seasons = json::get_arr(row, "seasons");
    if (std::find(seasons.begin(), seasons.end(), Json(season)) == seasons.end()) return ActionResult::fail("wrong_season");
  }
  if (!game.remove_item(seed_id, 1, stack_part(quality), stack_part(src_crop))) return ActionResult::fail("no_seed");
  const bool wet = !greenhouse && json::at(tilled, key) == "wet";
  const std::string crop_id = json::as_text(json::at(row, "id"));
  Json crop = {{"id", crop_id}, {"stage", 0}, {"days_in_stage", 0}, {"watered", wet}, {"regrowing", false}};
  crops_of(game.data, greenhouse)[key] = std::move(crop);
  return ActionResult::success().add_event(GameEvent::make(
      "plant", {{"x", x}, {"y", y}, {"crop", crop_id}, {"seed", std::string(seed_id)}, {"quality", quality},
                {"src_crop", src_crop}}));
}

ActionResult water(GameState& game, int x, int y, bool greenhouse, bool no_energy) {
  ensure_farm(game.data);
  const std::string key = tile_key(x, y);
  const Json& tilled = json::get_obj(farm_of(game.data), "tilled");
  const Json& crop = json::at(crops_of(std::as_const(game.data), greenhouse), key);
  if (tool_is_out(game.data, "can")) return ActionResult::fail("tool_out");
  if (crop.is_null() && (greenhouse || !json::has(tilled, key))) return ActionResult::fail("nothing_to_water");
  if (crop.is_null() ? json::at(tilled, key) == "wet" : json::get_bool(crop, "watered")) {
    return ActionResult::fail("already_watered");
  }
  Json& run = json::ensure_obj(game.data, "run");
  // The first watering of the day fills the can, and the fill stands even if this one fails.
  if (json::at(run, "can_charges").is_null()) run["can_charges"] = can_capacity(game.data, game.content);
  const std::int64_t charges = json::whole_or(run["can_charges"], 0);
  if (charges <= 0) return ActionResult::fail("empty_can");
  auto result = ActionResult::success(no_energy ? Json::array() : energy_events(game));
  run["can_charges"] = charges - 1;
  Json& crops = crops_of(game.data, greenhouse);
  if (crops.contains(key)) crops[key]["watered"] = true;
  if (!greenhouse && json::has(tilled, key)) farm_table(game.data, "tilled")[key] = "wet";
  return result.add_event(GameEvent::at_tile("water", x, y));
}

ActionResult refill_can(GameState& game) {
  const std::int64_t charges = can_capacity(game.data, game.content);
  json::ensure_obj(game.data, "run")["can_charges"] = charges;
  return ActionResult::success().add_event(GameEvent::make("refill_can", {{"charges", charges}}));
}

ActionResult harvest(GameState& game, int x, int y, bool greenhouse) {
  ensure_farm(game.data);
  const std::string key = tile_key(x, y);
  const Json& crop = json::at(crops_of(std::as_const(game.data), greenhouse), key);
  if (crop.is_null()) return ActionResult::fail("no_crop");
  const std::string crop_id = json::as_text(json::at(crop, "id"));
  const Json& row = game.content.crop(crop_id);
  if (!mature_with_row(row, crop)) return ActionResult::fail("not_mature");

  const std::string quality = roll_quality(game, "farming");
  const Json& yield = json::get_obj(row, "yield");
  std::int64_t qty = Rules::whole(yield, {"base"}, 1);
  const double bonus_chance = Rules::num(yield, {"bonusChance"}, 0.0);
  if (bonus_chance > 0.0 && game.rng.chance(bonus_chance)) qty += Rules::whole(yield, {"bonusQty"}, 0);
  if (!game.add_item({{"id", crop_id}, {"qty", qty}, {"quality", quality}})) return ActionResult::fail("inventory_full");
  game.record_collection("crops", crop_id);

  // The row's own number: the receiver rounds it when it adds it.
  const Json& stored_xp = json::at(row, "xp");
  const Json xp = stored_xp.is_number() ? stored_xp : Json(Rules::whole(row, {"xp"}, 0));
  auto result = ActionResult::success();
  result.add_event(GameEvent::make("harvest", {{"x", x}, {"y", y}, {"item", crop_id}, {"qty", qty}, {"quality", quality}}));
  result.add_event(GameEvent::make("xp", {{"skill", "farming"}, {"amount", xp}}));

  Json& crops = crops_of(game.data, greenhouse);
  if (regrows(row)) {
    Json& kept = crops[key];
    kept["stage"] = std::max<std::int64_t>(0, stage_count(row) - 1);
    kept["days_in_stage"] = 0;
    kept["regrowing"] = true;
  } else {
    crops.erase(key);
  }
  result.set("item", crop_id).set("qty", qty).set("quality", quality).set("x", x).set("y", y).set("greenhouse", greenhouse);
  return result;
}

ActionResult place(GameState& game, int x, int y, std::string_view item_id) {
  ensure_farm(game.data);
  const std::string key = tile_key(x, y);
  const Json& farm = farm_of(game.data);
  if (!is_placeable(item_id)) return ActionResult::fail("not_placeable");
  if (json::has(json::get_obj(farm, "placed"), key) || json::has(json::get_obj(farm, "crops"), key) ||
      has_machine(game.data, key)) {
    return ActionResult::fail("occupied");
  }
  if (!game.remove_item(item_id, 1)) return ActionResult::fail("no_item");
  farm_table(game.data, "placed")[key] = {{"type", std::string(item_id)}};
  return ActionResult::success().add_event(
      GameEvent::make("place", {{"x", x}, {"y", y}, {"item", std::string(item_id)}}));
}

ActionResult pick_up(GameState& game, int x, int y) {
  ensure_farm(game.data);
  const std::string key = tile_key(x, y);
  const Json& object = json::at(json::get_obj(farm_of(game.data), "placed"), key);
  if (object.is_null()) return ActionResult::fail("nothing_there");
  const std::string type = json::as_text(json::at(object, "type"));
  if (!game.add_item({{"id", type}, {"qty", 1}})) return ActionResult::fail("inventory_full");
  farm_table(game.data, "placed").erase(key);
  return ActionResult::success().add_event(GameEvent::make("pick_up_placed", {{"x", x}, {"y", y}, {"item", type}}));
}

Json grow_night(GameState& game) {
  ensure_farm(game.data);
  Json events = Json::array();
  RowCache rows(game.content);
  for (const bool greenhouse : {false, true}) {
    Json& crops = crops_of(game.data, greenhouse);
    for (auto it = crops.begin(); it != crops.end(); ++it) {
      Json& crop = it.value();
      if (!crop.is_object() || !json::get_bool(crop, "watered")) continue;
      const Json& row = rows.row(crop);
      // Nothing grows by a row that is not there.
      if (row.empty()) continue;
      const std::int64_t stages = stage_count(row);
      const std::int64_t days = crop_int(crop, "days_in_stage") + 1;
      bool ripened = false;
      // A stage is reached at or past its length, so a zero length or an absent regrow
      // can never hold a crop back forever.
      if (json::truthy(json::at(crop, "regrowing"))) {
        crop["days_in_stage"] = days;
        if (days >= json::whole_or(json::at(row, "regrow"), 0)) {
          crop["stage"] = stages;
          crop["days_in_stage"] = 0;
          crop["regrowing"] = false;
          ripened = true;
        }
      } else if (const std::int64_t stage = crop_int(crop, "stage"); stage < stages) {
        crop["days_in_stage"] = days;
        if (days >= stage_length(row, stage)) {
          crop["stage"] = stage + 1;
          crop["days_in_stage"] = 0;
          ripened = stage + 1 == stages;
        }
      }
      if (ripened) {
        events.push_back(GameEvent::make("crop_mature", {{"tile", it.key()}, {"crop", json::as_text(json::at(crop, "id"))}}));
      }
    }
  }
  return events;
}

Json crow_roll(GameState& game) {
  ensure_farm(game.data);
  const Scarecrows scarecrows(game.data);
  RowCache rows(game.content);
  std::vector<std::string> exposed;
  const Json& crops = crops_of(std::as_const(game.data), false);
  for (auto it = crops.begin(); it != crops.end(); ++it) {
    if (!mature_with_row(rows.row(it.value()), it.value()) && !scarecrows.cover(it.key())) exposed.push_back(it.key());
  }
  if (static_cast<int>(exposed.size()) <= CROW_MIN_UNPROTECTED) return Json();
  if (!game.rng.chance(CROW_CHANCE)) return Json();
  const std::string key = *game.rng.pick(exposed);
  Json& field = crops_of(game.data, false);
  const std::string crop_id = json::as_text(json::at(field[key], "id"));
  field.erase(key);
  return GameEvent::make("crow", {{"tile", key}, {"crop", crop_id}});
}

void clear_watered(Json& record) {
  ensure_farm(record);
  for (const bool greenhouse : {false, true}) {
    for (auto& crop : crops_of(record, greenhouse)) {
      if (crop.is_object()) crop["watered"] = false;
    }
  }
  for (auto& soil : farm_table(record, "tilled")) {
    if (soil_is(soil, "wet")) soil = true;
  }
}

Json season_rollover(GameState& game, std::string_view new_season) {
  ensure_farm(game.data);
  Json events = Json::array();
  Json& field = crops_of(game.data, false);
  RowCache rows(game.content);
  const Json season(std::string{new_season});
  Json kept = Json::object();
  for (auto it = field.begin(); it != field.end(); ++it) {
    const Json& seasons = json::get_arr(rows.row(it.value()), "seasons");
    if (std::find(seasons.begin(), seasons.end(), season) != seasons.end()) {
      kept[it.key()] = std::move(it.value());
    } else {
      events.push_back(GameEvent::make("crop_died", {{"tile", it.key()}, {"crop", json::as_text(json::at(it.value(), "id"))}}));
    }
  }
  field = std::move(kept);

  Json& forage = json::ensure_obj(game.data, "forage");
  Json spawns = Json::array();
  for (auto& spawn : json::get_arr(forage, "spawns")) {
    const Json& row = forage_row(game.content, json::as_text(json::at(spawn, "id")));
    if (json::at(row, "season") == season) spawns.push_back(spawn);
  }
  forage["spawns"] = std::move(spawns);
  return events;
}

Json rain_morning_pass(Json& record) {
  ensure_farm(record);
  Json events = Json::array();
  if (json::get_str(record, "weather") != "rain") return events;
  for (auto& crop : crops_of(record, false)) {
    if (crop.is_object()) crop["watered"] = true;
  }
  for (auto& soil : farm_table(record, "tilled")) wet(soil);
  events.push_back(GameEvent::make("rain_watered"));
  return events;
}

Json sprinkler_morning_pass(Json& record) {
  ensure_farm(record);
  Json events = Json::array();
  Json& crops = crops_of(record, false);
  Json& tilled = farm_table(record, "tilled");
  const Json& placed = farm_table(record, "placed");
  std::unordered_set<std::pair<std::int64_t, std::int64_t>, TileHash> covered;
  for (auto it = placed.begin(); it != placed.end(); ++it) {
    const auto coverage = sprinkler_coverage(json::as_text(json::at(it.value(), "type")));
    const auto pos = Rules::parse_tile_key(it.key());
    if (coverage.empty() || !pos) continue;
    for (const Offset& o : coverage) covered.emplace(pos->first + o.x, pos->second + o.y);
    events.push_back(GameEvent::make("sprinkle", {{"tile", it.key()}}));
  }
  // Only a tile's own key is watered ("03,7" is not "3,7"). A table much wider than the
  // covered tiles is looked up; otherwise it is walked once in its own order, since a lookup
  // per tile jumps about a wide field's members.
  const auto water = [&](Json& table, auto&& apply) {
    if (covered.size() * 8 < table.size()) {
      for (const auto& [x, y] : covered) {
        if (auto found = table.find(tile_key(x, y)); found != table.end()) apply(*found);
      }
      return;
    }
    for (auto it = table.begin(); it != table.end(); ++it) {
      const auto pos = Rules::parse_tile_key(it.key());
      if (pos && covered.count(*pos) && tile_key(pos->first, pos->second) == it.key()) apply(it.value());
    }
  };
  water(crops, [](Json& crop) {
    if (crop.is_object()) crop["watered"] = true;
  });
  water(tilled, [](Json& soil) { wet(soil); });
  return events;
}

}  // namespace loamridge::Farming
