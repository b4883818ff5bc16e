/*
 * Builds the record of one mine floor from the content, the floor number and a seed, so the same
 * inputs give the same floor. generate_floor picks a template, places rocks and hazards from the
 * template's spawn cells, chooses the rocks that surely hold ore, and then adds anchors, ladder
 * odds, event and modifier. Its random draws come from one generator in a fixed order, so an
 * added, dropped or moved draw changes the floors that existing seeds give. Template order and
 * modifier use hashes of their own and leave that sequence alone. The finished record is what the
 * hazard steps and event claims later read and change.
 */
#include <algorithm>
#include <deque>
#include <limits>

#include "platform/log.hpp"
#include "record/rng.hpp"
#include "record/text_format.hpp"
#include "sim/mine.hpp"
#include "sim/rules.hpp"
#include "record/map_data.hpp"

namespace loamridge::Mine {

namespace {

std::string decimal(std::int64_t n) { return std::to_string(n); }

// Band and cycle are part of the text, so each pair gets its own shuffle while the floors of one
// cycle agree on theirs.
std::uint32_t cycle_seed(std::uint32_t seed, std::string_view band, std::int64_t cycle) {
  return hash_string(decimal(seed) + "|band:" + std::string(band) + "|cycle:" + decimal(cycle));
}

std::vector<std::string> cycle_order(std::uint32_t seed, std::string_view band, std::int64_t cycle) {
  std::vector<std::string> order(TEMPLATES.begin(), TEMPLATES.end());
  Rng rng(cycle_seed(seed, band, cycle));
  rng.shuffle(order);
  return order;
}

// A cell list of the template, whole numbers inside the map only (a bad list would put rocks
// off the map or divide by a zero width).
std::vector<std::int64_t> cells_of(const Json& list, std::int64_t cells) {
  std::vector<std::int64_t> out;
  if (!list.is_array()) return out;
  out.reserve(list.size());
  for (const auto& v : list) {
    if (!v.is_number()) continue;
    const std::int64_t cell = json::whole_or(v, -1);
    if (cell >= 0 && cell < cells) out.push_back(cell);
  }
  return out;
}

// idx numbers the cells row by row, y * w + x: on a map 20 wide, cell 45 is x 5, y 2.
struct Cell {
  std::int64_t idx = 0;
  std::int64_t x = 0;
  std::int64_t y = 0;
};

bool within_two_of_any(const Cell& c, const std::vector<Cell>& rocks) {
  return std::any_of(rocks.begin(), rocks.end(),
                     [&](const Cell& r) { return tile_distance(c.x, c.y, r.x, r.y) <= 2; });
}

// A hazard that is not a rockfall is a vent.
struct Hazard {
  Cell cell;
  bool rockfall = false;
};

// A missing anchor becomes an empty object, so callers can test it with empty().
Json anchor_copy(const Json& anchors, std::string_view name) {
  const Json& a = json::at(anchors, name);
  return a.is_object() ? a : Json::object();
}

}  // namespace

// Diagonal steps count as one: (1,1) to (3,2) is 2. "Within 2" is therefore a square of 5 by 5
// tiles, not a diamond.
std::int64_t tile_distance(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by) {
  const std::int64_t dx = ax > bx ? ax - bx : bx - ax;
  const std::int64_t dy = ay > by ? ay - by : by - ay;
  return std::max(dx, dy);
}

// Both ends of a band belong to it; a floor outside all of them gets the first band.
const Band& band_of(std::int64_t floor) {
  for (const Band& band : BANDS) {
    if (band.min <= floor && floor <= band.max) return band;
  }
  return BANDS[0];
}

LadderRule ladder_rule(std::int64_t floor) {
  if (floor <= 5) return {0.15, 10};
  if (floor <= 15) return {0.1, 15};
  return {0.08, 20};
}

// Luck scales the chance but not the pity count. With luck 0.4 on floor 10, 0.1 * 1.1 gives 0.11;
// the clamp keeps the result between 0.02 and 0.5 however extreme the luck.
LadderRule ladder_rule_today(const Json& record, std::int64_t floor) {
  LadderRule rule = ladder_rule(floor);
  const double luck = json::as_number(json::at(json::get_obj(record, "run"), "day_luck")).value_or(0.0);
  rule.chance = std::clamp(rule.chance * (1.0 + 0.25 * luck), 0.02, 0.5);
  return rule;
}

// Name and date make up the text, such as "Ada|y1|spring|d5", so repeated calls on one day agree.
std::uint32_t day_seed(const Json& record) {
  const std::string text = json::get_str(record, "name") + "|y" + decimal(json::whole_or(json::at(record, "year"), 1)) +
                           "|" + json::get_str(record, "season", "spring") + "|d" +
                           decimal(json::whole_or(json::at(record, "day"), 1));
  return hash_string(text);
}

// Floors of a band walk through a shuffled template order, reshuffled after 12 floors. In a band
// starting at 16, floor 28 has offset 12 and so takes slot 0 of cycle 1. TEMPLATES must hold at
// least 12 entries for the index to stay in range.
std::string choose_template(std::int64_t floor, std::uint32_t seed) {
  const Band& band = band_of(floor);
  const std::int64_t offset = std::max<std::int64_t>(0, floor - band.min);
  const std::int64_t cycle = offset / 12;
  std::vector<std::string> order = cycle_order(seed, band.id, cycle);
  if (cycle > 0) {
    const std::vector<std::string> previous = cycle_order(seed, band.id, cycle - 1);
    // Keeps one template from appearing on two floors running where cycles meet. The swap touches
    // just the first two slots, so the earlier cycle's own swap cannot have changed the last slot
    // compared here. It is worked out again for each floor of the cycle, which keeps slots 0 and 1
    // consistent.
    if (order.front() == previous.back()) std::swap(order[0], order[1]);
  }
  return order[static_cast<std::size_t>(offset % 12)];
}

Json modifier_for_floor(const ContentDb& content, std::int64_t floor, std::uint32_t seed) {
  const Json& list = json::get_arr(content.section("mine"), "modifiers");
  if (list.empty()) return Json();
  // Hashed apart from the floor generator, so a change to the modifier list does not shift rocks
  // or hazards.
  const std::uint32_t h = hash_string(decimal(seed) + "|modifier:" + decimal(floor));
  return list[h % list.size()];
}

// An empty result means no event. Of the floors that qualify, multiples of 10 get a spring and the
// others a cache.
std::string_view deep_event_for_floor(std::int64_t floor) {
  if (floor < DEEP_EVENT_FIRST_FLOOR || floor % DEEP_EVENT_CADENCE != 0) return {};
  return floor % 10 == 0 ? "spring" : "cache";
}

// Keeps the authored entry if it is open ground outside the landmark box; otherwise a
// breadth-first search finds the nearest tile that is. A template without an entry anchor gives an
// empty object.
Json entry_spawn_for_template(const Json& template_map, const Json& identity_row) {
  const Json& authored = json::at(json::get_obj(template_map, "anchors"), "entry");
  if (!authored.is_object()) return Json::object();
  const Json& bbox = json::get_arr(json::get_obj(identity_row, "macroLandmark"), "bbox");
  // The zero width and height make a box that contains no tile, so a row without a bbox blocks
  // nothing.
  std::int64_t box[4] = {-1, -1, 0, 0};
  if (bbox.size() >= 4) {
    for (std::size_t i = 0; i < 4; ++i) box[i] = json::whole_or(bbox[i], box[i]);
  }
  const std::int64_t w = json::whole_or(json::at(template_map, "w"), 0);
  const std::int64_t h = json::whole_or(json::at(template_map, "h"), 0);
  const Json& solid = json::get_arr(template_map, "solid");
  const auto outside = [&](std::int64_t x, std::int64_t y) { return x < 0 || y < 0 || x >= w || y >= h; };
  const auto blocked = [&](std::int64_t x, std::int64_t y) {
    // The bounds test comes first, so the bit lookup sees just cells inside the map.
    return outside(x, y) || solid_bit_in(solid, static_cast<int>(y * w + x));
  };
  const auto in_box = [&](std::int64_t x, std::int64_t y) {
    // The far edges are excluded: a box of 4, 3, 2, 2 covers x 4 to 5 and y 3 to 4.
    return box[0] <= x && x < box[0] + box[2] && box[1] <= y && y < box[1] + box[3];
  };
  const auto free = [&](std::int64_t x, std::int64_t y) { return !blocked(x, y) && !in_box(x, y); };

  const std::int64_t ax = json::whole_or(json::at(authored, "x"), 0);
  const std::int64_t ay = json::whole_or(json::at(authored, "y"), 0);
  if (free(ax, ay)) return {{"x", ax}, {"y", ay}};

  // An anchor off the map would index outside seen. A map without size ends up here too, as every
  // tile is then outside.
  if (!outside(ax, ay)) {
    std::vector<bool> seen(static_cast<std::size_t>(w * h), false);
    std::deque<std::pair<std::int64_t, std::int64_t>> queue;
    seen[static_cast<std::size_t>(ay * w + ax)] = true;
    queue.emplace_back(ax, ay);
    // The step order settles ties between equally near tiles, so changing it moves entries.
    constexpr std::array<std::pair<int, int>, 4> STEPS = {{{0, 1}, {-1, 0}, {1, 0}, {0, -1}}};
    while (!queue.empty()) {
      const auto [cx, cy] = queue.front();
      queue.pop_front();
      for (const auto& [dx, dy] : STEPS) {
        const std::int64_t nx = cx + dx;
        const std::int64_t ny = cy + dy;
        if (outside(nx, ny)) continue;
        const auto cell = static_cast<std::size_t>(ny * w + nx);
        if (seen[cell]) continue;
        // Marked when queued, not when visited, so a cell enters the queue once.
        seen[cell] = true;
        if (free(nx, ny)) return {{"x", nx}, {"y", ny}};
        // Blocked tiles are searched through as well; otherwise an anchor inside rock or the
        // landmark could not get out.
        queue.emplace_back(nx, ny);
      }
    }
  }
  const Json& id = json::at(template_map, "id");
  Log::error(printf_text("Mine template %s has no safe entry outside its focal landmark",
                         id.is_string() ? id.get_ref<const std::string&>().c_str() : "<unknown>"));
  return authored;
}

// Picks up to count rock cells in two passes: first a near rock for each helper hazard that has
// none yet, then the rocks closest to a helper until the count is filled. Fewer rocks than count
// gives a shorter list.
std::vector<std::int64_t> opportunity_node_indices(const std::vector<NodeCell>& rocks,
                                                   const std::vector<NodeCell>& helpers, std::int64_t count) {
  std::vector<std::int64_t> chosen;
  const auto in_set = [&](std::int64_t idx) { return std::find(chosen.begin(), chosen.end(), idx) != chosen.end(); };
  for (const NodeCell& hz : helpers) {
    // One chosen rock can serve several helpers: a rock at (3,2) covers helpers at (2,2) and
    // (4,2), leaving the second pick for elsewhere.
    const bool covered = std::any_of(rocks.begin(), rocks.end(), [&](const NodeCell& r) {
      return in_set(r.idx) && tile_distance(r.x, r.y, hz.x, hz.y) <= 2;
    });
    if (covered || static_cast<std::int64_t>(chosen.size()) >= count) continue;
    const NodeCell* best = nullptr;
    std::int64_t best_d = 0;
    for (const NodeCell& r : rocks) {
      if (in_set(r.idx)) continue;
      const std::int64_t d = tile_distance(r.x, r.y, hz.x, hz.y);
      if (d > 2) continue;
      // Equal distances go to the lower cell number, so the choice does not depend on the shuffled
      // rock order.
      if (!best || d < best_d || (d == best_d && r.idx < best->idx)) {
        best = &r;
        best_d = d;
      }
    }
    if (best) chosen.push_back(best->idx);
  }
  struct Ranked {
    std::int64_t distance;
    std::int64_t idx;
  };
  std::vector<Ranked> rest;
  for (const NodeCell& r : rocks) {
    if (in_set(r.idx)) continue;
    // Without helpers every rock keeps 99, and the sort falls back to cell order.
    std::int64_t d = 99;
    for (const NodeCell& hz : helpers) d = std::min(d, tile_distance(r.x, r.y, hz.x, hz.y));
    rest.push_back({std::min<std::int64_t>(d, 99), r.idx});
  }
  std::sort(rest.begin(), rest.end(),
            [](const Ranked& a, const Ranked& b) { return a.distance != b.distance ? a.distance < b.distance : a.idx < b.idx; });
  for (const Ranked& r : rest) {
    if (static_cast<std::int64_t>(chosen.size()) >= count) break;
    // Checked again because a spawn list may repeat a cell, which would put it in rest twice.
    if (!in_set(r.idx)) chosen.push_back(r.idx);
  }
  return chosen;
}

Json generate_floor(const ContentDb& content, std::int64_t floor, std::uint32_t seed) {
  const std::string template_id = choose_template(floor, seed);
  const Json& tmpl = content.map_by_id(template_id);
  const Band& band = band_of(floor);
  const std::int64_t w = json::whole_or(json::at(tmpl, "w"), 0);
  const std::int64_t h = json::whole_or(json::at(tmpl, "h"), 0);
  // The size limits also keep w * h far inside 64 bits. An unusable template still gives a
  // complete record, just without rocks and hazards.
  const bool usable = tmpl.is_object() && w > 0 && h > 0 && w <= 100000 && h <= 100000;
  if (!usable) {
    Log::error(printf_text("Mine template %s is missing or has no size; the floor has no rocks or hazards",
                           template_id.c_str()));
  }
  const Json& spawns = json::get_obj(tmpl, "spawns");
  const std::int64_t cells = usable ? w * h : 0;

  // The one floor generator: every draw of generation comes from it, in this order.
  Rng rng(hash_string("mine:" + decimal(seed) + ":" + decimal(floor)));
  std::vector<Cell> chosen;
  std::vector<Hazard> hazards;
  if (usable) {
    std::vector<std::int64_t> slots = cells_of(json::at(spawns, "rock"), cells);
    // The number is drawn before the shuffle, and drawn even if there are too few slots to meet
    // it.
    const std::int64_t count = std::min<std::int64_t>(rng.range_int(ROCKS_MIN, ROCKS_MAX),
                                                      static_cast<std::int64_t>(slots.size()));
    rng.shuffle(slots);
    for (std::int64_t i = 0; i < count; ++i) {
      const std::int64_t c = slots[static_cast<std::size_t>(i)];
      chosen.push_back({c, c % w, c / w});
    }
  }

  if (usable && floor >= 6) {
    // Deeper floors get more hazards: floor 21 adds 6 / 3 = 2 and draws from 6 to 9, and from
    // floor 30 the bonus stays at 5.
    const std::int64_t bonus = floor > 15 ? std::min<std::int64_t>(5, (floor - 15) / 3) : 0;
    const std::int64_t wanted = rng.range_int(4 + bonus, 7 + bonus);
    std::vector<std::int64_t> hazard_cells = cells_of(json::at(spawns, "hazard"), cells);
    rng.shuffle(hazard_cells);
    std::vector<Cell> viable;
    std::vector<Cell> others;
    std::vector<Cell> shuffled;
    for (const std::int64_t c : hazard_cells) {
      const Cell cell{c, c % w, c / w};
      shuffled.push_back(cell);
      (within_two_of_any(cell, chosen) ? viable : others).push_back(cell);
    }
    std::vector<Cell> pool;
    // Iron takes viable cells alone, at most one per ore node; gold puts them first and fills up
    // with the rest; other bands ignore the distance.
    if (band.id == "iron") {
      pool = viable;
    } else if (band.id == "gold") {
      pool = viable;
      pool.insert(pool.end(), others.begin(), others.end());
    } else {
      pool = shuffled;
    }
    std::int64_t n = std::min<std::int64_t>(wanted, static_cast<std::int64_t>(pool.size()));
    if (band.id == "iron") n = std::min(n, band.nodes);
    for (std::int64_t i = 0; i < n; ++i) hazards.push_back({pool[static_cast<std::size_t>(i)], false});
    if (floor >= 11) {
      for (Hazard& hz : hazards) hz.rockfall = rng.chance(0.5);
    }

    const auto count_of = [&](bool rockfall) {
      return std::count_if(hazards.begin(), hazards.end(), [&](const Hazard& hz) { return hz.rockfall == rockfall; });
    };
    if (band.id == "gold") {
      // Gold needs rockfalls that can reach a rock, so the far ones turn into vents.
      for (Hazard& hz : hazards) {
        if (!within_two_of_any(hz.cell, chosen)) hz.rockfall = false;
      }
      std::int64_t seen = 0;
      for (Hazard& hz : hazards) {
        // The count rises for rockfalls alone: with 2 nodes and rockfalls at places 0, 1 and 3,
        // the one at 3 becomes a vent.
        if (hz.rockfall && ++seen > band.nodes) hz.rockfall = false;
      }
      // Keeps one vent on the floor. For a lone hazard the loop below may turn it back into a
      // rockfall.
      if (count_of(false) == 0 && !hazards.empty()) hazards.front().rockfall = false;
      if (count_of(true) == 0) {
        // Searches from the back and spares the first hazard if there are others, so the vent
        // secured above survives.
        for (std::size_t i = hazards.size(); i-- > 0;) {
          if (!within_two_of_any(hazards[i].cell, chosen)) continue;
          if (i == 0 && hazards.size() > 1) continue;
          hazards[i].rockfall = true;
          break;
        }
      }
    } else if (floor >= 11 && hazards.size() >= 2) {
      // Two hazards or more mean that last and first differ, so the second line cannot undo the
      // first.
      if (count_of(true) == 0) hazards.back().rockfall = true;
      if (count_of(false) == 0) hazards.front().rockfall = false;
    }
  }

  Json hazard_records = Json::array();
  for (const Hazard& hz : hazards) {
    Json rec = {{"idx", hz.cell.idx}, {"x", hz.cell.x}, {"y", hz.cell.y}, {"type", hz.rockfall ? "rockfall" : "vent"}};
    if (hz.rockfall) {
      rec["phase"] = "idle";
      rec["time_ms"] = 0.0;
    } else {
      rec["phase"] = "cooldown";
      // A random start within the cooldown puts the vents of one floor out of step with each
      // other.
      rec["time_ms"] = static_cast<double>(rng.range_int(200, static_cast<std::int64_t>(HAZARD_SPEC.vent.cooldown_ms)));
    }
    hazard_records.push_back(std::move(rec));
  }

  // Guaranteed-ore rocks: no draws.
  std::vector<std::int64_t> nodes;
  if (band.id == "copper") {
    // Chosen is still in shuffled order here, so copper nodes are spread at random; sorting it
    // earlier would favour the top rows.
    for (std::size_t i = 0; i < chosen.size() && static_cast<std::int64_t>(i) < band.nodes; ++i) nodes.push_back(chosen[i].idx);
  } else {
    std::vector<NodeCell> rocks;
    std::vector<NodeCell> helpers;
    for (const Cell& c : chosen) rocks.push_back({c.idx, c.x, c.y});
    const bool vents_help = band.id == "iron";
    for (const Hazard& hz : hazards) {
      // Iron counts vents as helpers, the other bands rockfalls, matching what resolve_help
      // rewards.
      if (hz.rockfall != vents_help) helpers.push_back({hz.cell.idx, hz.cell.x, hz.cell.y});
    }
    nodes = opportunity_node_indices(rocks, helpers, band.nodes);
  }

  // A sorted copy, since the steps above rely on the order of the draw.
  std::vector<Cell> sorted = chosen;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Cell& a, const Cell& b) { return a.idx < b.idx; });
  Json rocks = Json::array();
  for (const Cell& c : sorted) {
    const bool node = std::find(nodes.begin(), nodes.end(), c.idx) != nodes.end();
    rocks.push_back({{"idx", c.idx}, {"x", c.x}, {"y", c.y}, {"hits_taken", 0}, {"broken", false},
                     {"ore_node", node ? Json(std::string(band.id)) : Json()}});
  }

  if (band.id == "gold" || band.id == "deep") {
    for (Json& hz : hazard_records) {
      // A rockfall remembers the nearest ore node within two tiles; without one the key stays
      // absent, and resolve_help searches by itself.
      if (hz["type"] != "rockfall") continue;
      const Json* best = nullptr;
      std::int64_t best_d = 0;
      for (const Json& r : rocks) {
        if (r["ore_node"] != band.id) continue;
        const std::int64_t d = tile_distance(r["x"].get<std::int64_t>(), r["y"].get<std::int64_t>(),
                                             hz["x"].get<std::int64_t>(), hz["y"].get<std::int64_t>());
        // Rocks are in cell order, so the first at a distance has the lower index.
        if (d <= 2 && (!best || d < best_d)) {
          best = &r;
          best_d = d;
        }
      }
      if (best) hz["target_rock_idx"] = (*best)["idx"];
    }
  }

  const Json& anchors = json::get_obj(tmpl, "anchors");
  Json up = anchor_copy(anchors, "up");
  if (up.empty()) up = anchor_copy(anchors, "exit");
  const Json objective = anchor_copy(anchors, "exit");
  const LadderRule ladder = ladder_rule(floor);
  const Json& identity = json::at(json::get_obj(content.section("mine"), "templates"), template_id);

  Json run = Json::object();
  run["floor"] = floor;
  run["band"] = std::string(band.id);
  run["template"] = template_id;
  run["w"] = w;
  run["h"] = h;
  run["entry"] = entry_spawn_for_template(tmpl, identity.is_object() ? identity : json::empty_object());
  run["up"] = up;
  // The record's exit is the way up, while the template's exit anchor becomes the objective, where
  // chest and event stand.
  run["exit"] = up;
  run["objective"] = objective;
  run["rocks"] = std::move(rocks);
  run["hazards"] = std::move(hazard_records);
  run["ladder_at"] = nullptr;
  // The plain chance without the day's luck, which ladder_rule_today applies separately.
  run["ladder_chance"] = ladder.chance;
  run["ladder_pity_at"] = ladder.pity_at;
  run["elevator"] = floor % ELEVATOR_EVERY == 0 && floor <= DEEP_CHECKPOINT_CAP;
  // A chest needs a tile: an empty objective would read as a chest standing nowhere.
  run["chest"] = floor == FLOORS && !objective.empty() ? objective : Json();
  run["event"] = nullptr;
  if (band.id == "deep") {
    const std::string_view type = deep_event_for_floor(floor);
    if (!type.empty()) {
      run["event"] = {{"type", std::string(type)},
                      {"x", json::whole_or(json::at(objective, "x"), 0)},
                      {"y", json::whole_or(json::at(objective, "y"), 0)},
                      {"claimed", false}};
    }
  }
  const Json modifier = modifier_for_floor(content, floor, seed);
  // Without a modifier both keys stay absent, which modifier_of reads as no effect.
  if (!modifier.is_null()) {
    const Json& rule = json::get_obj(modifier, "rule");
    run["modifier"] = {{"id", json::at(modifier, "id")},
                       {"bed_key", json::at(modifier, "bedKey")},
                       {"rule_id", json::at(rule, "id")},
                       {"rule_value", json::as_number(json::at(rule, "value")).value_or(0.0)}};
    run["modifier_state"] = {{"last_player", nullptr}};
  }
  return run;
}

}  // namespace loamridge::Mine
