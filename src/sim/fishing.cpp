/*
 * Takes one cast from the water to the bag by moving a session through its phases. start_cast pays
 * energy and opens the session in "wait", step_wait turns it to "bite", hook_fish picks the fish
 * and sets up "minigame", step_minigame runs until "done" says caught or escaped, and
 * resolve_catch pays out and clears it. Each step checks the phase first, so a call out of order
 * changes nothing. The fish's moves use a generator state kept in the session, while bite time,
 * fish choice and quality draw from the game's own generator.
 */
#include "sim/fishing.hpp"

#include <algorithm>
#include <cmath>

#include "record/rng.hpp"
#include "sim/energy.hpp"
#include "sim/farming.hpp"
#include "sim/game_event.hpp"
#include "sim/rules.hpp"
#include "sim/skills.hpp"

namespace loamridge::Fishing {

namespace {

double constant(const ContentDb& content, std::string_view key, double fallback) {
  return Rules::content_num(content, "fish", {"constants", key}, fallback);
}

Json& session_ref(Json& record) { return record["run"]["fishing"]; }
const Json& session_of(const Json& record) { return json::at(json::get_obj(record, "run"), "fishing"); }

double num(const Json& obj, std::string_view key, double fallback = 0.0) {
  return json::as_number(json::at(obj, key)).value_or(fallback);
}

// A "mixed" fish darts only while its last retarget left fish_mode at "dart", so the answer can
// change during one fight.
bool darting(const Json& session) {
  const std::string behavior = json::get_str(session, "behavior");
  return behavior == "dart" || (behavior == "mixed" && json::get_str(session, "fish_mode") == "dart");
}

// Picks where the fish swims next and for how long, then stores the generator state back so the
// next call continues the sequence. The order of draws is fixed: position, mode for a mixed fish,
// direction for a darting one, then the timer. Reordering them changes every fight that follows
// from a given state.
void retarget(Json& session) {
  Rng rng(json::whole_or(json::at(session, "rng_state"), 0));
  const std::string behavior = json::get_str(session, "behavior");
  const double v = rng.next_float();
  if (behavior == "mixed") session["fish_mode"] = rng.next_float() < 0.5 ? "dart" : "smooth";
  const bool dart = darting(session);
  double target = v;
  if (behavior == "sinker") {
    // Squaring a draw in 0 to 1 pulls it towards the bottom: 0.5 becomes 0.25 for a sinker, and
    // 0.75 for a floater.
    target = v * v;
  } else if (behavior == "floater") {
    target = 1.0 - v * v;
  } else if (dart) {
    const double direction = rng.next_float() < 0.5 ? -1.0 : 1.0;
    const double pos = num(session, "fish_pos", 0.5);
    const double reach = 0.4 + 0.45 * v;
    double t = pos + direction * reach;
    // A dart that would leave the bar goes the other way instead. From 0.2 with v at 0, the reach
    // is 0.4, so a downward dart to -0.2 becomes 0.6. If both ways overshoot, the clamp below puts
    // the target on an edge.
    if (t < 0.0 || t > 1.0) t = pos - direction * reach;
    target = std::clamp(t, 0.0, 1.0);
  }
  session["fish_target"] = target;
  // The factor runs from 0.6 up to 1.4, so a target lasts about 960 to 2240 ms, or 330 to 770 ms
  // for a dart.
  session["fish_timer"] = (dart ? DART_RETARGET_MS : RETARGET_MS) * (0.6 + 0.8 * rng.next_float());
  session["rng_state"] = static_cast<std::int64_t>(rng.get_state());
}

// The pool's fish by weight; hard fish weigh less until unlocked. One draw.
const Json* roll_fish(GameState& game, const Json& pool) {
  // Needs a pool with at least one fish, which hook_fish checks before calling. With the fallback
  // constants, three easy fish and one of difficulty 70 weigh 3.25 together, giving the hard one
  // 0.25 / 3.25, about 8 percent.
  const double threshold = constant(game.content, "hardDifficultyThreshold", 50.0);
  const double hard_mult = constant(game.content, "hardWeightMultBeforeFishing2", 0.25);
  const bool unlocked = Skills::unlock_active(game.data, game.content, "hardFishUnlock");
  const auto rare = json::as_number(Skills::milestone_latest(game.data, game.content, "fishing", "rareFishWeightMult"));
  std::vector<double> weights;
  double total = 0.0;
  for (const auto& row : pool) {
    double w = 1.0;
    if (static_cast<double>(json::whole_or(json::at(row, "difficulty"), 0)) > threshold) {
      if (!unlocked) w *= hard_mult;
      if (rare) w *= *rare;
    }
    weights.push_back(w);
    total += w;
  }
  double d = game.rng.next_float() * total;
  for (std::size_t i = 0; i < pool.size(); ++i) {
    d -= weights[i];
    if (d < 0.0) return &pool[i];
  }
  // Reached when rounding leaves d at zero or just above, or when all weights are zero.
  return &pool.back();
}

}  // namespace

Json fish_pool(const Json& record, const ContentDb& content, std::string_view water) {
  const std::string season = json::get_str(record, "season", "spring");
  const bool rain = json::get_str(record, "weather") == "rain";
  Json pool = Json::array();
  for (const auto& row : json::get_arr(content.section("fish"), "fish")) {
    if (!row.is_object() || json::at(row, "water") != water) continue;
    const Json& seasons = json::get_arr(row, "seasons");
    if (std::find(seasons.begin(), seasons.end(), Json(season)) == seasons.end()) continue;
    if (json::get_bool(row, "rainOnly") && !rain) continue;
    pool.push_back(row);
  }
  return pool;
}

double green_zone_size(const Json& record, const ContentDb& content) {
  const std::string weather = json::get_str(record, "weather");
  // With the fallbacks, level 5 gives 0.4 + 0.1 = 0.5 of the bar, and 0.58 in rain. The clamp
  // below keeps the zone from vanishing or outgrowing the bar.
  double size = constant(content, "greenZoneBase", 0.4) +
                constant(content, "greenZonePerLevel", 0.02) * static_cast<double>(Skills::level(record, content, "fishing"));
  if (weather == "rain") size += constant(content, "greenZoneRainBonus", 0.08);
  if (weather == "snow") size -= constant(content, "greenZoneSnowPenalty", 0.04);
  return std::clamp(size, 0.15, 1.0);
}

std::int64_t cast_energy_cost(const Json& record, const ContentDb& content) {
  const Json perk = Skills::milestone_latest(record, content, "fishing", "castEnergy");
  // A milestone value replaces the content cost outright and is not subtracted from it.
  if (!perk.is_null()) return json::whole_or(perk, 8);
  return json::whole_or(Rules::content_at(content, "fish", {"constants", "castEnergy"}), 8);
}

ActionResult start_cast(GameState& game, std::string_view water) {
  Json& record = game.data;
  // A session in any phase blocks a new cast, so an escaped fish must be cleared with end_fishing
  // first. All refusals come before energy is spent or a number drawn.
  if (session_of(record).is_object()) return ActionResult::fail("already_fishing");
  if (!game.has_item("bamboo_rod")) return ActionResult::fail("no_rod");
  if (Energy::is_exhausted(record)) return ActionResult::fail("exhausted");
  if (fish_pool(record, game.content, water).empty()) return ActionResult::fail("no_fish");
  const std::int64_t cost = cast_energy_cost(record, game.content);
  auto result = ActionResult::success(Energy::spend(record, static_cast<double>(cost)));
  const double lo = constant(game.content, "biteWaitSecMin", 2.0);
  const double hi = constant(game.content, "biteWaitSecMax", 6.0);
  const double bite_ms = (lo + game.rng.next_float() * (hi - lo)) * 1000.0;
  json::ensure_obj(record, "run")["fishing"] = {
      {"phase", "wait"}, {"water", std::string(water)}, {"bite_ms", bite_ms}, {"waited_ms", 0.0}};
  return result.add_event(GameEvent::make("cast", {{"water", std::string(water)}, {"energy", cost}}));
}

bool step_wait(Json& session, double frame_ms) {
  if (!session.is_object()) return false;
  const std::string phase = json::get_str(session, "phase");
  // A session already biting keeps answering true without adding time; one in the minigame answers
  // false.
  if (phase != "wait") return phase == "bite";
  const double waited = num(session, "waited_ms") + frame_ms;
  session["waited_ms"] = waited;
  if (waited < num(session, "bite_ms")) return false;
  session["phase"] = "bite";
  return true;
}

ActionResult hook_fish(GameState& game) {
  Json& record = game.data;
  const Json& session = session_of(record);
  if (!session.is_object() || json::get_str(session, "phase") != "bite") return ActionResult::fail("no_bite");
  const Json pool = fish_pool(record, game.content, json::get_str(session, "water"));
  // The season or weather may have turned since the cast; nothing is drawn then.
  if (pool.empty()) return ActionResult::fail("no_fish");
  const Json fish = *roll_fish(game, pool);
  const double difficulty = num(fish, "difficulty");
  const double zone = green_zone_size(record, game.content);
  Json& s = session_ref(record);
  s["phase"] = "minigame";
  s["fish_id"] = json::at(fish, "id");
  s["difficulty"] = json::at(fish, "difficulty").is_number() ? json::at(fish, "difficulty") : Json(0);
  s["behavior"] = json::get_str(fish, "behavior", "smooth");
  s["fill_ms"] = constant(game.content, "meterFillSeconds", 4.0) * 1000.0;
  // Harder fish drain the meter faster: with the 6 second fallback, difficulty 75 halves the time
  // to 3000 ms. From difficulty 90 on, the floor of 0.4 holds it at 2400 ms.
  s["drain_ms"] = constant(game.content, "meterDrainSeconds", 6.0) * 1000.0 * std::max(0.4, 1.0 - difficulty / 150.0);
  s["zone_size"] = zone;
  // Centres the zone, so the fish at 0.5 starts in its middle.
  s["zone_pos"] = (1.0 - zone) / 2.0;
  s["zone_vel"] = 0.0;
  s["fish_pos"] = 0.5;
  s["fish_target"] = 0.5;
  // A timer of zero makes the first step choose a real target at once.
  s["fish_timer"] = 0.0;
  s["fish_mode"] = "smooth";
  s["meter"] = METER_START;
  s["perfect"] = true;
  s["done"] = nullptr;
  // One draw from the game's generator seeds the fish's own. After this the number of frames
  // played no longer affects the game's sequence.
  s["rng_state"] = static_cast<std::int64_t>(std::floor(game.rng.next_float() * 4294967296.0));
  return ActionResult::success().add_event(GameEvent::make("hook", {{"fish", json::at(fish, "id")}}));
}

Json step_minigame(Json& session, bool held, double frame_ms) {
  const auto answer = [&](bool in_zone) {
    return Json{{"meter", num(session, "meter")},
                {"in_zone", in_zone},
                {"done", json::at(session, "done")},
                {"perfect", json::at(session, "perfect")}};
  };
  // Once "done" is set the session is frozen: further steps return the final meter and result,
  // with in_zone false.
  if (!session.is_object() || json::get_str(session, "phase") != "minigame" || !json::at(session, "done").is_null()) {
    return answer(false);
  }
  const double frame = frame_ms;
  const double size = num(session, "zone_size");
  // Velocity is in bar lengths per millisecond. From rest, the zone reaches its top speed after
  // about 122 ms of holding, and releasing pulls it down just as hard.
  double vel = num(session, "zone_vel") + (held ? ZONE_ACCEL : -ZONE_ACCEL) * frame;
  vel = std::clamp(vel, -ZONE_MAX_VELOCITY, ZONE_MAX_VELOCITY);
  double pos = num(session, "zone_pos") + vel * frame;
  if (pos <= 0.0) {
    pos = 0.0;
    // Speed is dropped at either edge, so the zone answers a change of input at once without first
    // working off built-up velocity.
    vel = 0.0;
  } else if (pos >= 1.0 - size) {
    pos = 1.0 - size;
    vel = 0.0;
  }
  session["zone_vel"] = vel;
  session["zone_pos"] = pos;

  const double timer = num(session, "fish_timer") - frame;
  session["fish_timer"] = timer;
  // Must run before the target and mode are read below, so that this frame already uses the new
  // ones.
  if (timer <= 0.0) retarget(session);

  const std::string behavior = json::get_str(session, "behavior");
  const double fish = num(session, "fish_pos", 0.5);
  const double target = num(session, "fish_target", 0.5);
  // Difficulty 50 gives 0.000505 per ms, about 0.008 of the bar in a 16 ms frame, before the dart
  // and dive factors.
  double speed = FISH_SPEED_BASE + num(session, "difficulty") * FISH_SPEED_PER_DIFFICULTY;
  if (darting(session)) speed *= DART_SPEED_MULT;
  if ((behavior == "sinker" && target < fish) || (behavior == "floater" && target > fish)) speed *= 1.6;
  const double step = speed * frame;
  // Landing exactly on a target within one step keeps the fish from jittering around it.
  const double moved = std::abs(target - fish) <= step ? target : fish + (target > fish ? step : -step);
  session["fish_pos"] = moved;

  const bool in_zone = pos <= moved && moved <= pos + size;
  double meter = num(session, "meter");
  if (in_zone) {
    // From the start of 0.3, an unbroken 2800 ms in the zone fills the meter at the 4000 ms
    // fallback.
    meter += frame / num(session, "fill_ms", 4000.0);
  } else {
    meter -= frame / num(session, "drain_ms", 6000.0);
    // A single frame outside the zone loses the perfect catch for good, since nothing in the fight
    // sets it back.
    session["perfect"] = false;
  }
  meter = std::clamp(meter, 0.0, 1.0);
  session["meter"] = meter;
  if (meter >= 1.0) {
    session["done"] = "caught";
  } else if (meter <= 0.0) {
    session["done"] = "escaped";
  }
  return answer(in_zone);
}

ActionResult resolve_catch(GameState& game) {
  Json& record = game.data;
  const Json& found = session_of(record);
  if (!found.is_object() || json::get_str(found, "phase") != "minigame" || json::at(found, "done") != "caught") {
    return ActionResult::fail("no_catch");
  }
  const Json session = found;
  const std::string fish = json::as_text(json::at(session, "fish_id"));
  const bool perfect = json::get_bool(session, "perfect");
  std::string quality = Farming::roll_quality(game, "fishing");
  // A perfect catch lifts the rolled quality by one tier: normal to silver, silver to gold. Gold
  // stays gold, and a quality not in the list is left alone.
  if (perfect) {
    const auto at = std::find(QUALITY_TIERS.begin(), QUALITY_TIERS.end(), quality);
    if (at != QUALITY_TIERS.end() && at + 1 != QUALITY_TIERS.end()) quality = std::string(*(at + 1));
  }
  // Comes after the perfect lift, so the unlock acts as a floor and never adds a second tier.
  if (quality == "normal" && Skills::unlock_active(record, game.content, "catchesMinSilver")) quality = "silver";
  // Collection and experience below are credited whichever way the item was delivered; the result
  // only reports it as queued.
  const bool queued = !game.grant_item_or_queue({{"id", fish}, {"qty", 1}, {"quality", quality}});
  game.record_collection("fish", fish);
  const double base = json::as_number(json::at(game.content.fish(fish), "xpBase")).value_or(10.0);
  const double mult = perfect ? constant(game.content, "perfectXpMult", 1.5) : 1.0;
  // Halves round away from zero: a base of 15 on a perfect catch gives 22.5, which becomes 23.
  const std::int64_t xp = Rules::round_half_away(base * mult);
  const Json levelups = Skills::add_xp(record, game.content, "fishing", static_cast<double>(xp));
  // Clearing the session means a second call finds no catch, so one fish can't be landed twice.
  end_fishing(record);
  auto result = ActionResult::success().add_event(
      GameEvent::make("catch", {{"fish", fish}, {"quality", quality}, {"perfect", perfect}}));
  result.set("levelups", levelups).set("fish", fish).set("quality", quality).set("xp", xp);
  return std::move(result.set("queued", queued));
}

// Works from any phase. The null left behind is not an object, which is what lets start_cast begin
// again.
void end_fishing(Json& record) { json::ensure_obj(record, "run")["fishing"] = nullptr; }

}  // namespace loamridge::Fishing
