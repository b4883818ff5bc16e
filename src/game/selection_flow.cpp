// The one selection context at a time: opening a list for a purpose, acting on its chosen
// row, and the two contexts this file owns outright, the shipping bin and the minecart.
// Festival and elevator rows only route to their own concerns.
#include "game/selection_flow.hpp"

#include <optional>

#include "game/game_controller.hpp"
#include "game/hotbar.hpp"
#include "record/content_db.hpp"
#include "record/text_format.hpp"
#include "sim/economy.hpp"
#include "ui/audio_manager.hpp"
#include "world/hero.hpp"
#include "world/world.hpp"

namespace loamridge {

namespace SelectionFlow {

// The context is tested before the row's action, so an action word counts only in the list it
// belongs to: "ship" in the elevator's list ships nothing. An unknown action in the shipping list
// gives the default Choice, which leaves that list open.
Choice choice_for(std::string_view context, const Json& row) {
  const std::string action = json::get_str(row, "action");
  // Steps that change the place or the day take `first`, so the list is gone before they run;
  // steps that trade or hand something over take `after`.
  const auto first = [](Step step) { return Choice{step, true, false}; };
  const auto after = [](Step step) { return Choice{step, false, true}; };
  if (context == SHIPPING) {
    if (action == "retrieve") return after(Step::retrieve_shipment);
    if (action == "ship") return after(Step::ship_item);
    return {};
  }
  if (context == MINECART) return first(Step::travel_by_minecart);
  if (context == ELEVATOR) {
    if (action == "entrance") return first(Step::exit_mine);
    // A row with neither the entrance action nor a numeric floor still closes the list, but moves
    // nobody.
    return first(json::at(row, "floor").is_number() ? Step::ride_elevator : Step::none);
  }
  if (context == FESTIVAL_ENTER) return first(action == "enter" ? Step::enter_festival : Step::none);
  if (context == FESTIVAL_LEAVE) return first(action == "leave" ? Step::leave_festival : Step::none);
  if (context == FESTIVAL_START) return first(action == "start" ? Step::start_ball_day : Step::none);
  if (context == FESTIVAL_FAIR)
    return action == "submit" ? after(Step::submit_fair_selection) : Choice{Step::toggle_fair_mark, false, false};
  if (context == FESTIVAL_PRIZE) return after(Step::redeem_fair_prize);
  if (context == FESTIVAL_STALL) return after(Step::buy_stall_item);
  if (context == FESTIVAL_WINTERBONE) return after(Step::give_winterbone_gift);
  return {};
}

// Tools are recognised by the "tool_" prefix of their id alone. The cheap id tests come first, so
// the economy rules are asked only about a stack that has a usable id.
bool shippable(const Json& record, const ContentDb& content, const Json& stack) {
  const std::string id = json::get_str(stack, "id");
  if (id.empty() || id.starts_with("tool_")) return false;
  return Economy::sell_price(record, content, stack) > 0 && Economy::bin_accepts(content, id);
}

std::string shipping_title(const Json& record, const ContentDb& content) {
  const std::int64_t tonight = Economy::shipped_total(record, content);
  return tonight > 0 ? printf_text("Shipping Bin · tonight %lldg", static_cast<long long>(tonight)) : "Shipping Bin";
}

// Each row carries what _selection_chosen needs later: the action that choice_for reads, and for a
// ship row the item to sell. Rows are a snapshot of the record, so they must be built again after
// the bin or the bag changes.
Json shipping_rows(const Json& record, const ContentDb& content) {
  Json rows = Json::array();
  const Json& bin = json::get_arr(record, "shipped_today");
  if (!bin.empty()) {
    // back() needs the non-empty test above. Only the latest shipment is offered; earlier ones
    // come within reach as later ones are taken back.
    const Json& last = bin.back();
    rows.push_back({{"label", printf_text("Retrieve last: %s ×%lld",
                                          Hotbar::item_name(content, json::get_str(last, "id")).c_str(),
                                          static_cast<long long>(json::get_int(last, "qty", 1)))},
                    {"action", "retrieve"}});
  }
  for (const Json& stack : json::get_arr(record, "inventory")) {
    if (!stack.is_object() || !shippable(record, content, stack)) continue;
    // The price is asked for a copy with qty 1, so "each" holds for a stack of any size, while the
    // label's count still comes from the full stack. The same copy becomes the row's item. Moving
    // it is fine because the entries of a braced list are evaluated in order, and the label has
    // read the price by then.
    Json one = stack;
    one["qty"] = 1;
    rows.push_back({{"label", printf_text("%s ×%lld · %lldg each",
                                          Hotbar::item_name(content, json::get_str(stack, "id")).c_str(),
                                          static_cast<long long>(json::get_int(stack, "qty", 1)),
                                          static_cast<long long>(Economy::sell_price(record, content, one)))},
                    {"action", "ship"},
                    {"item", std::move(one)}});
  }
  return rows;
}

std::string stop_name(const ContentDb& content, std::string_view map_id) {
  const std::string name = json::get_str(content.map_by_id(map_id), "name");
  if (!name.empty()) return name;
  std::string id(map_id);
  // Only a plain a to z letter is raised, without regard to locale: "quarry" becomes "Quarry", and
  // an id starting with anything else stays as it is.
  if (!id.empty() && id[0] >= 'a' && id[0] <= 'z') id[0] = static_cast<char>(id[0] - 'a' + 'A');
  return id;
}

// The pointer leads into the MINECART_STOPS table, so the caller must not free it.
const MinecartStop* find_stop(std::string_view map_id) {
  for (const MinecartStop& stop : MINECART_STOPS)
    if (stop.map_id == map_id) return &stop;
  return nullptr;
}

Json minecart_rows(const Json& record, const ContentDb& content, std::string_view current_map) {
  Json rows = Json::array();
  for (const MinecartStop& stop : MINECART_STOPS) {
    // Leaving out the current map keeps the list from offering a ride to where the hero already
    // stands. The result is an empty array when no other stop is unlocked.
    if (stop.map_id == current_map || !minecart_stop_unlocked(stop.map_id, record)) continue;
    rows.push_back({{"label", stop_name(content, stop.map_id)}, {"map", std::string(stop.map_id)}});
  }
  return rows;
}

// The added 0.5 centres the point across its tile and 0.82 puts the feet low in it. For a cart at
// tile (4, 7) the first candidate is (4.5, 8.82) tiles, then scaled by TILE_SIZE to pixels. The
// order of OFFSETS is the order of preference.
std::array<PixelPos, 6> landing_candidates(TilePos cart) {
  constexpr std::array<TilePos, 6> OFFSETS = {{{0, 1}, {-1, 0}, {1, 0}, {0, -1}, {1, 1}, {-1, 1}}};
  std::array<PixelPos, 6> out{};
  for (std::size_t i = 0; i < OFFSETS.size(); ++i)
    out[i] = {(cart.x + OFFSETS[i].x + 0.5) * TILE_SIZE, (cart.y + OFFSETS[i].y + 0.82) * TILE_SIZE};
  return out;
}

// can_occupy must hold a callable, and it is asked at most six times, stopping at the first yes.
// The fallback is returned without being free, so a caller always gets a point next to the cart.
PixelPos landing_spot(TilePos cart, const std::function<bool(PixelPos)>& can_occupy) {
  const auto candidates = landing_candidates(cart);
  for (const PixelPos& p : candidates)
    if (can_occupy(p)) return p;
  return candidates[0];
}

}  // namespace SelectionFlow

namespace {

// What a bin choice leaves behind once its rule has answered.
void finish_bin_action(GameController& c, const ActionResult& result, bool shipped) {
  // A refused choice stops here: no events are recorded, no verb is answered and
  // _after_state_change is not run. The status text was already set by the caller.
  if (!result.ok()) {
    c._deny_feedback();
    return;
  }
  c._record_agent_economy_events(result.events(), "shipping_bin");
  // Taking a shipment back is not a verb of its own.
  if (shipped) c._answer_verb("ship");
  c._after_state_change();
}

// The callers pick the fallback: 0 for a floor, -1 for a fair slot or a prize, which can't be
// mistaken for a real index.
int whole_key(const Json& row, const char* key, int fallback) {
  return static_cast<int>(json::whole_or(json::at(row, key), fallback));
}

}  // namespace

// Without a selection widget nothing is touched, so the hero is never locked behind a list that
// can't be shown. The context is stored before the list opens, because a chosen row is judged by
// it.
void GameController::_open_selection_menu(const std::string& context, const std::string& title, const Json& rows) {
  if (!_selection) return;
  _selection_context = context;
  if (_hero) _hero->body.input_locked = true;
  _cancel_active_input();
  // The elevator is ridden one-handed; the touch sheet keeps the mine in view.
  _selection->open(title, rows.is_array() ? rows : Json::array(), context == SelectionFlow::ELEVATOR);
  _show_mobile_controls_if_enabled();  // out of the way at once, not on the next frame
}

// Undoes the lock taken on opening. With the context cleared, a row that still arrives late maps
// to the default Choice and does nothing.
void GameController::_selection_closed() {
  _selection_context.clear();
  if (_hero) _hero->body.input_locked = false;
  _show_mobile_controls_if_enabled();
  _update_hud();
}

void GameController::_selection_chosen(const SelectionRow& chosen) {
  if (!_game || !_selection) return;
  // Our own copy: a handler may open the list again over the row it was given.
  const Json row = chosen;
  // Worked out before any close(), since _selection_closed clears the context this depends on.
  const SelectionFlow::Choice choice = SelectionFlow::choice_for(_selection_context, row);
  if (choice.close_first) _selection->close();
  using SelectionFlow::Step;
  // Filled only by the two bin steps. It carries their result past the close below, so that
  // feedback and state updates run once the list is closed.
  std::optional<ActionResult> bin;
  switch (choice.step) {
    case Step::none:
      break;
    case Step::retrieve_shipment:
      bin = Economy::retrieve_last_shipped(*_game);
      _set_status(bin->ok() ? std::string(SelectionFlow::RETRIEVED) : _game->bag_full_message());
      break;
    case Step::ship_item:
      bin = _ship_one_item(json::get_obj(row, "item"));
      break;
    case Step::travel_by_minecart:
      _travel_by_minecart(json::get_str(row, "map"));
      break;
    case Step::exit_mine:
      _exit_mine_to_hub();
      break;
    case Step::ride_elevator:
      // choice_for lets only rows with a numeric floor get this far, so a row lacking one never
      // falls back to floor 0.
      _travel_by_elevator(whole_key(row, "floor", 0));
      break;
    case Step::enter_festival:
      _enter_festival();
      break;
    case Step::leave_festival:
      _leave_festival();
      break;
    case Step::start_ball_day:
      _start_ball_day();
      break;
    case Step::toggle_fair_mark:
      // The list is left open around this call; the handler is the one to show it afresh.
      _toggle_fair_mark(whole_key(row, "slot_index", -1));
      break;
    case Step::submit_fair_selection:
      _submit_fair_selection();
      break;
    case Step::redeem_fair_prize:
      _redeem_fair_prize(whole_key(row, "prize_index", -1));
      break;
    case Step::buy_stall_item:
      _buy_festival_stall_item(json::get_str(row, "item_id"));
      break;
    case Step::give_winterbone_gift:
      _give_winterbone_gift(json::get_obj(row, "item"));
      break;
  }
  if (choice.close_after) _selection->close();
  if (bin) finish_bin_action(*this, *bin, choice.step == Step::ship_item);
}

// Needs _game set, which both callers check first. One call ships a single unit, however large the
// stack, and passes quality and src_crop along with the id. It sets the status itself but leaves
// the rest to finish_bin_action, so each caller must pass the result on.
ActionResult GameController::_ship_one_item(const Json& item) {
  const std::string id = json::get_str(item, "id");
  ActionResult result = Economy::ship_item(*_game, id, 1, json::at(item, "quality"), json::at(item, "src_crop"));
  if (result.ok()) {
    // The total is read after the sale and so includes it: with 40g in the bin, a 35g item reads
    // "tonight 75g".
    _set_status(printf_text("%s shipped · tonight %lldg.", Hotbar::item_name(*_content, id).c_str(),
                            static_cast<long long>(Economy::shipped_total(_game->data, *_content))));
  } else {
    _set_status(std::string(SelectionFlow::ITEM_GONE));
  }
  return result;
}

void GameController::_ship_first_item() {
  if (!_game) return;
  const Json rows = SelectionFlow::shipping_rows(_game->data, *_content);
  if (rows.empty()) {
    _set_status(std::string(SelectionFlow::NOTHING_SELLABLE));
    _deny_feedback();
    return;
  }
  // One sellable stack and an empty bin: no list to pick from.
  if (rows.size() == 1 && json::get_str(rows[0], "action") == "ship") {
    // A lone stack of 12 ships one unit and 11 stay in the bag. A lone retrieve row doesn't take
    // this path: it opens the list, so a shipment comes back only by choice.
    const ActionResult result = _ship_one_item(json::get_obj(rows[0], "item"));
    finish_bin_action(*this, result, true);
    return;
  }
  _open_selection_menu(std::string(SelectionFlow::SHIPPING), SelectionFlow::shipping_title(_game->data, *_content),
                       rows);
}

void GameController::_open_minecart() {
  if (!_game || !_world) return;
  _open_selection_menu(std::string(SelectionFlow::MINECART), "Minecart Route",
                       SelectionFlow::minecart_rows(_game->data, *_content, _world->map_id()));
}

void GameController::_travel_by_minecart(const std::string& map_id) {
  if (!_game || !_world || !_hero) return;
  const MinecartStop* stop = SelectionFlow::find_stop(map_id);
  // The world is asked to load only a stop that is in service.
  if (!stop || !minecart_stop_unlocked(map_id, _game->data) || !_world->load_map(map_id)) {
    _set_status(std::string(SelectionFlow::STOP_UNAVAILABLE));
    return;
  }
  // The map is already loaded, so can_occupy answers for the destination and not for the place
  // just left.
  const PixelPos landing = SelectionFlow::landing_spot({stop->x, stop->y}, [this](PixelPos p) { return _world->can_occupy(p); });
  _hero->set_spawn(landing);
  _store_position();
  _update_camera_limits();
  _spawn_npcs();
  if (_audio) _audio->play_sfx("door");
  _set_status("Minecart · " + SelectionFlow::stop_name(*_content, map_id));
  _after_state_change();
}

}  // namespace loamridge
