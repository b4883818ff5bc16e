/*
 * Advances the floor's vents and rockfalls by one frame and lets them hurt the hero or help with
 * ore rocks. step_hazards runs each hazard through its phases, stores the new phase and time, and
 * then, if it fired and the hero still stands, lets resolve_help temper, shear or break a nearby
 * node. The returned events follow that order, a hazard's own before those of its help. Damage,
 * flags and broken rocks may all move members of the record, so the code works with indexes and
 * copied values and fetches references again.
 */
#include <algorithm>

#include "sim/game_event.hpp"
#include "sim/mine.hpp"
#include "sim/mine_detail.hpp"
#include "sim/rules.hpp"
#include "sim/skills.hpp"

namespace loamridge::Mine {

using namespace detail;

namespace {

// The defaults stand for no modifier: the empty id matches none of the tests and the factor 1
// changes nothing.
struct Modifier {
  std::string id;
  double value = 1.0;
};

Modifier modifier_of(const Json& here) {
  const Json& m = json::at(here, "modifier");
  if (!m.is_object()) return {};
  // Below 0 a warning would hand time back to the frame.
  return {json::as_text(json::at(m, "id")), std::max(0.0, json::as_number(json::at(m, "rule_value")).value_or(1.0))};
}

void damage_player(GameState& game, std::int64_t amount, std::string_view source, Json& events) {
  const auto perk = json::as_number(Skills::milestone_latest(game.data, game.content, "mining", "hazardDamageMult"));
  // A negative factor would heal.
  const double mult = std::max(0.0, perk.value_or(1.0));
  // Halves round away from zero, so 15 with a factor of 0.5 costs 8. Health stops at 0, and
  // reaching it adds the faint event.
  const std::int64_t damage = Rules::round_half_away(static_cast<double>(amount) * mult);
  const std::int64_t hp = std::max<std::int64_t>(0, json::whole_or(json::at(game.data, "hp"), HP_BASE) - damage);
  game.data["hp"] = hp;
  events.push_back(GameEvent::make("hurt", {{"amount", damage}, {"hp", hp}, {"source", std::string(source)}}));
  if (hp == 0) events.push_back(GameEvent::make("faint"));
}

std::int64_t whole(const Json& obj, std::string_view key, std::int64_t fallback = 0) {
  return json::whole_or(json::at(obj, key), fallback);
}

// Index of the nearest unbroken rock within 2 of the tile that passes the test; ties to the
// lower cell index.
template <class Test>
std::optional<std::size_t> nearest_candidate(const Json& rocks, std::int64_t x, std::int64_t y, Test test) {
  // This is the place in the rocks array, not the cell number, so callers can use it to fetch the
  // rock again.
  std::optional<std::size_t> best;
  std::int64_t best_d = 0;
  std::int64_t best_idx = 0;
  for (std::size_t i = 0; i < rocks.size(); ++i) {
    const Json& r = rocks[i];
    if (!r.is_object() || json::truthy(json::at(r, "broken")) || !test(r)) continue;
    const std::int64_t d = tile_distance(whole(r, "x"), whole(r, "y"), x, y);
    if (d > 2) continue;
    const std::int64_t idx = whole(r, "idx");
    if (!best || d < best_d || (d == best_d && idx < best_idx)) {
      best = i;
      best_d = d;
      best_idx = idx;
    }
  }
  return best;
}

// The flag lives in the record, so the event is sent for the first success alone. Setting it may
// move record members; callers must not use a rock reference afterwards.
void first_help(GameState& game, std::string_view hint, std::string_view band, Json& events) {
  if (has_flag(game.data, hint)) return;
  set_flag(game.data, hint);
  events.push_back(GameEvent::make("mine_opportunity", {{"band", std::string(band)}}));
}

// The reward depends on hazard and band together: iron vents temper a node, deep rockfalls shear
// one, gold rockfalls break one outright. Other pairs do nothing.
void resolve_help(GameState& game, const Json& hazard, Json& events) {
  const std::string band = json::as_text(json::at(floor_of(game.data), "band"));
  const std::string type = json::as_text(json::at(hazard, "type"));
  // Taken before the rewards, because hazard points into the record that they change.
  const std::int64_t hx = whole(hazard, "x");
  const std::int64_t hy = whole(hazard, "y");
  const Json& rocks = json::get_arr(floor_of(game.data), "rocks");
  const auto node_is = [](std::string_view id) {
    return [id](const Json& r) { return json::at(r, "ore_node") == id; };
  };

  if (type == "vent" && band == "iron") {
    const auto pick = nearest_candidate(rocks, hx, hy, [&](const Json& r) {
      // Tempered nodes are left out, so a later firing goes to another node in reach or has no
      // effect.
      return node_is("iron")(r) && !json::truthy(json::at(r, "tempered"));
    });
    if (!pick) return;
    Json& rock = floor_ref(game.data)["rocks"][*pick];
    rock["tempered"] = true;
    events.push_back(GameEvent::make("rock_tempered", {{"x", whole(rock, "x")}, {"y", whole(rock, "y")},
                                                       {"hazard_x", hx}, {"hazard_y", hy}}));
    first_help(game, "hint_mine_vent_success", "iron", events);
  } else if (type == "rockfall" && band == "deep") {
    const auto pick = nearest_candidate(rocks, hx, hy, [&](const Json& r) {
      return node_is("deep")(r) && !json::truthy(json::at(r, "sheared"));
    });
    if (!pick) return;
    Json& rock = floor_ref(game.data)["rocks"][*pick];
    rock["sheared"] = true;
    events.push_back(GameEvent::make("rock_sheared", {{"x", whole(rock, "x")}, {"y", whole(rock, "y")},
                                                      {"hazard_x", hx}, {"hazard_y", hy}}));
    first_help(game, "hint_mine_shear_success", "deep", events);
  } else if (type == "rockfall" && band == "gold") {
    std::optional<std::size_t> pick;
    const Json& target = json::at(hazard, "target_rock_idx");
    if (!target.is_null()) {
      const std::int64_t idx = json::whole_or(target, -1);
      // The different fallbacks, -2 here and -1 for the target, keep a rock without idx from
      // matching an unreadable target. A target already broken finds nothing, and the next line
      // takes another gold node.
      pick = nearest_candidate(rocks, hx, hy, [&](const Json& r) { return node_is("gold")(r) && whole(r, "idx", -2) == idx; });
    }
    if (!pick) pick = nearest_candidate(rocks, hx, hy, node_is("gold"));
    if (!pick) return;
    const ActionResult broken = complete_rock(game, *pick, "rockfall");
    for (const auto& e : broken.events()) events.push_back(e);
    first_help(game, "hint_mine_rockfall_success", "gold", events);
  }
}

}  // namespace

Json step_hazards(GameState& game, Tile hero, double frame_ms) {
  Json events = Json::array();
  if (!on_floor(game.data)) return events;
  const Modifier modifier = modifier_of(floor_of(game.data));
  // In this mode hazards advance when the hero's tile differs from that of the last call. The
  // first call has no earlier tile and does advance.
  if (modifier.id == "quiet_pocket") {
    Json& state = floor_ref(game.data)["modifier_state"];
    if (!state.is_object()) state = {{"last_player", nullptr}};
    // A copy, as the next line overwrites the stored tile.
    const Json previous = json::at(state, "last_player");
    state["last_player"] = {{"x", hero.x}, {"y", hero.y}};
    if (previous.is_object() && whole(previous, "x", -1) == hero.x && whole(previous, "y", -1) == hero.y) return events;
  }
  const double vent_warning = HAZARD_SPEC.vent.telegraph_ms * (modifier.id == "flooded" ? modifier.value : 1.0);
  const double rock_warning = HAZARD_SPEC.rockfall.telegraph_ms * (modifier.id == "collapse" ? modifier.value : 1.0);

  const std::size_t count = json::get_arr(floor_of(game.data), "hazards").size();
  for (std::size_t i = 0; i < count; ++i) {
    // Fetched anew for every hazard: a broken rock's rewards may have moved the record's members.
    Json& hz = floor_ref(game.data)["hazards"][i];
    if (!hz.is_object()) continue;
    const std::string type = json::as_text(json::at(hz, "type"));
    if (type != "vent" && type != "rockfall") continue;
    const std::int64_t hx = whole(hz, "x");
    const std::int64_t hy = whole(hz, "y");
    const bool on_tile = hero.x == hx && hero.y == hy;
    const bool near = tile_distance(hero.x, hero.y, hx, hy) <= 1;
    const auto event = [&](std::string_view kind) {
      return GameEvent::make(kind, {{"hazard", type}, {"x", hx}, {"y", hy}});
    };
    std::string phase = json::has(hz, "phase") ? json::as_text(json::at(hz, "phase")) : "idle";
    double time = json::as_number(json::at(hz, "time_ms")).value_or(0.0);
    double left = frame_ms;
    bool fired = false;
    Json fire_events = Json::array();

    if (type == "vent") {
      // One frame may span several phases. With 200 left of the cooldown, a frame of 500 and a
      // warning of 400, a near hero starts the warning after 200, and the other 300 bring it down
      // to 100. If a modifier makes the warning 0, the cooldown length is what uses up the frame.
      while (left > 0.0) {
        if (time > left) {
          time -= left;
          break;
        }
        left -= time;
        time = 0.0;
        if (phase == "telegraph") {
          fire_events.push_back(event("hazard_fire"));
          // Coming near starts the warning, but damage needs the hero on the vent's own tile at
          // firing.
          if (on_tile) damage_player(game, HAZARD_SPEC.vent.damage, "vent", fire_events);
          phase = "cooldown";
          time = HAZARD_SPEC.vent.cooldown_ms;
          fired = true;
        } else {
          // Armed at 0: the warning waits for the hero to come near.
          if (!near) break;
          phase = "telegraph";
          time = vent_warning;
          fire_events.push_back(event("hazard_telegraph"));
        }
      }
    } else if (left > 0.0) {
      // Rockfalls change phase at most once a frame, and the frame that starts a warning takes
      // nothing off it. Stepping off in time avoids the damage but not the fall, so a hero can set
      // one off on purpose.
      if (phase == "idle") {
        if (on_tile) {
          phase = "telegraph";
          time = rock_warning;
          fire_events.push_back(event("hazard_telegraph"));
        }
      } else if (time > left) {
        time -= left;
      } else {
        time = 0.0;
        fire_events.push_back(event("hazard_fire"));
        if (on_tile) damage_player(game, HAZARD_SPEC.rockfall.damage, "rockfall", fire_events);
        phase = "idle";
        fired = true;
      }
    }
    // Fetched again, because damage_player writes hp and may have moved what hz refers to.
    Json& stored = floor_ref(game.data)["hazards"][i];
    stored["phase"] = phase;
    stored["time_ms"] = time;
    for (auto& e : fire_events) events.push_back(std::move(e));

    const bool fainted = json::whole_or(json::at(game.data, "hp"), HP_BASE) <= 0;
    // Runs after phase and time are stored, since breaking a rock may move the hazard. A hero who
    // fainted gets no help from the blow.
    if (fired && !fainted) resolve_help(game, floor_ref(game.data)["hazards"][i], events);
    // Hazards later in the list keep their phase and time for this frame.
    if (fainted) break;
  }
  return events;
}

}  // namespace loamridge::Mine
