/*
 * Runs the mine's actions: entering floors, breaking rocks, riding the elevator, opening the chest
 * and taking a band's discovery. hit_rock spends energy and counts hits, then hands a finished
 * rock to complete_rock, which grants drops and experience and may leave a ladder; descend needs
 * that ladder and goes on to enter_floor. The current floor sits under run.mine in the record and
 * is replaced on entry, while progress such as ladder pity and the deepest elevator stop is kept
 * apart from it. Refused actions return a reason code before the record is changed.
 */
#include <algorithm>
#include <set>

#include "sim/energy.hpp"
#include "sim/game_event.hpp"
#include "sim/mine.hpp"
#include "sim/mine_detail.hpp"
#include "sim/rules.hpp"
#include "sim/skills.hpp"

namespace loamridge::Mine {

using namespace detail;

namespace detail {

// The tier is clamped to 0 to 3 before it indexes PICK_HITS, so a stored 7 reads the same entry as
// 3.
std::int64_t pick_hits_needed(const Json& record) {
  const std::int64_t tier =
      std::clamp<std::int64_t>(json::whole_or(json::at(json::get_obj(record, "tool_tiers"), "pick"), 0), 0, 3);
  return PICK_HITS[static_cast<std::size_t>(tier)];
}

// Counts the new bag slots the stacks would open. A key goes into held as it is counted, so a
// repeated id is charged once: with plain stone in the bag, the stacks stone, coal, coal need one
// slot.
int new_slots_for(const GameState& game, const Json& stacks) {
  std::set<std::string> held;
  for (const auto& s : json::get_arr(game.data, "inventory")) {
    if (s.is_object()) held.insert(GameState::stack_key(s));
  }
  int slots = 0;
  for (const auto& s : stacks) {
    // Keyed as the bag merges: a quality stack of the same id takes nothing in.
    if (held.insert(GameState::stack_key({{"id", json::at(s, "id")}})).second) ++slots;
  }
  return slots;
}

}  // namespace detail

namespace {

std::int64_t floor_number(const Json& record) { return json::whole_or(json::at(floor_of(record), "floor"), 0); }

// Adds qty to the stack of the id in the drop list, or appends one.
void add_to(Json& drops, std::string_view id, std::int64_t qty) {
  for (auto& d : drops) {
    if (d["id"] == id) {
      d["qty"] = d["qty"].get<std::int64_t>() + qty;
      return;
    }
  }
  drops.push_back(stack(id, qty));
}

bool holds(const Json& drops, std::string_view id) {
  return std::any_of(drops.begin(), drops.end(), [&](const Json& d) { return d["id"] == id; });
}

double perk_sum(const GameState& game, std::string_view type) {
  return Skills::milestone_sum(game.data, game.content, "mining", type);
}

}  // namespace

// The extra rises in steps because the division is on whole numbers: floor 24 still gives 0.06,
// floor 25 gives 0.07, and floor 75 reaches the 0.12 ceiling.
double deep_moonstone_chance(std::int64_t floor) {
  return std::min(0.12, 0.06 + 0.01 * static_cast<double>(std::max<std::int64_t>(0, floor - 15) / 10));
}

// Rolls one rock's drops in a fixed order. The rolls share game.rng, so adding, removing or moving
// one shifts the results of those after it; the guarantees and the gold bonus draw nothing.
Json roll_drops(GameState& game, const Band& band, bool guaranteed_ore, bool guaranteed_moonstone) {
  Json drops = Json::array({stack("stone", 1)});
  if (game.rng.chance(band.ore_chance)) {
    std::int64_t qty = game.rng.range_int(band.ore_min, band.ore_max);
    const auto doubled = json::as_number(Skills::milestone_latest(game.data, game.content, "mining", "doubleOreChance"));
    if (doubled && game.rng.chance(*doubled)) qty *= 2;
    drops.push_back(stack(band.ore, qty));
  }
  // The guarantee only fills a gap: ore already rolled stays as it is, and otherwise the band's
  // minimum is added.
  if (guaranteed_ore && !holds(drops, band.ore)) drops.push_back(stack(band.ore, band.ore_min));
  const std::int64_t gold_bonus = Rules::round_half_away(perk_sum(game, "goldOrePerRockBonus"));
  // The bonus joins ore already in the list or starts a new entry, so in the gold band it pays out
  // even when the ore roll failed.
  if (band.id == "gold" && gold_bonus > 0) add_to(drops, band.ore, gold_bonus);
  if (game.rng.chance(band.coal + perk_sum(game, "coalDropBonus"))) drops.push_back(stack("coal", 1));
  if (band.moonstone) {
    const std::int64_t floor = on_floor(game.data) ? floor_number(game.data) : band.min;
    if (game.rng.chance(deep_moonstone_chance(floor))) drops.push_back(stack("moonstone", 1));
  }
  if (guaranteed_moonstone && !holds(drops, "moonstone")) drops.push_back(stack("moonstone", 1));
  const double luck = json::as_number(json::at(json::get_obj(game.data, "run"), "day_luck")).value_or(0.0);
  // Luck scales the whole chance, perks included: 0.05 with a luck of 0.5 becomes 0.05 * 1.2 =
  // 0.06. A missing day_luck counts as 0 and changes nothing.
  if (game.rng.chance((band.geode + perk_sum(game, "geodeDropBonus")) * (1.0 + 0.4 * luck))) {
    drops.push_back(stack("geode", 1));
  }
  return drops;
}

// Builds the floor in a local value and stores it at the end, once its events and hints are
// settled. Floors past FLOORS need the deep_mine flag, which open_chest sets.
ActionResult enter_floor(GameState& game, std::int64_t floor) {
  Json& record = game.data;
  if (floor < 1 || (floor > FLOORS && !has_flag(record, "deep_mine"))) return ActionResult::fail("bad_floor");
  // Every container this touches exists before any reference into the record is held.
  json::ensure_obj(record, "flags");
  json::ensure_obj(record, "stats");
  Json& progress = progress_ref(record);
  json::ensure_arr(progress, "milestones");
  Json run = generate_floor(game.content, floor, day_seed(record));
  // The ladder odds are fixed on entry; complete_rock reads these copies and does not work out the
  // rule again.
  const LadderRule today = ladder_rule_today(record, floor);
  run["ladder_chance"] = today.chance;
  run["ladder_pity_at"] = today.pity_at;

  auto result = ActionResult::success();
  result.add_event(GameEvent::make("mine_floor", {{"floor", floor}, {"template", run["template"]}}));
  // The checkpoint only moves deeper, so returning to a shallower elevator floor neither lowers it
  // nor repeats the event.
  if (run["elevator"] == true && floor > json::whole_or(json::at(progress, "deepest_elevator"), 0)) {
    progress["deepest_elevator"] = floor;
    result.add_event(GameEvent::make("checkpoint_unlocked", {{"floor", floor}}));
  }
  Json& stats = record["stats"];
  stats["deepest_mine_floor"] = std::max(json::whole_or(json::at(stats, "deepest_mine_floor"), 0), floor);
  if (floor >= FLOORS) set_flag(record, "mine_floor15_reached");
  const auto hint = [&](std::int64_t on, std::string_view flag, Json event) {
    if (floor != on || has_flag(record, flag)) return;
    set_flag(record, flag);
    result.add_event(std::move(event));
  };
  hint(1, "hint_mine_loop", GameEvent::make("mine_tutorial"));
  hint(6, "hint_mine_vents", GameEvent::make("mine_hazard_intro", {{"hazard", "vent"}}));
  hint(11, "hint_mine_rockfalls", GameEvent::make("mine_hazard_intro", {{"hazard", "rockfall"}}));
  Json& event = run["event"];
  if (event.is_object() && event["type"] == "cache") {
    const Json& claimed = record["mine"]["milestones"];
    // generate_floor is given no milestones, so a cache already claimed on this floor is marked
    // here; otherwise it would be announced again below. The -1 fallback cannot match, as floor is
    // at least 1.
    if (std::any_of(claimed.begin(), claimed.end(), [&](const Json& f) { return json::whole_or(f, -1) == floor; })) {
      event["claimed"] = true;
    }
  }
  hint(16, "hint_mine_deep", GameEvent::make("mine_deep_intro"));
  if (event.is_object() && event["claimed"] != true) {
    result.add_event(GameEvent::make("deep_landmark", {{"landmark", event["type"]}, {"floor", floor}}));
  }
  // run is empty after this move, so whatever reads it has to come earlier.
  json::ensure_obj(record, "run")["mine"] = std::move(run);
  return result;
}

const Json& rock_at(const Json& record, std::int64_t x, std::int64_t y) {
  for (const auto& rock : json::get_arr(floor_of(record), "rocks")) {
    if (!rock.is_object() || json::truthy(json::at(rock, "broken"))) continue;
    if (json::whole_or(json::at(rock, "x"), -1) == x && json::whole_or(json::at(rock, "y"), -1) == y) return rock;
  }
  return json::empty_object();
}

namespace {

std::optional<std::size_t> rock_index_at(const Json& record, std::int64_t x, std::int64_t y) {
  const Json& rocks = json::get_arr(floor_of(record), "rocks");
  for (std::size_t i = 0; i < rocks.size(); ++i) {
    // Comparing addresses, not contents, ties the index to the very element rock_at chose. The
    // empty object it returns for no match lies outside the array, so it equals no entry.
    if (&rocks[i] == &rock_at(record, x, y)) return i;
  }
  return std::nullopt;
}

}  // namespace

// Marks the rock broken, pays it out and rolls for a ladder. It does not check the floor, the
// index or whether the rock is already broken, so the caller must, as hit_rock does.
ActionResult complete_rock(GameState& game, std::size_t rock_index, std::string_view source) {
  Json& record = game.data;
  const Band& band = band_of(floor_number(record));
  Json rock = floor_ref(record)["rocks"][rock_index];
  floor_ref(record)["rocks"][rock_index]["broken"] = true;
  const std::int64_t x = json::whole_or(json::at(rock, "x"), 0);
  const std::int64_t y = json::whole_or(json::at(rock, "y"), 0);
  const Json& node = json::at(rock, "ore_node");
  // A node guarantees ore only in its own band, and in the iron band only if the rock is tempered
  // too; otherwise the ordinary ore roll decides.
  const bool guaranteed_ore = node == band.id && (band.id != "iron" || json::truthy(json::at(rock, "tempered")));
  const bool guaranteed_moonstone = node == "deep";

  Json drops = roll_drops(game, band, guaranteed_ore, guaranteed_moonstone);
  if (json::truthy(json::at(rock, "sheared"))) add_to(drops, "moonstone", 1);
  for (const auto& d : drops) game.grant_item_or_queue(d);
  const std::int64_t xp = Rules::content_whole(game.content, "skills", {"verbXp", "rockBreak"}, 5);
  const Json levelups = Skills::add_xp(record, game.content, "mining", static_cast<double>(xp));

  auto result = ActionResult::success();
  result.add_event(GameEvent::make("rock_break", {{"x", x}, {"y", y}, {"drops", drops}, {"source", std::string(source)}}));
  result.add_event(GameEvent::xp_applied("mining", xp, levelups));

  bool ladder = false;
  const Json& here = floor_of(record);
  // A floor gets at most one ladder. From FLOORS downward nothing is rolled or counted until
  // deep_mine is set, because enter_floor would refuse the next floor.
  if (json::at(here, "ladder_at").is_null() && (floor_number(record) < FLOORS || has_flag(record, "deep_mine"))) {
    const double chance = json::as_number(json::at(here, "ladder_chance")).value_or(0.0);
    const std::int64_t pity_at = json::whole_or(json::at(here, "ladder_pity_at"), 0);
    Json& progress = progress_ref(record);
    const std::int64_t pity = json::whole_or(json::at(progress, "ladder_pity"), 0) + 1;
    progress["ladder_pity"] = pity;
    // The roll comes before the pity test, so the same draw is used up either way. With a pity_at
    // of 6 and a stored count of 5, pity becomes 6 and the ladder appears even on a failed roll.
    const bool lucky = game.rng.chance(chance);
    if (lucky || pity >= pity_at) {
      floor_ref(record)["ladder_at"] = {{"x", x}, {"y", y}};
      // The count lives in progress, not in the floor, so without this reset it would carry on
      // after the ladder.
      progress_ref(record)["ladder_pity"] = 0;
      result.add_event(GameEvent::make("ladder", {{"x", x}, {"y", y}, {"source", std::string(source)}}));
      ladder = true;
    }
  }
  result.set("broken", true).set("drops", std::move(drops)).set("levelups", levelups);
  return std::move(result.set("ladder", ladder).set("source", std::string(source)));
}

ActionResult hit_rock(GameState& game, std::int64_t x, std::int64_t y) {
  Json& record = game.data;
  if (!on_floor(record)) return ActionResult::fail("not_in_mine");
  if (pick_is_out(record)) return ActionResult::fail("tool_out");
  const auto index = rock_index_at(record, x, y);
  if (!index) return ActionResult::fail("no_rock");

  // Each accepted hit costs energy, whether or not the rock breaks, so the refusals come first.
  auto result = ActionResult::success(
      Energy::spend(record, Energy::tool_energy_cost(record, game.content, "mining")));
  Json& rock = floor_ref(record)["rocks"][*index];
  const std::int64_t taken = json::whole_or(json::at(rock, "hits_taken"), 0) + 1;
  rock["hits_taken"] = taken;
  // One hit breaks a tempered rock at any pick tier. For others, hits_taken stays on the rock, so
  // it can be left and finished later in the same visit.
  const std::int64_t needed = json::truthy(json::at(rock, "tempered")) ? 1 : pick_hits_needed(record);
  if (taken < needed) {
    result.add_event(GameEvent::make("rock_hit", {{"x", x}, {"y", y}, {"hits_left", needed - taken}}));
    return std::move(result.set("broken", false));
  }
  ActionResult broken = complete_rock(game, *index, "pick");
  // complete_rock builds its own result, so the energy events are put in front of its events to
  // keep the order in which things happened. The other fields are taken from complete_rock.
  Json out = std::move(broken).release();
  Json events = result.events();
  for (const auto& e : out["events"]) events.push_back(e);
  out["events"] = std::move(events);
  return ActionResult::from_json(std::move(out));
}

ActionResult descend(GameState& game) {
  const Json& here = floor_of(game.data);
  if (!here.is_object() || json::at(here, "ladder_at").is_null()) return ActionResult::fail("no_ladder");
  return enter_floor(game, floor_number(game.data) + 1);
}

// Floor 1 is open from the start; the others are multiples of ELEVATOR_EVERY up to the deepest
// stop, within the cap. With a step of 5 and a deepest stop of 10, the list is 1, 5, 10.
std::vector<std::int64_t> elevator_floors(const Json& record) {
  std::vector<std::int64_t> floors = {1};
  const std::int64_t deepest = json::whole_or(json::at(json::get_obj(record, "mine"), "deepest_elevator"), 0);
  for (std::int64_t f = ELEVATOR_EVERY; f <= deepest && f <= DEEP_CHECKPOINT_CAP; f += ELEVATOR_EVERY) floors.push_back(f);
  return floors;
}

ActionResult use_elevator(GameState& game, std::int64_t floor) {
  const auto floors = elevator_floors(game.data);
  if (std::find(floors.begin(), floors.end(), floor) == floors.end()) return ActionResult::fail("elevator_locked");
  // Without this check the ride would replace the current floor with a new one and lose its broken
  // rocks and ladder.
  if (on_floor(game.data) && floor_number(game.data) == floor) return ActionResult::fail("already_there");
  return enter_floor(game, floor);
}

ActionResult exit_mine(GameState& game) {
  json::ensure_obj(game.data, "run")["mine"] = nullptr;
  return ActionResult::success().add_event(GameEvent::make("mine_exit"));
}

ActionResult open_chest(GameState& game) {
  Json& record = game.data;
  const Json& chest = json::at(floor_of(record), "chest");
  if (!chest.is_object() || chest.empty()) return ActionResult::fail("no_chest");
  if (has_flag(record, "mine_chest_opened")) return ActionResult::fail("already_opened");
  Json items = Json::array();
  for (const ItemCount& item : CHEST_ITEMS) items.push_back(stack(item.id, item.qty));
  // The whole set must fit before the first item is added, so a full bag leaves the chest closed
  // and it can be tried again.
  if (!bag_can_take(game, items)) return ActionResult::fail("inventory_full");
  for (const auto& item : items) game.add_item(item);
  set_flag(record, "mine_chest_opened");
  set_flag(record, "deep_mine");
  Json& here = floor_ref(record);
  // The chest's tile becomes the ladder, and deep_mine, set just above, lets enter_floor accept
  // the floor below.
  here["ladder_at"] = here["chest"];
  progress_ref(record)["ladder_pity"] = 0;
  auto result = ActionResult::success();
  result.add_event(GameEvent::make("chest_open", {{"items", items}}));
  return result.add_event(GameEvent::make("deep_opened"));
}

ActionResult examine_discovery(GameState& game) {
  Json& record = game.data;
  if (!on_floor(record)) return ActionResult::fail("not_in_mine");
  const Json band = json::at(floor_of(record), "band");
  const Json* found = nullptr;
  for (const auto& row : json::get_arr(game.content.section("mine"), "discoveries")) {
    if (row.is_object() && json::at(row, "band") == band) {
      found = &row;
      break;
    }
  }
  if (!found) return ActionResult::fail("no_discovery");
  const Json& row = *found;
  const std::string flag = json::as_text(json::at(row, "flag"));
  if (has_flag(record, flag)) return std::move(ActionResult::fail("already_found").set("discovery", row));
  const std::string item = json::as_text(json::at(row, "itemId"));
  const bool delivered = game.grant_item_or_queue(stack(item, 1));
  // The note and the flag are set whatever the grant returned, so the find cannot be taken twice;
  // the outcome is only reported, as delivered.
  json::ensure_obj(json::ensure_obj(record, "collections"), "notes")[json::as_text(json::at(row, "almanacId"))] = true;
  set_flag(record, flag);
  auto result = ActionResult::success();
  result.add_event(GameEvent::make("mine_discovery", {{"band", band}, {"item", item}, {"delivered", delivered}}));
  const Json& consequence = json::at(row, "consequence");
  if (consequence.is_object()) result.add_event(GameEvent::make("mine_discovery_consequence", consequence));
  return std::move(result.set("discovery", row));
}

}  // namespace loamridge::Mine
