/*
 * Works the farm tile by tile: the player's actions check everything that can refuse them and then
 * change the record, while the night and morning passes walk whole tables. All of it shares the
 * record's farm object, whose tilled, crops, placed and greenhouse crops tables are keyed by tile
 * key. A crop's watered flag links the passes: grow_night advances only crops that carry it, so it
 * has to run before clear_watered takes it off, and the rain and sprinkler passes set it again
 * afterwards. Ripeness is worked out from the crop's stage and its content row, not stored.
 * Actions answer with an ActionResult and passes with events.
 */
#include "sim/farming.hpp"

#include <algorithm>
#include <cstdlib>
#include <type_traits>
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
  // The inner table goes in last, since greenhouse itself must be an object before it can hold
  // one.
  json::ensure_obj(farm["greenhouse"], "crops");
  return farm;
}

// Picked for a mutable record, and it may add missing tables. Callers that only look pass
// std::as_const(game.data) to get the read-only overload above.
Json& crops_of(Json& record, bool greenhouse) {
  Json& farm = ensure_farm(record);
  return greenhouse ? farm["greenhouse"]["crops"] : farm["crops"];
}

// The name must be one that ensure_farm has made present. Any other would be added here and could
// move the tables that callers hold references to.
Json& farm_table(Json& record, std::string_view table) { return ensure_farm(record)[std::string(table)]; }

bool tool_is_out(const Json& record, std::string_view tool) {
  const Json& pending = json::at(record, "tool_pending");
  return pending.is_object() && json::as_text(json::at(pending, "tool")) == tool;
}

bool has_machine(const Json& record, const std::string& key) { return json::has(json::get_obj(record, "machines"), key); }

bool is_placeable(std::string_view id) {
  return std::find(PLACEABLES.begin(), PLACEABLES.end(), id) != PLACEABLES.end();
}

// The count is also the ripe stage, one past the last index: stageDays of [1, 2, 2] grows through
// stages 0 to 2 and is ripe at 3.
std::int64_t stage_count(const Json& row) { return static_cast<std::int64_t>(json::get_arr(row, "stageDays").size()); }

std::int64_t stage_length(const Json& row, std::int64_t stage) {
  const Json& days = json::get_arr(row, "stageDays");
  // A ripe crop's stage is already past the end of the list, so out of range answers 0 instead of
  // indexing.
  if (stage < 0 || stage >= static_cast<std::int64_t>(days.size())) return 0;
  return json::whole_or(days[static_cast<std::size_t>(stage)], 0);
}

// A regrow of null means the crop does not regrow.
bool regrows(const Json& row) { return !json::at(row, "regrow").is_null(); }

std::int64_t crop_int(const Json& crop, std::string_view key) { return json::whole_or(json::at(crop, key), 0); }

// A crop's row with what the night reads of it worked out once.
struct NightRow {
  // Points into the content's own row, so a NightRow must not outlive the ContentDb it was read
  // from.
  const Json* row = nullptr;
  bool present = false;
  // A crop whose row is gone cannot become an item, so it never counts as ripe.
  bool can_ripen = false;
  std::int64_t stages = 0;
  std::int64_t regrow = 0;
  const Json* stage_days = nullptr;
};

// Row lookups for the night passes, which visit every crop of the farm.
class RowCache {
 public:
  explicit RowCache(const ContentDb& content) : _content(content) {}
  // The answer refers into _rows and holds only until an id not seen before is looked up, as the
  // vector may then move its entries. Use it before asking for the next crop.
  const NightRow& by_id(const Json& id_value) {
    // A text id is compared where it stands; any other is spelt out first.
    std::string spelt;
    if (!id_value.is_string()) spelt = json::as_text(id_value);
    const std::string& id = id_value.is_string() ? id_value.get_ref<const std::string&>() : spelt;
    // A linear search over the distinct crop ids met so far, not over crops: 500 crops of 3 kinds
    // compare at most 3 entries each.
    for (const auto& [cached, row] : _rows) {
      if (cached == id) return row;
    }
    const Json& row = _content.crop(id);
    _rows.emplace_back(id, NightRow{&row, !row.empty(), row.is_object() && !row.empty(), stage_count(row),
                                    json::whole_or(json::at(row, "regrow"), 0), &json::get_arr(row, "stageDays")});
    return _rows.back().second;
  }
  // Hands out the content's row and not the cache entry, so this reference stays good when the
  // cache grows.
  const Json& row(const Json& crop) { return *by_id(json::at(crop, "id")).row; }

 private:
  const ContentDb& _content;
  std::vector<std::pair<std::string, NightRow>> _rows;
};

// Each member of an object table, in order.
template <class Table, class Visit>
void walk(Table& table, Visit&& visit) {
  using Object = std::conditional_t<std::is_const_v<Table>, const Json::object_t, Json::object_t>;
  // The table must be an object, or get_ref throws. The visitor may change a member's value, even
  // add keys inside it, but must not add or remove members of the table being walked.
  for (auto& member : table.template get_ref<Object&>()) visit(member.first, member.second);
}

// Lets an absent field read as null, so the callers need no test of their own before converting
// it.
const Json& value_of(const Json* member) { return member ? *member : json::null_value(); }

// json::whole_or with the common case, a signed integer, read in place (an unsigned one
// still goes through the clamp).
std::int64_t whole_of(const Json* member) {
  if (member && member->type() == Json::value_t::number_integer) return member->get<std::int64_t>();
  return json::whole_or(value_of(member), 0);
}

std::int64_t stage_length(const NightRow& row, std::int64_t stage) {
  const Json& days = *row.stage_days;
  if (stage < 0 || stage >= static_cast<std::int64_t>(days.size())) return 0;
  const Json& length = days[static_cast<std::size_t>(stage)];
  return length.type() == Json::value_t::number_integer ? length.get<std::int64_t>() : json::whole_or(length, 0);
}

// The members of a crop the night passes read, found in one walk over it rather than one
// search per name. An object's keys are unique, so the first match is the one a lookup finds.
template <class J>
struct CropFields {
  J* id = nullptr;
  J* stage = nullptr;
  J* days = nullptr;
  J* watered = nullptr;
  J* regrowing = nullptr;

  explicit CropFields(J& crop) { find(crop); }
  void find(J& crop) {
    // Cleared first because put runs this again on a crop whose members may have moved, and a
    // leftover pointer would refer to the old place. A crop that is not an object leaves all five
    // null.
    id = stage = days = watered = regrowing = nullptr;
    if (!crop.is_object()) return;
    using Object = std::conditional_t<std::is_const_v<J>, const Json::object_t, Json::object_t>;
    for (auto& member : crop.template get_ref<Object&>()) {
      const std::string& key = member.first;
      J** slot = nullptr;
      // The key's length picks the one name worth comparing, so other members cost a single
      // switch. A new field whose name has a length already listed must share that case.
      switch (key.size()) {
        case 2: slot = key == "id" ? &id : nullptr; break;
        case 5: slot = key == "stage" ? &stage : nullptr; break;
        case 7: slot = key == "watered" ? &watered : nullptr; break;
        case 9: slot = key == "regrowing" ? &regrowing : nullptr; break;
        case 13: slot = key == "days_in_stage" ? &days : nullptr; break;
        default: break;
      }
      if (slot && !*slot) *slot = &member.second;
    }
  }
};

// The same rule as mature_with_row, read from the cached row and the gathered fields. The two must
// change together, or the crow and the harvest would disagree on what is ripe.
bool ripe(const NightRow& row, const CropFields<const Json>& crop) {
  if (!row.can_ripen) return false;
  if (json::truthy(value_of(crop.regrowing))) return false;
  return whole_of(crop.stage) >= row.stages;
}

// As `crop[key] = value`: a member made anew may move the others, so they are found again.
template <class V>
void put(Json& crop, CropFields<Json>& fields, Json* CropFields<Json>::*slot, const char* key, V value) {
  // Assigning to a member that exists moves nothing, so the other pointers in fields stay good on
  // this path.
  if (Json* member = fields.*slot) {
    *member = value;
    return;
  }
  crop[key] = value;
  fields.find(crop);
}

// As `crop["watered"] = watered` on an object, without making a key to look it up.
void set_watered(Json& crop, bool watered) {
  auto& members = crop.get_ref<Json::object_t&>();
  if (const auto found = members.find(std::string_view("watered")); found != members.end()) {
    if (found->second.is_boolean()) {
      found->second.get_ref<bool&>() = watered;
    } else {
      found->second = watered;
    }
    return;
  }
  // Only this crop's own members can move here, so a walk over the table around it carries on
  // undisturbed.
  crop["watered"] = watered;
}

bool mature_with_row(const Json& row, const Json& crop) {
  // A crop whose row is gone cannot become an item, so it never counts as ripe.
  if (!row.is_object() || row.empty()) return false;
  // A regrowing crop is between harvests: it becomes ripe again only when grow_night clears this
  // flag.
  if (json::truthy(json::at(crop, "regrowing"))) return false;
  return crop_int(crop, "stage") >= stage_count(row);
}

struct Scarecrows {
  std::vector<std::pair<std::int64_t, std::int64_t>> at;
  // Reads the positions once, so each cover call is left with distance checks alone. It is a
  // snapshot: scarecrows placed or picked up later are not seen. A key that does not parse as a
  // tile is passed over.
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
      // The larger of the two axis distances makes the protected area a square, corners included:
      // from a scarecrow at 5,5 the tile 7,3 is at distance 2, not 4.
      if (std::max(std::llabs(sx - pos->first), std::llabs(sy - pos->second)) <= SCARECROW_RADIUS) return true;
    }
    return false;
  }
};

struct Sprinkler {
  std::int64_t x = 0;
  std::int64_t y = 0;
  // A view of the pattern's offsets, not a copy, so many sprinklers of a type share one list.
  std::span<const Offset> reach;
};

// The tiles the sprinklers reach: a flag per tile over their bounds when those are compact,
// else a sorted list (sprinklers far apart). Each tile is listed once.
class Coverage {
 public:
  explicit Coverage(const std::vector<Sprinkler>& sprinklers) {
    bool any = false;
    // Counts every offset of every sprinkler, overlaps included, so it can exceed the number of
    // distinct tiles. It only sizes the allowance for the grid.
    std::size_t reached = 0;
    for (const Sprinkler& s : sprinklers) {
      for (const Offset& o : s.reach) {
        const std::int64_t x = s.x + o.x, y = s.y + o.y;
        _min_x = any ? std::min(_min_x, x) : x;
        _max_x = any ? std::max(_max_x, x) : x;
        _min_y = any ? std::min(_min_y, y) : y;
        _max_y = any ? std::max(_max_y, y) : y;
        any = true;
        ++reached;
      }
    }
    // With nothing reached the tile list stays empty, and covers answers false before it looks at
    // the bounds.
    if (!any) return;
    // Keys hold at most 18 digits a side, so these spans cannot overflow.
    const std::int64_t w = _max_x - _min_x + 1;
    const std::int64_t h = _max_y - _min_y + 1;
    // A grid costs at most 64 flags per tile reached (or 4 K): a sparse spread takes the list.
    const std::int64_t room = std::max<std::int64_t>(4096, 64 * static_cast<std::int64_t>(reached));
    // Each side is tested before the product, so w * h is at most room squared when it is worked
    // out. With 20 offsets reached room is 4096: bounds of 100 by 30 get a grid, 100 by 50 get the
    // list.
    if (w <= room && h <= room && w * h <= room) {
      _w = w;
      _grid.assign(static_cast<std::size_t>(w * h), 0);
    }
    for (const Sprinkler& s : sprinklers) {
      for (const Offset& o : s.reach) {
        const std::int64_t x = s.x + o.x, y = s.y + o.y;
        if (_grid.empty()) {
          _tiles.emplace_back(x, y);
        } else if (std::uint8_t& flag = _grid[cell(x, y)]; !flag) {
          flag = 1;
          _tiles.emplace_back(x, y);
        }
      }
    }
    if (_grid.empty()) {
      // The order serves twice: unique drops only neighbouring repeats, and covers runs a binary
      // search on the result.
      std::sort(_tiles.begin(), _tiles.end());
      _tiles.erase(std::unique(_tiles.begin(), _tiles.end()), _tiles.end());
    }
  }
  std::size_t size() const { return _tiles.size(); }
  const std::vector<std::pair<std::int64_t, std::int64_t>>& tiles() const { return _tiles; }
  bool covers(std::int64_t x, std::int64_t y) const {
    // The bounds test must come before cell, which would otherwise give an index outside the grid
    // or one belonging to another tile.
    if (_tiles.empty() || x < _min_x || x > _max_x || y < _min_y || y > _max_y) return false;
    if (!_grid.empty()) return _grid[cell(x, y)] != 0;
    return std::binary_search(_tiles.begin(), _tiles.end(), std::make_pair(x, y));
  }

 private:
  // Row by row from the lowest corner: with a minimum of 2,3 and a width of 5, tile 4,4 is (4 - 3)
  // * 5 + (4 - 2) = 7.
  std::size_t cell(std::int64_t x, std::int64_t y) const { return static_cast<std::size_t>((y - _min_y) * _w + (x - _min_x)); }

  std::vector<std::pair<std::int64_t, std::int64_t>> _tiles;
  std::vector<std::uint8_t> _grid;
  std::int64_t _min_x = 0, _max_x = 0, _min_y = 0, _max_y = 0, _w = 0;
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

// Spends the energy as well as answering the events, so an action calls it once, after the last
// check that can refuse. The hoe and the can are both priced by farming, as TOOL_SKILL has it.
Json energy_events(GameState& game) {
  return Energy::spend(game.data, Energy::tool_energy_cost(game.data, game.content, "farming"));
}

std::optional<std::string> stack_part(const Json& value) {
  return value.is_null() ? std::nullopt : std::optional(json::as_text(value));
}

}  // namespace

std::span<const Offset> sprinkler_coverage(std::string_view type) {
  for (const SprinklerPattern& pattern : SPRINKLER_COVERAGE) {
    // An unknown type falls through to an empty span, which is how the sprinkler pass tells
    // sprinklers from the other placed things.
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
  // The clamp bounds both loops below whatever size the pattern asks for.
  const std::int64_t across = std::clamp<std::int64_t>(read(pattern.substr(0, x_at)), 0, 64);
  const std::int64_t length = std::clamp<std::int64_t>(read(pattern.substr(x_at + 1)), 0, 64);
  Offset forward{0, 1};
  // Only the first letter counts. An empty or unknown facing keeps the default, south, where y
  // grows.
  switch (facing.empty() ? 'S' : facing.front()) {
    case 'N': forward = {0, -1}; break;
    case 'E': forward = {1, 0}; break;
    case 'W': forward = {-1, 0}; break;
    default: break;
  }
  // Swapping the axes gives the direction across the facing. Its sign does not matter, because s
  // runs evenly to both sides.
  const Offset side{forward.y, forward.x};
  std::vector<Offset> out;
  const int half = static_cast<int>(across / 2);
  for (int d = 0; d < length; ++d) {
    for (int s = -half; s <= half; ++s) out.push_back({d * forward.x + s * side.x, d * forward.y + s * side.y});
  }
  // A length of 0 makes no rows, and the tool then still works the tile it is aimed at.
  if (out.empty()) out.push_back({0, 0});
  // Nearest tiles first, with ties left in the order made. For 3 across and 2 long facing S that
  // is 0,0 then -1,0 and 1,0 and 0,1 and last the corners -1,1 and 1,1.
  std::stable_sort(out.begin(), out.end(), [](const Offset& a, const Offset& b) {
    return std::abs(a.x) + std::abs(a.y) < std::abs(b.x) + std::abs(b.y);
  });
  return out;
}

// Clamped before the cast, since a negative tier turned into an unsigned index would land far
// outside the table.
std::string_view aoe_for_tier(std::int64_t tier) { return TOOL_AOE[static_cast<std::size_t>(std::clamp<std::int64_t>(tier, 0, 3))]; }

bool crop_is_mature(const ContentDb& content, const Json& crop) {
  return mature_with_row(content.crop(json::as_text(json::at(crop, "id"))), crop);
}

std::int64_t days_to_harvest(const ContentDb& content, const Json& crop) {
  const Json& row = content.crop(json::as_text(json::at(crop, "id")));
  if (mature_with_row(row, crop)) return 0;
  const std::int64_t days = crop_int(crop, "days_in_stage");
  // While regrowing, the stage lengths no longer count, only what is left of the regrow time.
  if (json::truthy(json::at(crop, "regrowing"))) return std::max<std::int64_t>(0, json::whole_or(json::at(row, "regrow"), 0) - days);
  const std::int64_t stage = crop_int(crop, "stage");
  // The days spent count against the current stage alone, and later stages add their full length.
  // With stageDays [2, 3, 4], stage 1 and 1 day in it, that is 3 - 1 = 2, plus 4, so 6. The figure
  // supposes water on each of those days.
  std::int64_t total = std::max<std::int64_t>(0, stage_length(row, stage) - days);
  for (std::int64_t s = stage + 1; s < stage_count(row); ++s) total += std::max<std::int64_t>(0, stage_length(row, s));
  return total;
}

std::int64_t can_capacity(const Json& record, const ContentDb& content) {
  // The clamp keeps the tier inside CAN_CHARGES whatever the record holds, and a can with no
  // recorded tier counts as tier 0.
  const std::int64_t tier = std::clamp<std::int64_t>(json::whole_or(json::at(json::get_obj(record, "tool_tiers"), "can"), 0), 0, 3);
  const Json bonus = Skills::milestone_latest(record, content, "farming", "canCharges");
  return CAN_CHARGES[static_cast<std::size_t>(tier)] + json::whole_or(bonus, 0);
}

bool soil_is_wet(const Json& record, std::string_view key, bool greenhouse) {
  // A planted tile can be wet through its crop's flag alone, so that is asked first. The
  // greenhouse has no tilled table, which leaves the flag as its only sign.
  if (json::get_bool(json::at(crops_of(record, greenhouse), key), "watered")) return true;
  return !greenhouse && json::at(json::get_obj(farm_of(record), "tilled"), key) == "wet";
}

// Gathers all scarecrows anew on each call. To test many tiles, build one Scarecrows and ask it
// repeatedly, as crow_roll does.
bool is_protected(const Json& record, std::string_view key) { return Scarecrows(record).cover(key); }

std::string roll_quality(GameState& game, std::string_view skill) {
  const Json& q = Rules::content_at(game.content, "skills", {"passives", "quality"});
  const auto level = static_cast<double>(Skills::level(game.data, game.content, skill));
  const double gold = Rules::num(q, {"goldBase"}, 0.0) + Rules::num(q, {"goldPerLevel"}, 0.0) * level;
  if (game.rng.chance(gold)) return "gold";
  // Silver is rolled only when gold has missed, so its share is taken from what is left: chances
  // of 0.1 and 0.3 give 10% gold, 27% silver and 63% normal.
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
  // Every refusal lies above this line, so a failed till costs no energy.
  auto result = ActionResult::success(no_energy ? Json::array() : energy_events(game));
  // Tilled soil is stored as true when dry and "wet" when watered, so the key alone marks it as
  // tilled. The table is looked up afresh because spending energy may have added a key to the
  // record.
  farm_table(game.data, "tilled")[key] = json::get_str(game.data, "weather") == "rain" ? Json("wet") : Json(true);
  return result.add_event(GameEvent::at_tile("till", x, y));
}

ActionResult plant(GameState& game, int x, int y, std::string_view seed_id, bool greenhouse, const Json& quality,
                   const Json& src_crop) {
  ensure_farm(game.data);
  const std::string key = tile_key(x, y);
  // An empty seed id skips the lookup and takes the empty row, which is refused below as not a
  // seed.
  const Json& row = seed_id.empty() ? json::empty_object() : game.content.crop_by_seed(seed_id);
  const Json& farm = farm_of(game.data);
  const Json& tilled = json::get_obj(farm, "tilled");
  if (row.empty()) return ActionResult::fail("not_a_seed");
  if (greenhouse && !json::get_bool(json::get_obj(farm, "greenhouse"), "unlocked")) {
    return ActionResult::fail("greenhouse_locked");
  }
  if (!greenhouse && !json::has(tilled, key)) return ActionResult::fail("not_tilled");
  // Placed things and machines are recorded for the field only, so a greenhouse tile is checked
  // against its own crops and nothing else.
  if (json::has(crops_of(std::as_const(game.data), greenhouse), key) ||
      (!greenhouse && (json::has(json::get_obj(farm, "placed"), key) || has_machine(game.data, key)))) {
    return ActionResult::fail("occupied");
  }
  // The greenhouse ignores seasons, both here and in season_rollover, which goes through the field
  // alone.
  if (!greenhouse) {
    const std::string season = json::get_str(game.data, "season");
    const Json& seasons = json::get_arr(row, "seasons");
    if (std::find(seasons.begin(), seasons.end(), Json(season)) == seasons.end()) return ActionResult::fail("wrong_season");
  }
  // Taking the seed comes after all other checks, so a refused planting does not use one up.
  if (!game.remove_item(seed_id, 1, stack_part(quality), stack_part(src_crop))) return ActionResult::fail("no_seed");
  // A crop set in wet soil starts out watered and grows the same night. In the greenhouse it
  // starts dry and has to be watered.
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
  // Where a crop stands its own flag decides, and bare soil goes by its tilled state.
  if (crop.is_null() ? json::at(tilled, key) == "wet" : json::get_bool(crop, "watered")) {
    return ActionResult::fail("already_watered");
  }
  Json& run = json::ensure_obj(game.data, "run");
  // The first watering of the day fills the can, and the fill stands even if this one fails.
  if (json::at(run, "can_charges").is_null()) run["can_charges"] = can_capacity(game.data, game.content);
  const std::int64_t charges = json::whole_or(run["can_charges"], 0);
  // Tested before the energy is spent, so an empty can costs the hero nothing.
  if (charges <= 0) return ActionResult::fail("empty_can");
  auto result = ActionResult::success(no_energy ? Json::array() : energy_events(game));
  run["can_charges"] = charges - 1;
  Json& crops = crops_of(game.data, greenhouse);
  // Watering bare soil is allowed, and indexing without this test would create a crop entry on it.
  if (crops.contains(key)) crops[key]["watered"] = true;
  // Crop and soil are marked together, so the tile still reads as wet through its soil once the
  // crop is harvested.
  if (!greenhouse && json::has(tilled, key)) farm_table(game.data, "tilled")[key] = "wet";
  return result.add_event(GameEvent::at_tile("water", x, y));
}

ActionResult refill_can(GameState& game) {
  const std::int64_t charges = can_capacity(game.data, game.content);
  // Sets the charges to the full capacity instead of adding to them, so refilling a half-full can
  // does not go over.
  json::ensure_obj(game.data, "run")["can_charges"] = charges;
  return ActionResult::success().add_event(GameEvent::make("refill_can", {{"charges", charges}}));
}

ActionResult harvest(GameState& game, int x, int y, bool greenhouse) {
  ensure_farm(game.data);
  const std::string key = tile_key(x, y);
  const Json& crop = json::at(crops_of(std::as_const(game.data), greenhouse), key);
  if (crop.is_null()) return ActionResult::fail("no_crop");
  // Copied out as text, because the crop it comes from may be erased before the result is filled
  // in.
  const std::string crop_id = json::as_text(json::at(crop, "id"));
  const Json& row = game.content.crop(crop_id);
  if (!mature_with_row(row, crop)) return ActionResult::fail("not_mature");

  const std::string quality = roll_quality(game, "farming");
  const Json& yield = json::get_obj(row, "yield");
  std::int64_t qty = Rules::whole(yield, {"base"}, 1);
  const double bonus_chance = Rules::num(yield, {"bonusChance"}, 0.0);
  // The bonus comes on top of the base: a base of 1 and a bonusQty of 2 give 3 when the roll
  // succeeds, otherwise 1.
  if (bonus_chance > 0.0 && game.rng.chance(bonus_chance)) qty += Rules::whole(yield, {"bonusQty"}, 0);
  // A full bag refuses here, before the crop is touched, so it stays ripe on its tile.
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
    // One step short of ripe, with regrowing set: a crop of 4 stages goes back to stage 3, and
    // grow_night lifts it to 4 once the regrow days have passed.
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
  // Crops, placed things and machines exclude each other on a field tile. Tilled soil does not
  // count as occupied.
  if (json::has(json::get_obj(farm, "placed"), key) || json::has(json::get_obj(farm, "crops"), key) ||
      has_machine(game.data, key)) {
    return ActionResult::fail("occupied");
  }
  if (!game.remove_item(item_id, 1)) return ActionResult::fail("no_item");
  // Only the item id is kept, and pick_up makes the bag item from it again.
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
  // Added to the bag before it leaves the farm, so a full bag leaves the object standing and
  // nothing is lost.
  if (!game.add_item({{"id", type}, {"qty", 1}})) return ActionResult::fail("inventory_full");
  farm_table(game.data, "placed").erase(key);
  return ActionResult::success().add_event(GameEvent::make("pick_up_placed", {{"x", x}, {"y", y}, {"item", type}}));
}

Json grow_night(GameState& game) {
  ensure_farm(game.data);
  Json events = Json::array();
  RowCache rows(game.content);
  for (const bool greenhouse : {false, true}) {
    using Fields = CropFields<Json>;
    walk(crops_of(game.data, greenhouse), [&](const std::string& key, Json& crop) {
      if (!crop.is_object()) return;
      Fields f(crop);
      // Only a true boolean counts as watered. A dry crop is passed over whole: it keeps its stage
      // and its days and merely loses the night.
      if (!f.watered || !f.watered->is_boolean() || !f.watered->get<bool>()) return;
      const NightRow& row = rows.by_id(value_of(f.id));
      // Nothing grows by a row that is not there.
      if (!row.present) return;
      const std::int64_t stages = row.stages;
      const std::int64_t days = whole_of(f.days) + 1;
      bool ripened = false;
      // A stage is reached at or past its length, so a zero length or an absent regrow
      // can never hold a crop back forever.
      if (json::truthy(value_of(f.regrowing))) {
        put(crop, f, &Fields::days, "days_in_stage", days);
        // When the regrow days are reached, the full stage and the cleared flag together make the
        // crop ripe, as the ripeness check needs both.
        if (days >= row.regrow) {
          put(crop, f, &Fields::stage, "stage", stages);
          put(crop, f, &Fields::days, "days_in_stage", 0);
          put(crop, f, &Fields::regrowing, "regrowing", false);
          ripened = true;
        }
      } else if (const std::int64_t stage = whole_of(f.stage); stage < stages) {
        put(crop, f, &Fields::days, "days_in_stage", days);
        // At most one stage is gained a night. With stageDays [1, 2] the first night reaches stage
        // 1, the second leaves it at 1 day, and the third reaches stage 2, which is ripe.
        if (days >= stage_length(row, stage)) {
          put(crop, f, &Fields::stage, "stage", stage + 1);
          put(crop, f, &Fields::days, "days_in_stage", 0);
          // Reported on the night it ripens only: a crop already at the last stage enters neither
          // branch and raises no further event.
          ripened = stage + 1 == stages;
        }
      }
      if (ripened) {
        events.push_back(GameEvent::make("crop_mature", {{"tile", key}, {"crop", json::as_text(value_of(f.id))}}));
      }
    });
  }
  return events;
}

Json crow_roll(GameState& game) {
  ensure_farm(game.data);
  const Scarecrows scarecrows(game.data);
  RowCache rows(game.content);
  // Views of the field's own keys, which stay put until the crow's crop is taken.
  std::vector<std::string_view> exposed;
  const Json& crops = crops_of(std::as_const(game.data), false);
  exposed.reserve(crops.size());
  walk(crops, [&](const std::string& key, const Json& crop) {
    const CropFields<const Json> f(crop);
    // The crow is offered crops that are both unripe and out of reach of a scarecrow. Ripe ones
    // are left for the harvest.
    if (!ripe(rows.by_id(value_of(f.id)), f) && !scarecrows.cover(key)) exposed.push_back(key);
  });
  // A field with CROW_MIN_UNPROTECTED exposed crops or fewer ends here without a roll. A null
  // answer means that no crow came.
  if (static_cast<int>(exposed.size()) <= CROW_MIN_UNPROTECTED) return Json();
  if (!game.rng.chance(CROW_CHANCE)) return Json();
  // Copied into a string of its own, since the picked view points at the very key that the erase
  // below removes.
  const std::string key(*game.rng.pick(exposed));
  Json& field = crops_of(game.data, false);
  const std::string crop_id = json::as_text(json::at(field[key], "id"));
  field.erase(key);
  return GameEvent::make("crow", {{"tile", key}, {"crop", crop_id}});
}

void clear_watered(Json& record) {
  ensure_farm(record);
  for (const bool greenhouse : {false, true}) {
    walk(crops_of(record, greenhouse), [](const std::string&, Json& crop) {
      if (crop.is_object()) set_watered(crop, false);
    });
  }
  walk(farm_table(record, "tilled"), [](const std::string&, Json& soil) {
    // Back to true and not erased: the soil dries out but stays tilled.
    if (soil_is(soil, "wet")) soil = true;
  });
}

Json season_rollover(GameState& game, std::string_view new_season) {
  ensure_farm(game.data);
  Json events = Json::array();
  Json& field = crops_of(game.data, false);
  RowCache rows(game.content);
  const Json season(std::string{new_season});
  Json kept = Json::object();
  for (auto it = field.begin(); it != field.end(); ++it) {
    // A crop whose row is gone has no seasons to match, so it dies at the turn of the season.
    const Json& seasons = json::get_arr(rows.row(it.value()), "seasons");
    if (std::find(seasons.begin(), seasons.end(), season) != seasons.end()) {
      // Survivors are moved into a new table, so nothing is erased from the one being walked. The
      // old table is replaced after the loop.
      kept[it.key()] = std::move(it.value());
    } else {
      events.push_back(GameEvent::make("crop_died", {{"tile", it.key()}, {"crop", json::as_text(json::at(it.value(), "id"))}}));
    }
  }
  field = std::move(kept);

  // This may add a key to the record and move its members, so it comes after the last use of
  // field.
  Json& forage = json::ensure_obj(game.data, "forage");
  Json spawns = Json::array();
  for (auto& spawn : json::get_arr(forage, "spawns")) {
    const Json& row = forage_row(game.content, json::as_text(json::at(spawn, "id")));
    // The same rule for forage: spawns whose row names the new season stay, and the others go
    // without an event.
    if (json::at(row, "season") == season) spawns.push_back(spawn);
  }
  forage["spawns"] = std::move(spawns);
  return events;
}

Json rain_morning_pass(Json& record) {
  ensure_farm(record);
  Json events = Json::array();
  if (json::get_str(record, "weather") != "rain") return events;
  // Rain falls on the field only, so greenhouse crops keep the state they had.
  walk(crops_of(record, false), [](const std::string&, Json& crop) {
    if (crop.is_object()) set_watered(crop, true);
  });
  // Tilled tiles without a crop get wet as well, so a seed planted in them that day starts
  // watered.
  for (auto& soil : farm_table(record, "tilled")) wet(soil);
  events.push_back(GameEvent::make("rain_watered"));
  return events;
}

Json sprinkler_morning_pass(Json& record) {
  ensure_farm(record);
  Json events = Json::array();
  // These references can be held side by side because ensure_farm has already made the tables, so
  // the later lookups add no key.
  Json& crops = crops_of(record, false);
  Json& tilled = farm_table(record, "tilled");
  const Json& placed = farm_table(record, "placed");
  std::vector<Sprinkler> sprinklers;
  for (auto it = placed.begin(); it != placed.end(); ++it) {
    const Json& type = json::at(it.value(), "type");
    const auto coverage = type.is_string() ? sprinkler_coverage(type.get_ref<const std::string&>())
                                           : sprinkler_coverage(json::as_text(type));
    const auto pos = Rules::parse_tile_key(it.key());
    // Leaves out scarecrows and other placed things without coverage, along with keys that do not
    // name a tile. The rest each raise a sprinkle event, whether or not anything grows in reach.
    if (coverage.empty() || !pos) continue;
    sprinklers.push_back({pos->first, pos->second, coverage});
    // GameEvent::make's member order, without a table of fields to copy from.
    Json& event = events.emplace_back(Json::object());
    event["type"] = "sprinkle";
    event["tile"] = it.key();
  }
  const Coverage covered(sprinklers);
  // Only a tile's own key is watered ("03,7" is not "3,7"). A table much wider than the
  // covered tiles is looked up; otherwise it is walked once in its own order, since a lookup
  // per tile jumps about a wide field's members. Watering is the same in any order.
  const auto water = [&](Json& table, auto&& apply) {
    // With 20 tiles covered, a table of 200 entries is looked up tile by tile, as 160 is less than
    // 200, while one of 150 is walked.
    if (covered.size() * 8 < table.size()) {
      for (const auto& [x, y] : covered.tiles()) {
        // Only entries that exist are watered. A covered tile that is neither tilled nor planted
        // gains no key.
        if (auto found = table.find(tile_key(x, y)); found != table.end()) apply(*found);
      }
      return;
    }
    for (auto& [key, value] : table.get_ref<Json::object_t&>()) {
      const auto pos = Rules::parse_tile_key(key);
      // Writing the position back as a key and comparing it drops spellings that parse to a
      // covered tile but are not its own key, as the lookup above does by itself.
      if (pos && covered.covers(pos->first, pos->second) && tile_key(pos->first, pos->second) == key) apply(value);
    }
  };
  water(crops, [](Json& crop) {
    if (crop.is_object()) set_watered(crop, true);
  });
  water(tilled, [](Json& soil) {
    // Soil already wet, from rain for instance, is left as it is and not written again.
    if (!soil_is(soil, "wet")) wet(soil);
  });
  return events;
}

}  // namespace loamridge::Farming
