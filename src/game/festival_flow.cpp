/*
 * Turns festival records and rule results into text, placeholder fills and menu rows, then uses
 * them to run a festival from the controller. The free functions come first and change neither the
 * record nor the content; ball_tiles alone moves something on, the caller's random generator. The
 * GameController methods work on the session stored at run.festival in the game data: they pass
 * the player's action to Festivals, then turn the result into a status line, a closing dialogue or
 * a menu. Nearly all of them depend on that session being there, so entering comes first, and a
 * ball round must be started before balls can be picked. _fair_marks holds the fair selection
 * between menu openings until it is submitted or the festival is left.
 */
#include "game/festival_flow.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "game/game_controller.hpp"
#include "game/hotbar.hpp"
#include "platform/system.hpp"
#include "record/game_state.hpp"
#include "record/text_format.hpp"
#include "sim/economy.hpp"
#include "sim/festivals.hpp"

namespace loamridge::FestivalFlow {

namespace {

// The id prefix alone decides this, so a tool whose id does not begin with "tool_" would be
// offered in the fair and gift lists.
bool is_tool(const Json& stack) { return json::as_text(json::at(stack, "id")).starts_with("tool_"); }

// A stack without a quality is shown as "normal"; a quality that is present is passed on as
// written, without being checked.
std::string quality_of(const Json& stack) {
  const Json& q = json::at(stack, "quality");
  return q.is_null() ? std::string("normal") : json::as_text(q);
}

// Only the quantity of the copy changes, so quality and crop source travel with the row's item
// while the bag's own stack keeps its count.
Json one_of(const Json& stack) {
  Json copy = stack;
  copy["qty"] = 1;
  return copy;
}

std::string lowered(std::string_view key) {
  std::string text(key);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // the bytes of non-ASCII text can be.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Gives the long long that the %lld formats need, with 0 standing in for a value that is not a
// whole number.
long long whole(const Json& value) { return static_cast<long long>(json::whole_or(value, 0)); }

void replace_all(std::string& text, const std::string& from, const std::string& to) {
  // An empty pattern is found at every position, so without this guard the loop would not end.
  if (from.empty()) return;
  // The search resumes behind the inserted text, so a replacement that contains the pattern itself
  // is not expanded again.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

const Json& bag_of(const Json& record) { return json::get_arr(record, "inventory"); }

}  // namespace

// The key is matched as a substring without regard to case, so 12.7 under "bonusGold" reads "12".
// The cut is toward zero, not a rounding, and integers skip this branch and are printed as plain
// text.
std::string authored_value_text(std::string_view key, const Json& value) {
  if (value.is_number_float() && lowered(key).find("gold") != std::string::npos) {
    // Adding 0.0 keeps a cut -0.4 from reading "-0".
    return printf_text("%.0f", std::trunc(value.get<double>()) + 0.0);
  }
  return json::as_text(value);
}

// Anything but an array gives an empty array, which the callers take to mean that there is no
// dialogue to start.
Json render_authored_beats(const Json& beats, const Json& values) {
  Json out = Json::array();
  if (!beats.is_array()) return out;
  for (const Json& entry : beats) {
    if (!entry.is_object()) continue;
    std::string text = json::as_text(json::at(entry, "text"));
    if (values.is_object()) {
      // Each key runs over text that earlier keys have already filled, so a value that itself
      // contains "{name}" is expanded too if "name" comes later in the order.
      for (const auto& [key, value] : values.items()) replace_all(text, "{" + key + "}", authored_value_text(key, value));
    }
    // Only speaker and text are carried over; other fields of an authored entry are dropped here.
    out.push_back(Json{{"speaker", json::as_text(json::at(entry, "speaker"))}, {"text", text}});
  }
  return out;
}

// Only the first event is looked at, and a result without events is "default" even for Ball Day. A
// race event with no result counts as "participant".
std::string closing_outcome(std::string_view festival_id, const Json& result) {
  const Json& events = json::get_arr(result, "events");
  if (events.empty()) return "default";
  const Json& first = events[0];
  if (festival_id == "ballday") return json::get_bool(first, "won") ? "win" : "run";
  if (festival_id == "woofau") {
    const Json& r = json::at(first, "result");
    return r.is_null() ? "participant" : json::as_text(r);
  }
  return "default";
}

// Collects in a fixed order: the events first to last, then the result's own fields, then the
// tier's gold. With gold 50 in an event, 80 in the result and 100 in the tier, {gold} becomes 100.
Json closing_values(const ContentDb& content, std::string_view festival_id, const Json& result) {
  Json values = Json::object();
  auto take = [&](const Json& source) {
    if (!source.is_object()) return;
    for (const auto& [key, value] : source.items()) {
      // Booleans, arrays and nested records are left out, which is why the gold inside the tier
      // record needs its own step below.
      if (value.is_string() || value.is_number()) values[key] = value;
    }
  };
  const Json& events = json::get_arr(result, "events");
  for (const Json& event : events) take(event);
  take(result);
  const Json& tier = json::at(result, "tier");
  if (tier.is_object()) values["gold"] = json::whole_or(json::at(tier, "gold"), 0);
  // With two or more events the last one is read as what the player received, and it fills
  // {reward}: gold 200 gives "200g", an item without a quantity gives its name and "×1". A single
  // event sets no reward here.
  if (festival_id == "winterbone" && events.size() >= 2) {
    const Json& last = events.back();
    if (json::has(last, "gold")) {
      values["reward"] = printf_text("%lldg", whole(last["gold"]));
    } else {
      const std::string id = json::as_text(json::at(last, "item"));
      const long long qty = static_cast<long long>(json::whole_or(json::at(last, "qty"), 1));
      values["reward"] = printf_text("%s ×%lld", lower_text(Hotbar::item_name(content, id)).c_str(), qty);
    }
  }
  return values;
}

// A closing is written either as a record keyed by outcome or as one plain list used for every
// outcome. In the keyed form the outcome's own lines win and "default" is the fallback; with
// neither, the result is an empty array.
Json closing_beats(const ContentDb& content, std::string_view festival_id, const Json& result) {
  const Json& closing = json::at(content.festival(festival_id), "closing");
  Json beats = Json::array();
  if (closing.is_object()) {
    const std::string outcome = closing_outcome(festival_id, result);
    if (json::has(closing, outcome)) {
      beats = closing[outcome];
    } else if (json::has(closing, "default")) {
      beats = closing["default"];
    }
  } else if (closing.is_array()) {
    beats = closing;
  }
  return render_authored_beats(beats, closing_values(content, festival_id, result));
}

std::string error_text(std::string_view code, std::string_view bag_full) {
  if (code == "no_gold") return "not enough gold.";
  if (code == "inventory_full") return lower_text(bag_full);
  if (code == "yearly_cap") return "sold out for this year.";
  if (code == "no_tokens") return "not enough star tokens.";
  if (code == "no_item") return "that exact item is no longer available.";
  if (code == "no_assignment") return "this year's assignment letter is still needed.";
  if (code == "already_exchanged") return "the gift exchange is already complete.";
  // The limit of six is spelled out here, in the fair menu's title and submit label, and in the
  // toggle's status text, so a change to FAIR_MARKS_MAX has to reach those as well.
  if (code == "bad_count") return "choose between one and six display items.";
  // A code without a sentence of its own is still readable: "not_open" would become "not open",
  // without a full stop.
  std::string text(code);
  std::replace(text.begin(), text.end(), '_', ' ');
  return lower_text(text);
}

Json ball_tiles(const Json& map, Rng& rng, std::int64_t balls_left) {
  Json tiles = Json::array();
  const std::int64_t w = json::whole_or(json::at(map, "w"), 0);
  // Guards the division and remainder below against a zero width, and returns before the generator
  // has been used.
  if (w <= 0) return tiles;
  for (const Json& cell : json::get_arr(json::get_obj(map, "spawns"), "forage")) {
    const auto index = json::strict_whole(cell);
    if (!index || *index < 0) continue;  // a cell that names no tile holds no ball
    // A cell is a row-by-row index into the map: with a width of 20, cell 47 is x 7, y 2.
    tiles.push_back(Json{{"x", *index % w}, {"y", *index / w}});
  }
  // Shuffling before the cut makes the kept tiles a random choice and not simply the first cells.
  // It draws on the generator passed in, so an extra call would change what later draws give.
  rng.shuffle(tiles);
  // The clamp covers both ends: a negative count keeps nothing, and 12 balls on a map with 9
  // usable cells gives 9 slots.
  const auto keep = static_cast<std::size_t>(std::clamp<std::int64_t>(balls_left, 0, static_cast<std::int64_t>(tiles.size())));
  Json slots = Json::array();
  for (std::size_t i = 0; i < keep; ++i) slots.push_back(tiles[i]);
  return slots;
}

// The tests follow the flow and what is still open in it. Ball Day warns until the round is
// resolved, even if it has not been started, and an empty session falls through to the general
// question.
std::string leave_title(const Json& session) {
  const std::string flow = json::get_str(session, "flow");
  if (flow == "timedPickup" && !json::truthy(json::at(session, "resolved")))
    return "Leave during Ball Day? This year's attempt ends at 10:00 pm.";
  if (flow == "giftExchange" && !json::truthy(json::at(session, "exchanged")))
    return "Leave before the gift exchange? This year's chance ends at 10:00 pm.";
  const std::int64_t tokens = json::whole_or(json::at(session, "tokens"), 0);
  if (flow == "submitScore" && tokens > 0)
    return printf_text("Leave with %lld unspent star tokens? The day ends at 10:00 pm.", static_cast<long long>(tokens));
  return "Leave the festival? The day ends at 10:00 pm.";
}

Menu enter_menu(const Json& festival) {
  return {printf_text("%s is on in the plaza", json::get_str(festival, "name").c_str()),
          Json::array({Json{{"label", "Stay outside for now"}, {"action", "stay"}},
                       Json{{"label", "Enter the festival"}, {"action", "enter"}}})};
}

Menu leave_menu(const Json& session) {
  return {leave_title(session), Json::array({Json{{"label", "Stay at the festival"}, {"action", "stay"}},
                                             Json{{"label", "Head home · confirm day end"}, {"action", "leave"}}})};
}

// The counts in this title are fixed text and are not read from the content, so they have to be
// kept in step with the festival's parameters by hand.
Menu start_menu() {
  return {"Ball Day · 12 balls · 45 seconds", Json::array({Json{{"label", "Start the round"}, {"action", "start"}}})};
}

// Goes through the marks and not the bag, which keeps the marking order and yields a mark once
// even when several stacks share its key.
std::vector<std::string> live_marks(const Json& record, const std::vector<std::string>& marks) {
  std::vector<std::string> live;
  for (const std::string& key : marks) {
    const Json& bag = bag_of(record);
    const bool held = std::any_of(bag.begin(), bag.end(), [&](const Json& s) { return GameState::stack_key(s) == key; });
    if (held) live.push_back(key);
  }
  return live;
}

Json marked_items(const Json& record, const std::vector<std::string>& marks) {
  Json items = Json::array();
  for (const std::string& key : marks) {
    for (const Json& stack : bag_of(record)) {
      if (GameState::stack_key(stack) != key) continue;
      // Optional parts are copied only when the stack has them, so a missing quality stays missing
      // and is not written as null.
      Json item = {{"id", json::at(stack, "id")}};
      for (const char* part : {"quality", "src_crop"}) {
        if (json::has(stack, part)) item[part] = stack[part];
      }
      items.push_back(std::move(item));
      // Stops at the first matching stack; otherwise two stacks with the same key would put two
      // items on display for one mark.
      break;
    }
  }
  return items;
}

Menu fair_submit_menu(const Json& record, const ContentDb& content, const std::vector<std::string>& marks) {
  Menu menu{"Cobbleton Fair · choose up to six"};
  const std::vector<std::string> live = live_marks(record, marks);
  // The submit row appears only once a mark is live, so this menu gives no way to submit an empty
  // display.
  if (!live.empty())
    menu.rows.push_back(Json{{"label", printf_text("Submit selected display · %d/6", static_cast<int>(live.size()))},
                             {"action", "submit"}});
  const Json& bag = bag_of(record);
  // The bag position is carried as slot_index because row numbers differ from it: tools,
  // unsellable stacks and the submit row shift them. In a bag of two tools and a crop with no
  // marks, the crop is row 0 but slot_index 2.
  for (std::size_t i = 0; i < bag.size(); ++i) {
    const Json& stack = bag[i];
    if (!stack.is_object() || is_tool(stack)) continue;
    const Json one = one_of(stack);
    const std::int64_t price = Economy::sell_price(record, content, one);
    // A stack that sells for nothing gets no row and so cannot be marked from this list.
    if (price <= 0) continue;
    // The comparison is by key, so stacks that share a key show the same tick and are toggled
    // together.
    const bool marked = std::find(live.begin(), live.end(), GameState::stack_key(stack)) != live.end();
    menu.rows.push_back(Json{{"label", printf_text("%s %s · %s · %lldg", marked ? "✓" : "○",
                                                   Hotbar::item_name(content, json::as_text(stack["id"])).c_str(),
                                                   quality_of(stack).c_str(), static_cast<long long>(price))},
                             {"slot_index", static_cast<std::int64_t>(i)},
                             {"item", one}});
  }
  return menu;
}

Menu fair_prize_menu(const ContentDb& content, const Json& session) {
  Menu menu{printf_text("Fair Prizes · %lld star tokens", whole(json::at(session, "tokens")))};
  const Json& prizes = json::get_arr(json::get_obj(content.festival(json::get_str(session, "id")), "params"), "prizeStall");
  // No prize is skipped, so prize_index is the position in the content's prizeStall list, the same
  // number that _redeem_fair_prize hands to the rules.
  for (std::size_t i = 0; i < prizes.size(); ++i) {
    const Json& prize = prizes[i];
    std::string part;
    if (json::has(prize, "gold")) {
      part = printf_text("%lldg", whole(prize["gold"]));
    } else {
      const long long qty = static_cast<long long>(json::whole_or(json::at(prize, "qty"), 1));
      part = Hotbar::item_name(content, json::as_text(json::at(prize, "item")));
      // The count is written only above one: 3 gives "3× " before the name, while 1 leaves the
      // name alone.
      if (qty > 1) part = printf_text("%lld× ", qty) + part;
    }
    menu.rows.push_back(Json{{"label", printf_text("%s · %lld star tokens", part.c_str(), whole(json::at(prize, "tokens")))},
                             {"prize_index", static_cast<std::int64_t>(i)}});
  }
  return menu;
}

// A row hands on just the item id; the price is there to be read, and buying goes by the id with a
// quantity of one.
Menu stall_menu(const Json& record, const ContentDb& content, const Json& festival) {
  Menu menu{printf_text("%s Stall · %lldg", json::get_str(festival, "name").c_str(), whole(json::at(record, "gold")))};
  for (const Json& entry : json::get_arr(festival, "stall")) {
    const std::string id = json::as_text(json::at(entry, "item"));
    menu.rows.push_back(Json{{"label", printf_text("%s · %lldg", Hotbar::item_name(content, id).c_str(), whole(json::at(entry, "price")))},
                             {"item_id", id}});
  }
  return menu;
}

Menu winterbone_menu(const Json& record, const ContentDb& content, std::string_view recipient) {
  std::string name = json::get_str(content.npc(recipient), "name");
  // A recipient without a name in the content is shown by the id in words.
  if (name.empty()) name = capitalize_words(recipient);
  Menu menu{printf_text("Gift for %s · choose one", name.c_str())};
  for (const Json& stack : bag_of(record)) {
    if (!stack.is_object() || is_tool(stack)) continue;
    // The label shows the whole stack's count, but the row's item is a single unit, so one gift is
    // handed over. Unlike the fair list, there is no price test here.
    menu.rows.push_back(Json{{"label", printf_text("%s · %s · ×%lld", Hotbar::item_name(content, json::as_text(stack["id"])).c_str(),
                                                   quality_of(stack).c_str(), whole(json::at(stack, "qty")))},
                             {"item", one_of(stack)}});
  }
  return menu;
}

}  // namespace loamridge::FestivalFlow

// ---- the controller's side ----

namespace loamridge {

namespace {

// Returns a pointer into the game data, or null when no festival is running. Replacing the data or
// the session can make it stale, so callers look it up again after a rule call. The lookup also
// creates the run record and a null festival entry if they are missing.
Json* running_festival(GameState& game) {
  Json& run = json::ensure_obj(game.data, "run");
  Json& s = run["festival"];
  return s.is_object() ? &s : nullptr;
}

}  // namespace

Json GameController::_festival_closing_beats(const std::string& festival_id, const Json& result) const {
  return FestivalFlow::closing_beats(*_content, festival_id, result);
}

std::string GameController::_festival_error(const std::string& code) const {
  return FestivalFlow::error_text(code, _game ? _game->bag_full_message() : std::string());
}

void GameController::_open_festival_enter(const Json& festival) {
  const FestivalFlow::Menu menu = FestivalFlow::enter_menu(festival);
  _open_selection_menu("festival_enter", menu.title, menu.rows);
}

void GameController::_open_festival_leave() {
  if (!_game) return;
  const Json* session = running_festival(*_game);
  // Without a session, the empty record leads to the general leave question.
  const FestivalFlow::Menu menu = FestivalFlow::leave_menu(session ? *session : Json::object());
  _open_selection_menu("festival_leave", menu.title, menu.rows);
}

// The steps are ordered so that a refusal costs nothing: the gate is asked first, the state is
// copied, the rules enter the festival, and only then is the map loaded. The hero, camera and
// villagers follow once the plaza is there, since they depend on the loaded map.
void GameController::_enter_festival() {
  if (!_game || !_world || !_hero) return;
  const ActionResult gate = Festivals::can_enter(_game->data, *_content);
  if (!gate.ok()) {
    _set_status("the festival entrance is closed.");
    return;
  }
  const std::string name = json::get_str(gate["festival"], "name");
  // A plaza that will not load must not leave a festival running (and the clock stopped) on
  // the farm, nor spend the year's visit.
  const Json before = _game->data;
  // The generator's state is held outside the data copied above, so both have to be put back to
  // undo an entry fully.
  const std::uint32_t rng_before = _game->rng.get_state();
  if (!Festivals::enter(*_game).ok()) {
    _set_status("the festival entrance is unavailable.");
    return;
  }
  if (!_world->load_map("plaza")) {
    _game->data = before;
    _game->rng.set_state(rng_before);
    _set_status("the festival entrance is unavailable.");
    return;
  }
  _hero->set_spawn(_world->anchor_position("entry"));
  _store_position();
  _update_camera_limits();
  _spawn_npcs();
  _warp_cooldown = FestivalFlow::ENTER_COOLDOWN;
  _set_status(printf_text("%s · the town clock is paused.", lower_text(name).c_str()));
  // No values are passed, so a placeholder in an opening line would be shown as written.
  const Json opening = FestivalFlow::render_authored_beats(json::at(gate["festival"], "opening"), Json::object());
  if (!opening.empty()) _start_dialogue_sequence(opening);
  _after_state_change();
}

// The rules are asked to end the festival before anything else is touched; if they refuse, the
// marks, the festival display and the map stay as they are.
void GameController::_leave_festival() {
  if (!_game || !_world || !_hero) return;
  if (!Festivals::leave(_game->data, *_content).ok()) {
    _set_status("The festival exit is unavailable.");
    return;
  }
  _fair_marks.clear();
  if (_hud) _hud->set_festival(Json());
  // The festival has ended either way; without the farm he stays on the plaza, whose warp home
  // is an ordinary one now.
  if (_world->load_map("farm")) {
    _hero->set_spawn(_world->anchor_position("house_door"));
    _store_position();
    _update_camera_limits();
    _spawn_npcs();
    if (_audio) _audio->play_sfx("door");
  }
  _warp_cooldown = FestivalFlow::LEAVE_COOLDOWN;
  _set_status("Home by 10:00 pm · festivals eat the day. Worth it.");
  _after_state_change();
}

void GameController::_update_festival(double dt) {
  if (!_game) return;
  Json* session = running_festival(*_game);
  if (!session) {
    if (_hud) _hud->set_festival(Json());
    return;
  }
  // While dialogue text is on screen this returns before the rules are stepped, so neither the
  // ball round nor the race uses up time as the player reads.
  if (_hud && !_hud->dialogue_text().empty()) {
    _hud->set_festival(*session);
    return;
  }
  const std::string flow = json::get_str(*session, "flow");
  if (flow == "timedPickup") {
    const ActionResult result = Festivals::ball_tick(*_game, dt);
    // Events from a tick are the sign to play the closing; a tick without them just lets the
    // display refresh below.
    if (!result.events().empty()) {
      const Json beats = _festival_closing_beats(json::get_str(*running_festival(*_game), "id"), result.json());
      if (!beats.empty()) _start_dialogue_sequence(beats);
      _after_state_change();
    }
  } else if (flow == "race") {
    // The race is stepped in milliseconds while dt is in seconds, so 0.016 is passed as 16.
    Festivals::race_step(_game->data, dt * 1000.0);
  }
  if (_hud) {
    // The session is looked up afresh because the rule calls above may have changed it.
    if (const Json* now = running_festival(*_game)) _hud->set_festival(*now);
  }
}

// True means that the tile held a ball slot, even if the rules then refused the pickup; false
// means there is no round under way or no ball on that tile.
bool GameController::_festival_pick_ball(TilePos tile) {
  if (!_game) return false;
  Json* session = running_festival(*_game);
  if (!session || json::get_str(*session, "flow") != "timedPickup" || !json::truthy(json::at(*session, "started")) ||
      json::truthy(json::at(*session, "resolved")))
    return false;
  const Json& slots = json::get_arr(*session, "ball_slots");
  // The list's size stands for "not found", since no valid index can equal it.
  std::size_t found = slots.size();
  for (std::size_t i = 0; i < slots.size(); ++i) {
    // A slot without a coordinate reads as -1, which ball_tiles does not produce because it skips
    // negative cells.
    if (json::whole_or(json::at(slots[i], "x"), -1) == tile.x && json::whole_or(json::at(slots[i], "y"), -1) == tile.y) {
      found = i;
      break;
    }
  }
  if (found == slots.size()) return false;
  if (!Festivals::ball_pickup(_game->data).ok()) {
    _set_status("no ball here.");
    return true;
  }
  // The slot is removed only after the rules accept the pickup, which keeps the tiles in step with
  // the counts. The session is fetched again first, as the rules have worked on the data since.
  session = running_festival(*_game);
  (*session)["ball_slots"].erase(found);
  if (_audio) _audio->play_sfx("scoop");
  const std::int64_t collected = json::whole_or(json::at(*session, "collected"), 0);
  const std::int64_t left = json::whole_or(json::at(*session, "balls_left"), 0);
  const Json& params = json::get_obj(_content->festival(json::get_str(*session, "id")), "params");
  // If the content gives no ball count, the total is worked out: 3 collected and 9 left make 12.
  const std::int64_t total = json::whole_or(json::at(params, "balls"), collected + left);
  _set_status(printf_text("ball %lld/%lld · %lld left", static_cast<long long>(collected), static_cast<long long>(total),
                          static_cast<long long>(left)));
  _after_state_change();
  return true;
}

// The flow is chosen first and the anchor second, so the same stage or stall does different things
// at different festivals. An anchor that a flow has no use for is ignored, except in the race,
// where any anchor other than the stage or a stall is tried as a flag.
void GameController::_festival_interact(const std::string& anchor) {
  if (!_game) return;
  Json* session = running_festival(*_game);
  if (!session) return;
  const std::string flow = json::get_str(*session, "flow");
  const bool stage = anchor == "stage";
  const bool stall = anchor.starts_with("stall_");
  if (flow == "timedPickup") {
    if (stall) {
      _open_festival_stall();
    } else if (stage && json::truthy(json::at(*session, "resolved"))) {
      _set_status(printf_text("ball day finished · %lld collected; the rival found %lld.",
                              static_cast<long long>(json::whole_or(json::at(*session, "collected"), 0)),
                              static_cast<long long>(json::whole_or(json::at(*session, "rival_score"), 0))));
    } else if (stage && json::truthy(json::at(*session, "started"))) {
      // Seconds are rounded up, so 0.2 left reads as 1 and zero is not shown while time remains.
      _set_status(printf_text("ball day · %lld collected · %llds left.",
                              static_cast<long long>(json::whole_or(json::at(*session, "collected"), 0)),
                              static_cast<long long>(std::ceil(json::get_num(*session, "seconds_left", 0.0)))));
    } else if (stage) {
      const FestivalFlow::Menu menu = FestivalFlow::start_menu();
      _open_selection_menu("festival_start", menu.title, menu.rows);
    }
  } else if (flow == "race") {
    if (stage) {
      _set_status(json::truthy(json::at(*session, "resolved")) ? "course complete." : "woofau · tag the next flags in order.");
      return;
    }
    if (stall) return;
    // The id is read before the tag is tried, because the closing needs it and the rules may
    // change the session.
    const std::string id = json::get_str(*session, "id");
    const ActionResult result = Festivals::race_tag(*_game, anchor);
    if (!result.ok()) {
      // Two refusals get a message of their own; any other code ends the interaction without one.
      const std::string code = result.error();
      if (code == "wrong_flag") {
        _set_status(printf_text("find flag %lld next.", static_cast<long long>(json::whole_or(result["wanted"], 1))));
      } else if (code == "already_ran") {
        _set_status("course complete.");
      }
      return;
    }
    // A tag that brings events plays the closing lines; one without them reports progress such as
    // "flag 2/5".
    if (!result.events().empty()) {
      const Json beats = _festival_closing_beats(id, result.json());
      if (!beats.empty()) _start_dialogue_sequence(beats);
    } else {
      _set_status(printf_text("flag %lld/%lld", static_cast<long long>(json::whole_or(result["progress"], 0)),
                              static_cast<long long>(json::whole_or(result["total"], 0))));
    }
    _after_state_change();
  } else if (flow == "submitScore") {
    if (!stage && !stall) return;
    // Stage and stall act alike at the fair: before submission they open the item list, afterwards
    // the prizes.
    if (json::truthy(json::at(*session, "submitted"))) {
      _open_fair_prizes();
    } else {
      _open_fair_submit();
    }
  } else if (flow == "giftExchange") {
    if (stage || stall) _open_winterbone_picker();
  }
}

void GameController::_start_ball_day() {
  if (!_game) return;
  // The start has to succeed before tiles are dealt. A second attempt is refused here, so the
  // slots of a round in progress are not dealt again, and balls_left is read after the rules have
  // set up the round.
  if (!Festivals::ball_start(_game->data).ok()) {
    _set_status("the round already started.");
    return;
  }
  Json& session = *running_festival(*_game);
  const Json& map = _content->map_by_id("plaza");
  session["ball_slots"] = FestivalFlow::ball_tiles(map, _game->rng, json::whole_or(json::at(session, "balls_left"), 0));
  _set_status("ball day started · collect 8 before time runs out.");
  _after_state_change();
}

void GameController::_open_fair_submit() {
  if (!_game) return;
  // Marks are trimmed on each opening, so a stack that has left the bag no longer counts toward
  // the display.
  _fair_marks = FestivalFlow::live_marks(_game->data, _fair_marks);
  const FestivalFlow::Menu menu = FestivalFlow::fair_submit_menu(_game->data, *_content, _fair_marks);
  _open_selection_menu("festival_fair", menu.title, menu.rows);
}

void GameController::_toggle_fair_mark(int slot_index) {
  if (!_game) return;
  // The row was built from the bag as it stands, so its position names the stack now; the mark
  // keeps the stack's key, which holds however the bag changes before judging.
  const Json& bag = json::get_arr(_game->data, "inventory");
  if (slot_index >= 0 && static_cast<std::size_t>(slot_index) < bag.size()) {
    // Lost marks are dropped before the limit is tested: with six marks of which one stack is
    // gone, five remain and another can be added.
    _fair_marks = FestivalFlow::live_marks(_game->data, _fair_marks);
    const std::string key = GameState::stack_key(bag[static_cast<std::size_t>(slot_index)]);
    const auto at = std::find(_fair_marks.begin(), _fair_marks.end(), key);
    if (at != _fair_marks.end()) {
      _fair_marks.erase(at);
    } else if (static_cast<int>(_fair_marks.size()) < FestivalFlow::FAIR_MARKS_MAX) {
      _fair_marks.push_back(key);
    } else {
      _set_status("the fair display holds at most six items.");
    }
  }
  // The list is reopened whatever happened, even for a position outside the bag, so that its ticks
  // and count match the marks.
  _open_fair_submit();
}

void GameController::_submit_fair_selection() {
  if (!_game) return;
  // The items are built from the marks before these are cleared below. Clearing also happens when
  // the rules refuse, so the player then chooses afresh.
  const Json items = FestivalFlow::marked_items(_game->data, _fair_marks);
  const ActionResult result = Festivals::submit_items(*_game, items);
  _fair_marks.clear();
  if (_selection) _selection->close();
  if (!result.ok()) {
    _set_status(_festival_error(result.error()));
    return;
  }
  const Json beats = _festival_closing_beats("fair", result.json());
  if (!beats.empty()) _start_dialogue_sequence(beats);
  _after_state_change();
}

void GameController::_open_fair_prizes() {
  if (!_game) return;
  const Json* session = running_festival(*_game);
  if (!session) return;
  const FestivalFlow::Menu menu = FestivalFlow::fair_prize_menu(*_content, *session);
  _open_selection_menu("festival_prize", menu.title, menu.rows);
}

void GameController::_redeem_fair_prize(int prize_index) {
  if (!_game) return;
  const ActionResult result = Festivals::fair_redeem(*_game, prize_index);
  // The menu closes on success and refusal alike, so its token count cannot linger after the
  // balance has changed.
  if (_selection) _selection->close();
  if (!result.ok()) {
    _set_status(_festival_error(result.error()));
    return;
  }
  // Read after redeeming, so the message gives the remaining tokens; without a session it falls
  // back to 0.
  const Json* session = running_festival(*_game);
  _set_status(printf_text("fair prize redeemed · %lld star tokens left.",
                          static_cast<long long>(session ? json::whole_or(json::at(*session, "tokens"), 0) : 0)));
  _after_state_change();
}

void GameController::_open_festival_stall() {
  if (!_game) return;
  const Json* session = running_festival(*_game);
  if (!session) return;
  const Json& festival = _content->festival(json::get_str(*session, "id"));
  // A festival with no goods in the content gets a status line in place of an empty menu.
  if (json::get_arr(festival, "stall").empty()) {
    _set_status("this stall is part of today's festivities.");
    return;
  }
  const FestivalFlow::Menu menu = FestivalFlow::stall_menu(_game->data, *_content, festival);
  _open_selection_menu("festival_stall", menu.title, menu.rows);
}

void GameController::_buy_festival_stall_item(const std::string& item_id) {
  if (!_game) return;
  // Each choice buys a single unit, and because the menu closes afterwards, buying another means
  // opening the stall again.
  const ActionResult result = Festivals::stall_buy(*_game, item_id, 1);
  if (_selection) _selection->close();
  if (!result.ok()) {
    _set_status(_festival_error(result.error()));
    _deny_feedback();
    return;
  }
  _set_status(printf_text("bought %s.", lower_text(Hotbar::item_name(*_content, item_id)).c_str()));
  _answer_verb("buy");
  _after_state_change();
}

void GameController::_open_winterbone_picker() {
  if (!_game) return;
  const Json* session = running_festival(*_game);
  if (!session) return;
  // This is checked before the recipient, so a finished exchange is reported as finished even if
  // no recipient can be found.
  if (json::truthy(json::at(*session, "exchanged"))) {
    _set_status("the gift exchange is complete. stay warm.");
    return;
  }
  const std::string recipient = Festivals::winterbone_recipient(_game->data, *_content);
  if (recipient.empty()) {
    _set_status("this year's assignment letter is still needed.");
    return;
  }
  const FestivalFlow::Menu menu = FestivalFlow::winterbone_menu(_game->data, *_content, recipient);
  _open_selection_menu("festival_winterbone", menu.title, menu.rows);
}

// Expects the single-unit item from a picker row. When the rules answer with two or more events,
// closing_values takes the last one for the {reward} fill in the closing lines.
void GameController::_give_winterbone_gift(const Json& item) {
  if (!_game) return;
  const ActionResult result = Festivals::winterbone_give(*_game, item);
  if (_selection) _selection->close();
  if (!result.ok()) {
    _set_status(_festival_error(result.error()));
    return;
  }
  const Json beats = _festival_closing_beats("winterbone", result.json());
  if (!beats.empty()) _start_dialogue_sequence(beats);
  _after_state_change();
}

}  // namespace loamridge
