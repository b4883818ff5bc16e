// The action prompt: every frame, the pill names what the next press would do and the world
// marks the tile a tool would work on. It mirrors the USE and TALK chains without calling
// them, and the HUD and the world are touched only when something changed.
#include "game/action_prompt.hpp"

#include <cctype>

#include "game/game_controller.hpp"
#include "game/hotbar.hpp"
#include "game/targeting.hpp"
#include "game/villagers.hpp"
#include "game/warp_flow.hpp"
#include "record/text_format.hpp"
#include "sim/cottages.hpp"
#include "sim/farming.hpp"
#include "sim/machines.hpp"
#include "sim/mine.hpp"
#include "sim/rules.hpp"
#include "sim/scents.hpp"
#include "world/hero.hpp"
#include "world/overlays.hpp"
#include "world/world.hpp"

namespace loamridge {

namespace ActionPrompt {

// Rows treat the wrong map in two ways. The boards, the workbench and the furnace give nothing
// away from their own map, while iron_stove and bed fall back to "TALK · inspect", which ends the
// caller's chain there.
std::optional<std::string> prop_prompt(std::string_view prop, std::string_view map_id, std::int64_t wood) {
  if (prop == "mine_notes_board") return map_id == "mine" ? std::optional<std::string>("TALK · read mine notes") : std::nullopt;
  if (prop == "board") return map_id == "shelter" ? std::optional<std::string>("TALK · bundles") : std::nullopt;
  if (prop == "workbench") {
    if (map_id != "house3") return std::nullopt;
    // The limit is inclusive: holding exactly FENCE_WOOD wood already offers the fence, one less
    // only inspects.
    return wood >= Cottages::FENCE_WOOD ? "TALK · make fence" : "TALK · inspect";
  }
  if (prop == "iron_stove") return map_id == "house2" ? "TALK · bake" : "TALK · inspect";
  if (prop == "furnace") return map_id == "smithy" ? std::optional<std::string>("TALK · inspect") : std::nullopt;
  if (prop == "sign") return "TALK · read";
  if (prop == "fireplace" || prop == "stove" || prop == "nana_patchwork_bed") return "TALK · inspect";
  if (prop == "bed") return map_id == "farmhouse" ? "TALK · sleep" : "TALK · inspect";
  if (prop == "deputy_desk") return "TALK · plan";
  if (prop == "counter" || prop == "counter2" || prop == "counter_smithy" || prop == "counter_wood") return "TALK · shop";
  return std::nullopt;
}

// The match is on the whole "map:anchor" text, so a key with no anchor, such as "farm:", finds no
// row and gives "".
std::string place_prompt(std::string_view place, bool touch) {
  if (place == "farm:bin") return "TALK · shipping";
  if (place == "farmhouse:bed") return "TALK · sleep";
  if (place == "coop:trough") return "TALK · feed";
  if (place == "coop:nest") return "TALK · collect";
  if (place == "coop:adopt") return "TALK · adopt";
  if (place == "shelter:board") return "TALK · bundles";
  if (place == "mine:ladder_down") return touch ? "TALK · climb down" : "X · climb down";
  if (place == "mine:elevator") return touch ? "TALK · choose floor" : "X · choose floor";
  return {};
}

// An empty id with no name in the content gives an empty name. The cast to unsigned char is needed
// because toupper is undefined for negative char values.
std::string villager_name(const ContentDb& content, std::string_view id) {
  std::string name = json::get_str(content.npc(id), "name");
  if (!name.empty()) return name;
  name = std::string(id);
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

}  // namespace ActionPrompt

namespace {

// A villager can be stood for by its sprite or by a sleep marker, and both carry the id. Any other
// node gives "".
std::string villager_id_of(const Node& node) {
  if (const auto* sprite = dynamic_cast<const VillagerSprite*>(&node)) return sprite->villager_id();
  if (const auto* marker = dynamic_cast<const SleepFx*>(&node)) return marker->villager_id;
  return {};
}

// A value that holds no tile matches nothing, so a feature missing from the record simply fails
// its check.
bool at_tile(const Json& value, TilePos t) {
  const auto at = Targeting::tile_of(value);
  return at && *at == t;
}

}  // namespace

// Decides whether the tile ahead is marked at all while this item is selected; whether the action
// would work there is a separate flag, taken from the tile action's text. Tools and the rod count,
// as do seeds known to the content, placeables and machines.
bool GameController::_selected_item_targets_tile(const std::string& item_id) const {
  if (item_id.starts_with("tool_") || item_id == "bamboo_rod") return true;
  if (_content && !_content->crop_by_seed(item_id).empty()) return true;
  for (const std::string_view p : Farming::PLACEABLES)
    if (p == item_id) return true;
  for (const std::string_view m : Machines::MACHINE_TYPES)
    if (m == item_id) return true;
  return false;
}

// The numbered steps are an order of precedence: the first that applies shows its text and
// returns, so moving one changes which prompt wins. The tile mark is set in step 2, before the
// status check, so it stays current even while a status line holds the pill back.
void GameController::_update_prompt() {
  const auto show = [this](const std::string& text) {
    if (_hud && _hud->prompt_text() != text) _hud->set_prompt(text);
  };
  // 0. Nothing to point at while talking or fishing.
  if (!_hud || !_hero || !_world || !_game || !_hud->dialogue_text().empty() ||
      !Rules::lookup(_game->data, {"run", "fishing"}).is_null()) {
    // Clears the pill and switches both mark flags off, handing back the tile the world already
    // has so that only the flags change.
    show("");
    if (_world) _world->set_target_highlight(_world->target_highlight_state().tile, false, false);
    return;
  }
  const Json& record = _game->data;
  const std::string& map_id = _world->map_id();
  // 1.
  const TilePos tool = _hero->target_tile();
  // Three tiles are in play: tool is the one USE works on, paws the one under the hero, where he
  // digs, and target the one TALK resolves to. Each check below must use the tile its own action
  // uses, or the pill promises something the press won't do.
  const TilePos paws = foot_tile(_hero->body.position);
  const TilePos target = _resolve_interaction_target();
  const std::string selected = json::get_str(_selected_item(), "id");
  const std::string tile_action = _tile_action_prompt(selected, tool);
  const bool diggable = Scents::can_dig_at(record, *_content, Json{{"map", map_id}, {"x", paws.x}, {"y", paws.y}});
  // 2.
  if (diggable) _world->set_target_highlight(paws, true, true);
  else _world->set_target_highlight(tool, _selected_item_targets_tile(selected), !tile_action.empty());
  // 3. A status or hint line always wins over the pill.
  if (!_hud->status_text().empty()) return show("");
  // 4, 5.
  if (diggable) return show("USE · paw-dig");
  if (!tile_action.empty()) return show(tile_action);

  const std::string anchor_here = _world->nearby_anchor(target, 0);
  // 6. The festival's targets.
  const Json& festival = Rules::lookup(record, {"run", "festival"});
  // A plaza target that matches none of these falls out of the block, so villagers, doors and
  // props still get their prompts during a festival.
  if (map_id == "plaza" && festival.is_object()) {
    const std::string flow = json::get_str(festival, "flow");
    const bool started = json::truthy(json::at(festival, "started"));
    const bool resolved = json::truthy(json::at(festival, "resolved"));
    // Balls are offered only between start and result; outside that span the slots are ignored.
    if (flow == "timedPickup" && started && !resolved) {
      for (const Json& slot : json::get_arr(festival, "ball_slots"))
        if (at_tile(slot, target)) return show("TALK · pick up ball");
    }
    if (flow == "race" && !anchor_here.empty()) {
      const Json& flags = Targeting::festival_flags(record, *_content);
      for (std::size_t i = 0; i < flags.size(); ++i) {
        if (json::as_text(flags[i]) != anchor_here) continue;
        const std::int64_t next = json::whole_or(json::at(festival, "next"), 0);
        // The range check comes before the cast, since a negative next would turn into a huge
        // index. With flags a, b, c and next 1, standing at b says "tag next flag" and at a or c
        // "find next flag"; with next 3 every flag says "find".
        const bool is_next = next >= 0 && next < static_cast<std::int64_t>(flags.size()) &&
                             json::as_text(flags[static_cast<std::size_t>(next)]) == anchor_here;
        return show(is_next ? "TALK · tag next flag" : "TALK · find next flag");
      }
    }
    if (anchor_here.starts_with("stall_")) return show("TALK · festival stall");
    if (anchor_here == "stage") {
      // Resolved is tested before started, so a Ball Day with both set shows its results rather
      // than "running".
      if (flow == "timedPickup")
        return show(resolved ? "TALK · Ball Day results" : started ? "TALK · Ball Day running" : "TALK · start Ball Day");
      if (flow == "race") return show("TALK · Woofau course");
      if (flow == "submitScore")
        return show(json::truthy(json::at(festival, "submitted")) ? "TALK · Fair prizes" : "TALK · Fair display");
      if (flow == "giftExchange") return show("TALK · Winter Bone gift");
    }
  }
  // 7, 14. A villager: a case to return or open, a gift, or a chat.
  const std::string held = json::get_str(_held_item, "id");
  // Builds the text for one villager. Returning a carried item comes first, even with a gift in
  // hand; a new case is offered only with nothing held; then comes the gift, and last the bare
  // name. With offers false, both case steps are skipped.
  const auto villager_prompt = [&](const Node& node, bool offers) {
    const std::string id = villager_id_of(node);
    // A resident dog goes by the name the player gave it.
    std::string name = node.has_meta("resident_name") ? json::as_text(node.get_meta("resident_name")) : std::string();
    if (name.empty()) name = ActionPrompt::villager_name(*_content, id);
    if (offers) {
      const Json carried = Scents::carrying_for(record, *_content, id);
      if (!carried.empty())
        return printf_text("TALK · return %s", json::get_str(carried, "object", "lost item").c_str());
      if (held.empty()) {
        const Json offer = Scents::offer_for(record, *_content, id);
        if (!offer.empty()) return printf_text("TALK · open %s", json::get_str(offer, "title").c_str());
      }
    }
    // Salty turns gifts down until the rod has changed paws.
    if (!held.empty() && !(id == "salty" && !json::truthy(Rules::lookup(record, {"flags", "salty_rod"}))))
      return printf_text("TALK · give %s to %s", Hotbar::item_name(*_content, held).c_str(), name.c_str());
    return printf_text("TALK · %s", name.c_str());
  };
  if (const Node* npc = _npc_node_at_tile(target)) return show(villager_prompt(*npc, true));
  // 8. The mine floor's features.
  const Json& mine = Rules::lookup(record, {"run", "mine"});
  if (is_mine_floor(map_id) && mine.is_object()) {
    // Rocks are looked up at the tool tile because USE breaks them; the floor's other features
    // below are TALK targets. Without the pick selected, the pill says to select it first.
    if (!Mine::rock_at(record, tool.x, tool.y).empty())
      return show(selected == "tool_pick" ? "USE · pick" : "Select PICK · USE");
    if (_world->prop_at(target) == "strata_landmark") return show("TALK · examine note");
    if (at_tile(json::at(mine, "ladder_at"), target)) return show(_platform_copy("TALK · climb down", "X · climb down"));
    if (at_tile(json::at(mine, "chest"), target) && !json::truthy(Rules::lookup(record, {"flags", "mine_chest_opened"})))
      return show("TALK · open chest");
    // Only the type "spring" offers a drink; any other event reads as a cache.
    if (at_tile(json::at(mine, "event"), target))
      return show(json::get_str(json::at(mine, "event"), "type") == "spring" ? "TALK · drink" : "TALK · open cache");
    // The way out is "exit" when that holds a tile, otherwise "up".
    const Json& exit = Targeting::tile_of(json::at(mine, "exit")) ? json::at(mine, "exit") : json::at(mine, "up");
    if (at_tile(exit, target)) return show("TALK · leave mine");
    if (json::truthy(json::at(mine, "elevator"))) {
      // The elevator answers on the entry tile and the eight around it: with the entry at 5,5 a
      // target of 6,4 is at distance 1 and counts, while 7,5 is at 2 and does not. The exit is
      // checked earlier and wins where the two overlap.
      if (const auto entry = Targeting::tile_of(json::at(mine, "entry")); entry && chebyshev(*entry, target) <= 1)
        return show(_platform_copy("TALK · choose floor", "X · choose floor"));
    }
  }
  // 9.
  if (_world->minecart_at(target, 1)) return show("TALK · travel");
  // 10. Doors are walked through; a locked one offers nothing.
  if (const auto warp = _world->warp_at(tool);
      warp && (warp->presentation == "interior_door" || warp->presentation == "exterior_door")) {
    // Returning here, rather than going on, keeps a prop, place or nearby villager from putting
    // its own prompt on a locked door.
    if (WarpFlow::warp_locked(record, *warp)) return show("");
    const std::string name = json::get_str(_content->map_by_id(warp->to), "name");
    return show(printf_text("WALK · enter %s", name.empty() ? "door" : name.c_str()));
  }
  // 11.
  if (const auto prompt = ActionPrompt::prop_prompt(_world->prop_at(target), map_id, _game->count_item("wood")))
    return show(*prompt);
  // 12.
  if (map_id == "farm" && json::has(json::get_obj(record, "machines"), Rules::tile_key(target.x, target.y)))
    return show("TALK · use machine");
  // 13.
  if (const std::string place = ActionPrompt::place_prompt(map_id + ":" + _world->nearby_anchor(target, 1), _touch_ui_enabled);
      !place.empty())
    return show(place);
  // 14.
  const Node* near = _nearby_npc_node();
  // The last resort is a villager nearby but not on the target tile, who gets only the gift or the
  // name. With nobody near, the empty text clears the old prompt.
  show(near ? villager_prompt(*near, false) : std::string());
}

}  // namespace loamridge
