/*
 * Keeps the adopted dogs inside the save record, builds their farm actors from content, and
 * applies the wing helpers and renovation sales. Lasting state sits in the Json record (residents,
 * flags, wings, farm, run); nothing is remembered between calls. The actions return a failure code
 * before changing a dog, or a success carrying events. Flags join the parts: Renovations::buy sets
 * one, while resident_cap, available_residents and walk_resident read them. Feeding, walking and
 * petting set daily marks that overnight_residents judges and then clears, so it belongs after the
 * day's actions and once per night.
 */
#include "sim/residents.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>
#include <string>

#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "record/text_format.hpp"
#include "sim/economy.hpp"
#include "sim/farming.hpp"
#include "sim/game_event.hpp"
#include "sim/surface.hpp"
#include "record/map_data.hpp"

namespace loamridge::Residents {

namespace {

const Json& section(const ContentDb& content) { return content.section("residents"); }
const Json& rules(const ContentDb& content) { return json::get_obj(section(content), "rules"); }

bool flag_on(const Json& record, std::string_view name) {
  return json::truthy(json::at(json::get_obj(record, "flags"), name));
}

// The first dog with the id wins. The pointer aims into the record's own dogs array, so don't keep
// it across a push_back there, which may move the elements.
Json* find_dog(Json& record, std::string_view id) {
  for (auto& dog : ensure_residents(record)["dogs"]) {
    if (dog.is_object() && json::as_text(json::at(dog, "id")) == id) return &dog;
  }
  return nullptr;
}

// An unknown id gives the shared empty object instead of a failure, so callers can read fields
// with defaults. A found row is a reference into the content, not a copy.
const Json& candidate(const ContentDb& content, std::string_view id) {
  for (const auto& row : json::get_arr(section(content), "candidates")) {
    if (row.is_object() && json::as_text(json::at(row, "id")) == id) return row;
  }
  return json::empty_object();
}

// The first `limit` code points of a UTF-8 text.
std::string cut_code_points(std::string_view text, std::size_t limit) {
  // UTF-8 continuation bytes have the top bits 10, so only other bytes start a code point. The
  // loop stops on the start of the one past the limit, never inside a character: with limit 1, a
  // two-byte letter followed by "a" stops at i = 2 and keeps both bytes of the letter.
  std::size_t count = 0, i = 0;
  for (; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (count == limit) break;
      ++count;
    }
  }
  return std::string(text.substr(0, i));
}

// A missing or negative stored value counts as 0, so gains and decay start from a valid number.
std::int64_t affection_of(const Json& dog) { return std::max<std::int64_t>(0, json::whole_or(json::at(dog, "affection"), 0)); }

Json dog_event(std::string_view type, const Json& dog) {
  return GameEvent::make(type, {{"id", json::at(dog, "id")}, {"name", json::at(dog, "name")}, {"affection", json::at(dog, "affection")}});
}

// Offset number k of the ring at distance r, row by row from the top, left to right.
std::pair<std::int64_t, std::int64_t> ring_offset(std::int64_t r, std::int64_t k) {
  // A ring has 8r tiles: a top row of 2r + 1, then 2r - 1 rows with a left and a right tile each,
  // then a bottom row of 2r + 1. For r = 1, k = 0 to 2 is the top, k = 3 gives (-1, 0), k = 4
  // gives (1, 0), and k = 5 starts the bottom at (-1, 1). k must stay in 0 to 8r - 1.
  const std::int64_t top = 2 * r + 1;
  if (k < top) return {k - r, -r};
  k -= top;
  if (k < 2 * (2 * r - 1)) return {(k % 2 == 0) ? -r : r, -r + 1 + k / 2};
  k -= 2 * (2 * r - 1);
  return {k - r, r};
}

}  // namespace

// Fills in only what is missing, so it can be called before any read or write of the section. The
// returned reference is the live section of the record.
Json& ensure_residents(Json& record) {
  Json& residents = json::ensure_obj(record, "residents");
  json::ensure_arr(residents, "dogs");
  if (!residents.contains("next_id")) residents["next_id"] = 1;
  return residents;
}

// The largest slot count among the rows whose flag is on, not their sum: rows of 2 and 4 slots
// both on give 4. With no flag on the cap is 0 and adoption is refused as full.
std::int64_t resident_cap(Json& record, const ContentDb& content) {
  ensure_residents(record);
  std::int64_t cap = 0;
  for (const auto& row : json::get_arr(rules(content), "caps")) {
    if (flag_on(record, json::as_text(json::at(row, "flag")))) cap = std::max(cap, json::whole_or(json::at(row, "slots"), 0));
  }
  return cap;
}

// A candidate is matched to the dogs by source_id, the content id, not by the resident id made at
// adoption. A row without requiresFlag is open from the start. The result holds copies in content
// order.
Json available_residents(Json& record, const ContentDb& content) {
  const Json& dogs = ensure_residents(record)["dogs"];
  Json out = Json::array();
  for (const auto& row : json::get_arr(section(content), "candidates")) {
    if (!row.is_object()) continue;
    const std::string id = json::as_text(json::at(row, "id"));
    const bool adopted = std::any_of(dogs.begin(), dogs.end(), [&](const Json& d) { return json::as_text(json::at(d, "source_id")) == id; });
    const std::string needs = json::as_text(json::at(row, "requiresFlag"));
    if (!adopted && (needs.empty() || flag_on(record, needs))) out.push_back(row);
  }
  return out;
}

ActionResult adopt_resident(Json& record, const ContentDb& content, std::string_view source_id) {
  Json& residents = ensure_residents(record);
  // Content may offer more slots than a save may hold, so the smaller limit counts.
  const std::int64_t cap = std::min<std::int64_t>(resident_cap(record, content), MAX_DOGS);
  if (static_cast<std::int64_t>(residents["dogs"].size()) >= cap) return ActionResult::fail("full");
  const Json available = available_residents(record, content);
  const auto row = std::find_if(available.begin(), available.end(),
                                [&](const Json& c) { return json::as_text(json::at(c, "id")) == source_id; });
  // One code covers an unknown id, a candidate already adopted and one whose flag is still off,
  // since available_residents drops all three.
  if (row == available.end()) return ActionResult::fail("unavailable");

  // A name the save could not hold would stop every later save; the id stands in for it.
  std::string name = cut_code_points(json::get_str(*row, "defaultName"), NAME_LIMIT);
  if (name.empty()) name = cut_code_points(source_id, NAME_LIMIT);
  // An unreadable or too small counter restarts at 1. The counter moves on with each adoption, so
  // successive dogs get resident_1, resident_2 and so on.
  const std::int64_t next = std::max<std::int64_t>(1, json::whole_or(residents["next_id"], 1));
  const std::string id = printf_text("resident_%lld", static_cast<long long>(next));
  residents["next_id"] = next + 1;
  residents["dogs"].push_back({{"id", id},
                               {"source_id", std::string(source_id)},
                               {"name", name},
                               {"affection", 0},
                               {"fed_today", false},
                               {"walked_today", false},
                               {"petted_today", false}});
  return ActionResult::success(Json::array({GameEvent::make("resident_adopted", {{"id", id}, {"source_id", std::string(source_id)}, {"name", name}})}));
}

// Trimming comes before the cut so that leading spaces don't use up the limit, and the character
// check comes last, so it sees only what would be kept. " Rex " becomes "Rex", while "Rex 2" is
// refused for its digit. Only spaces are trimmed; a tab fails the check.
std::string clean_name(std::string_view name) {
  const auto first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  name = name.substr(first, name.find_last_not_of(' ') - first + 1);
  const std::string cut = cut_code_points(name, NAME_LIMIT);
  const bool plain = std::all_of(cut.begin(), cut.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ' || c == '\'' || c == '-';
  });
  return plain ? cut : "";
}

// The dog is looked up before the name is judged, so an unknown id reports no_resident even with a
// bad name. A refused name leaves the old one in place.
ActionResult name_resident(Json& record, const ContentDb& /*content*/, std::string_view resident_id, std::string_view name) {
  Json* dog = find_dog(record, resident_id);
  if (dog == nullptr) return ActionResult::fail("no_resident");
  const std::string clean = clean_name(name);
  if (clean.empty()) return ActionResult::fail("bad_name");
  (*dog)["name"] = clean;
  return ActionResult::success(Json::array({GameEvent::make("resident_named", {{"id", std::string(resident_id)}, {"name", clean}})}));
}

// Feeds the whole group or nobody. Only dogs not yet fed are counted, so with five dogs and two
// already fed the price is 3 items.
ActionResult feed_residents(GameState& game) {
  Json& dogs = ensure_residents(game.data)["dogs"];
  std::int64_t hungry = 0;
  for (const auto& dog : dogs) {
    if (dog.is_object() && !json::get_bool(dog, "fed_today")) ++hungry;
  }
  if (hungry == 0) return ActionResult::fail("none_hungry");
  const std::string item = json::has(rules(game.content), "feedItem") ? json::as_text(rules(game.content)["feedItem"]) : "feed";
  // This has to succeed before any mark is set; otherwise dogs would count as fed without the feed
  // being paid. The refusal carries the amount needed for the caller to show.
  if (!game.remove_item(item, hungry)) {
    ActionResult refusal = ActionResult::fail("no_feed");
    refusal.set("need", hungry);
    return refusal;
  }
  for (auto& dog : dogs) {
    if (dog.is_object()) dog["fed_today"] = true;
  }
  return ActionResult::success(Json::array({GameEvent::make("residents_fed", {{"count", hungry}, {"item", item}})}));
}

// The yard flag is tested first, so without it the answer is need_yard whatever the id.
ActionResult walk_resident(Json& record, const ContentDb& content, std::string_view resident_id) {
  if (!flag_on(record, "renov_yard")) return ActionResult::fail("need_yard");
  Json* dog = find_dog(record, resident_id);
  if (dog == nullptr) return ActionResult::fail("no_resident");
  if (json::get_bool(*dog, "walked_today")) return ActionResult::fail("already_walked");
  // A negative value in the content is raised to 0, so a walk can't lower affection.
  const std::int64_t gain = std::max<std::int64_t>(0, json::whole_or(json::at(rules(content), "walkAffection"), 2));
  (*dog)["affection"] = affection_of(*dog) + gain;
  (*dog)["walked_today"] = true;
  return ActionResult::success(Json::array({dog_event("resident_walked", *dog)}));
}

// Works like a walk but needs no flag and gains a fixed 1. The mark stops a second gain until
// overnight_residents clears it.
ActionResult pet_resident(Json& record, std::string_view resident_id) {
  Json* dog = find_dog(record, resident_id);
  if (dog == nullptr) return ActionResult::fail("no_resident");
  if (json::get_bool(*dog, "petted_today")) return ActionResult::fail("already_petted");
  (*dog)["affection"] = affection_of(*dog) + 1;
  (*dog)["petted_today"] = true;
  return ActionResult::success(Json::array({dog_event("resident_petted", *dog)}));
}

Json overnight_residents(Json& record, const ContentDb& content) {
  const std::int64_t decay = std::max<std::int64_t>(0, json::whole_or(json::at(rules(content), "unfedAffectionDecay"), 1));
  Json events = Json::array();
  for (auto& dog : ensure_residents(record)["dogs"]) {
    if (!dog.is_object()) continue;
    if (!json::get_bool(dog, "fed_today")) {
      const std::int64_t before = affection_of(dog);
      // Affection stops at 0, and the event reports the real loss: with affection 1 and a decay of
      // 3 the dog ends at 0 and lost is 1.
      const std::int64_t after = std::max<std::int64_t>(0, before - decay);
      dog["affection"] = after;
      events.push_back(GameEvent::make("resident_unfed", {{"id", json::at(dog, "id")}, {"name", json::at(dog, "name")}, {"lost", before - after}}));
    }
    // The marks are cleared only after fed_today has been read; clearing first would make each dog
    // count as unfed.
    dog["fed_today"] = false;
    dog["walked_today"] = false;
    dog["petted_today"] = false;
  }
  return events;
}

bool resident_tile_is_safe(const Json& map, std::int64_t x, std::int64_t y) {
  const std::int64_t w = json::get_int(map, "w", 0), h = json::get_int(map, "h", 0);
  // The bounds come first because the tile index below is only meaningful inside the map: x = w
  // would land on the first tile of the next row.
  if (x < 0 || y < 0 || x >= w || y >= h) return false;
  if (solid_bit_in(json::get_arr(map, "solid"), static_cast<int>(y * w + x))) return false;
  for (const auto& d : json::get_arr(map, "decor")) {
    const auto [pw, ph] = Surface::prop_size(json::get_str(d, "prop"));
    // A decor row gives its top-left tile, and the far edges are exclusive: x = 4 with a width of
    // 2 covers columns 4 and 5. A missing coordinate reads as -1, just outside the map.
    const std::int64_t dx = json::get_int(d, "x", -1), dy = json::get_int(d, "y", -1);
    if (x >= dx && x < dx + pw && y >= dy && y < dy + ph) return false;
  }
  return true;
}

bool resident_tile_is_safe(const MapData& map, TilePos tile) {
  // The bounds test must stay on the left, so that no cell index is worked out for a tile outside
  // the map.
  if (!map.in_bounds(tile.x, tile.y) || map.solid_bit(map.cell_index(tile.x, tile.y))) return false;
  return std::none_of(map.decor.begin(), map.decor.end(), [&](const MapDecor& row) { return Surface::decor_covers(row, tile.x, tile.y); });
}

namespace {

// The map's safe tiles worked out once, so a roster of many points reads a flat table.
struct SafeGrid {
  std::int64_t w = 0;
  std::int64_t h = 0;
  // One entry per tile, row by row (y * w + x); nonzero means solid or under decor.
  std::vector<char> blocked;

  explicit SafeGrid(const Json& map) : w(json::get_int(map, "w", 0)), h(json::get_int(map, "h", 0)) {
    // Both sides drop to 0 together, so safe() refuses every tile and the ring search has a reach
    // of 0.
    if (w <= 0 || h <= 0) {
      w = h = 0;
      return;
    }
    blocked.assign(static_cast<std::size_t>(w * h), 0);
    // Words past the end of the list count as clear.
    const Json& solid = json::get_arr(map, "solid");
    // Each word holds 32 tiles, lowest bit first: bit 3 of word 1 is tile 35, which on a map 20
    // wide is x = 15, y = 1. Both loops also stop at the tile count, so surplus words or bits are
    // ignored.
    for (std::size_t word = 0; word < solid.size() && word * 32 < blocked.size(); ++word) {
      // Only the low 32 bits are kept, so a word stored as a negative number keeps its bit
      // pattern: -1 marks all 32 tiles solid.
      const auto bits = static_cast<std::uint32_t>(static_cast<std::uint64_t>(json::whole_or(solid[word], 0)));
      for (std::size_t bit = 0; bit < 32 && word * 32 + bit < blocked.size(); ++bit) blocked[word * 32 + bit] = (bits >> bit) & 1u;
    }
    for (const auto& d : json::get_arr(map, "decor")) {
      const auto [pw, ph] = Surface::prop_size(json::get_str(d, "prop"));
      const std::int64_t dx = json::get_int(d, "x", -1), dy = json::get_int(d, "y", -1);
      // The rectangle is clipped to the map on all four sides, since decor may hang over an edge
      // and would otherwise write outside the table.
      for (std::int64_t y = std::max<std::int64_t>(dy, 0); y < std::min(dy + ph, h); ++y) {
        for (std::int64_t x = std::max<std::int64_t>(dx, 0); x < std::min(dx + pw, w); ++x) blocked[static_cast<std::size_t>(y * w + x)] = 1;
      }
    }
  }
  bool safe(std::int64_t x, std::int64_t y) const {
    return x >= 0 && y >= 0 && x < w && y < h && !blocked[static_cast<std::size_t>(y * w + x)];
  }
};

// Moves the point in place; false when no ring holds a safe tile.
void resolve_in_place(const SafeGrid& grid, Json& point, std::int64_t salt) {
  const std::int64_t x = json::whole_or(json::at(point, "x"), 0), y = json::whole_or(json::at(point, "y"), 0);
  if (grid.safe(x, y)) return;
  // From a point inside the map, rings up to the longer side reach all of its tiles. If none is
  // safe, the point keeps its coordinates.
  const std::int64_t reach = std::max(grid.w, grid.h);
  for (std::int64_t r = 1; r <= reach; ++r) {
    const std::int64_t ring = 8 * r;
    // The salt chooses where on the ring the search starts, so dogs sent to the same blocked point
    // can end up on different tiles. The second remainder keeps the start in range for a negative
    // salt: -3 on a ring of 8 gives 5.
    const std::int64_t start = ((salt % ring) + ring) % ring;
    for (std::int64_t step = 0; step < ring; ++step) {
      // Wrapping round the ring tries each of its tiles once before the next, wider ring.
      const auto [dx, dy] = ring_offset(r, (start + step) % ring);
      if (!grid.safe(x + dx, y + dy)) continue;
      point["x"] = x + dx;
      point["y"] = y + dy;
      return;
    }
  }
}

}  // namespace

// An unknown map or a point that isn't an object comes back unchanged. The grid is built anew on
// each call, which suits single points; resident_actors keeps its grids for a whole roster.
Json resolve_schedule_point(const ContentDb& content, std::string_view map_id, const Json& point, std::int64_t salt) {
  const Json& map = content.map_by_id(map_id);
  if (map.empty()) return point;
  Json resolved = point;
  if (point.is_object()) resolve_in_place(SafeGrid(map), resolved, salt);
  return resolved;
}

Json resident_actors(Json& record, const ContentDb& content) {
  const Json& templates = json::get_arr(section(content), "farmSchedules");
  Json actors = Json::array();
  // Leaving here also keeps the count used as a divisor below from being 0.
  if (templates.empty()) return actors;
  const std::int64_t count = static_cast<std::int64_t>(templates.size());
  // Grids are built on first use and kept by map id. An unknown map is stored as an empty
  // optional, so it isn't looked up again. Adding to a std::map doesn't move its entries, so the
  // pointers handed out stay valid.
  std::map<std::string, std::optional<SafeGrid>, std::less<>> grids;
  auto grid_for = [&](const std::string& map_id) -> const SafeGrid* {
    auto it = grids.find(map_id);
    if (it == grids.end()) {
      const Json& map = content.map_by_id(map_id);
      it = grids.emplace(map_id, map.empty() ? std::nullopt : std::optional<SafeGrid>(SafeGrid(map))).first;
    }
    return it->second ? &*it->second : nullptr;
  };
  std::int64_t i = 0;
  for (const auto& dog : ensure_residents(record)["dogs"]) {
    if (!dog.is_object()) continue;
    // A copy, because the points are moved below and the content's template must stay as it is.
    Json schedule = templates[static_cast<std::size_t>(i % count)];
    // Dogs beyond the number of templates reuse them one tile further right and down per round.
    // With 3 templates, i = 4 takes template 1 with a shift of 1, so (10, 5) becomes (11, 6).
    const std::int64_t shift = i / count;
    auto place = [&](Json& point, const std::string& map_id, std::int64_t salt) {
      if (!point.is_object()) return;
      point["x"] = json::whole_or(json::at(point, "x"), 0) + shift;
      point["y"] = json::whole_or(json::at(point, "y"), 0) + shift;
      // The shift is applied before the search, since it may push a good point onto a blocked
      // tile. Without a grid the shifted point stands.
      if (const SafeGrid* grid = grid_for(map_id)) resolve_in_place(*grid, point, salt);
    };
    if (schedule.is_array()) {
      std::int64_t s = 0;
      for (auto& slot : schedule) {
        if (slot.is_object()) {
          const std::string map_id = json::has(slot, "map") ? json::as_text(slot["map"]) : "farm";
          // Depends only on the dog's and the slot's position, so the same record and content give
          // the same places each time. Dog 2 in slot 1 gets 2 * 97 + 17 = 211.
          const std::int64_t salt = i * 97 + s * 17;
          if (json::has(slot, "at")) place(slot["at"], map_id, salt);
          if (json::at(slot, "path").is_array()) {
            std::int64_t p = 0;
            // Path points take salt + 1, salt + 2 and so on; the plain salt belongs to the slot's
            // "at" point.
            for (auto& point : slot["path"]) place(point, map_id, salt + p++ + 1);
          }
        }
        ++s;
      }
    }
    // If the content no longer has this candidate, the row is empty and the actor falls back to
    // the default prop and portrait below.
    const Json& row = candidate(content, json::as_text(json::at(dog, "source_id")));
    actors.push_back({{"id", json::at(dog, "id")},
                      {"resident_id", json::at(dog, "id")},
                      {"source_id", json::at(dog, "source_id")},
                      {"name", json::at(dog, "name")},
                      {"ambient", false},
                      {"kind", "pup"},
                      {"pet", true},
                      {"prop", json::get_str(row, "prop", "pup1")},
                      {"portrait", json::get_str(row, "portrait", "garden")},
                      {"schedule", std::move(schedule)}});
    // Counts only real dog entries, so a malformed one uses up no template.
    ++i;
  }
  return actors;
}

}  // namespace loamridge::Residents

namespace loamridge::Pups {

namespace {

bool wing_done(const Json& record, std::string_view wing) { return json::get_bool(json::get_obj(record, "wings"), wing); }

// The extra fields are copied over the event after helper, so a field of that same name would
// replace it.
Json help(std::string_view helper, Json fields) {
  Json event = GameEvent::make("pup_help", {{"helper", helper}});
  for (auto& [key, value] : fields.items()) event[key] = value;
  return event;
}

}  // namespace

Json help_at_night(Json& record) {
  Json events = Json::array();
  if (!wing_done(record, "garden")) return events;
  Json& crops = json::ensure_obj(json::ensure_obj(record, "farm"), "crops");
  int watered = 0;
  for (auto& [key, crop] : crops.items()) {
    // The cap counts only crops watered here; those already wet are skipped and cost nothing. Five
    // dry crops leave two dry, chosen by the record's own order.
    if (watered >= GARDEN_WATER_CAP) break;
    if (!crop.is_object() || json::get_bool(crop, "watered")) continue;
    crop["watered"] = true;
    ++watered;
  }
  if (watered > 0) events.push_back(help("garden", {{"watered", watered}}));
  return events;
}

Json help_at_dawn(GameState& game) {
  Json& record = game.data;
  Json events = Json::array();
  if (wing_done(record, "creek")) {
    // The can is set to its full capacity, not topped up by an amount, and the event is sent even
    // if it was full already.
    const std::int64_t charges = Farming::can_capacity(record, game.content);
    json::ensure_obj(record, "run")["can_charges"] = charges;
    events.push_back(help("creek", {{"charges", charges}}));
  }
  // Ore comes on days 3, 6, 9 and so on. A missing day reads as 1 and gives none.
  if (wing_done(record, "quarry") && json::whole_or(json::at(record, "day"), 1) % 3 == 0) {
    // The ore waits among the pending rewards when the bag is full.
    game.grant_item_or_queue({{"id", "ore_cu"}, {"qty", 1}});
    events.push_back(help("quarry", {{"item", "ore_cu"}, {"qty", 1}}));
  }
  if (wing_done(record, "hearth")) {
    const std::int64_t energy = json::whole_or(json::at(record, "energy"), 0);
    const std::int64_t most = json::whole_or(json::at(record, "energy_max"), ENERGY_MAX);
    // Energy at or above the maximum is left alone and sends no event. Otherwise the gain stops at
    // the maximum: 90 of 100 restores 10, and 60 of 100 restores the full 25.
    if (energy < most) {
      const std::int64_t restored = std::min(HEARTH_RECOVERY, most - energy);
      record["energy"] = energy + restored;
      events.push_back(help("hearth", {{"energy", restored}}));
    }
  }
  return events;
}

}  // namespace loamridge::Pups

namespace loamridge::Renovations {

// Offers one row at a time: the first in content order whose flag is not set, and nothing before
// the finale flag.
Json next_renovation(const Json& record, const ContentDb& content) {
  const Json& flags = json::get_obj(record, "flags");
  if (!json::truthy(json::at(flags, "shelter_finale"))) return Json::object();
  for (const auto& row : json::get_arr(content.section("renovations"), "renovations")) {
    if (row.is_object() && !json::truthy(json::at(flags, json::as_text(json::at(row, "flag"))))) return row;
  }
  return Json::object();
}

ActionResult buy(GameState& game) {
  const Json row = next_renovation(game.data, game.content);
  if (row.empty()) return ActionResult::fail("none_available");
  const std::int64_t cost = json::whole_or(json::at(row, "cost"), 0);
  // spend_gold refuses a negative cost too, so a malformed row never pays the hero.
  if (!Economy::spend_gold(game.data, cost)) return ActionResult::fail("no_gold");
  // Set only once the gold is paid. This flag is also the record of the sale: next_renovation now
  // skips the row and offers the one after it.
  json::ensure_obj(game.data, "flags")[json::as_text(json::at(row, "flag"))] = true;
  return ActionResult::success(Json::array({GameEvent::make("renovation", {{"id", json::at(row, "id")}, {"name", json::at(row, "name")}, {"cost", cost}})}));
}

}  // namespace loamridge::Renovations
