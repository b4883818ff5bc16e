// One TALK with a villager: the first of petting, a scent case closed or opened, salty's rod,
// nana's breakfast, a gift, the shop and a chat that applies, with its texts and saves.
#include "game/meetings.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "game/dialogue_flow.hpp"
#include "game/game_controller.hpp"
#include "game/villagers.hpp"
#include "record/text_format.hpp"
#include "sim/dialogue.hpp"
#include "sim/festivals.hpp"
#include "sim/npcs.hpp"
#include "sim/progression.hpp"
#include "sim/residents.hpp"
#include "sim/rules.hpp"
#include "sim/scents.hpp"
#include "world/overlays.hpp"

namespace loamridge {

namespace {

// Read only through vendor_home_map. A villager missing from this table never reaches the shop
// step of _meet_villager, even with a vendor entry in the content.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> VENDOR_HOME_MAPS = {{
    {"biscuit", "store"},
    {"anvil", "smithy"},
    {"salty", "forest"},
    {"maple", "town"},
}};

constexpr std::array<std::pair<std::string_view, std::string_view>, 4> GIFT_REACTION_LINES = {{
    {"loved", "Oh! You remembered. I love this."},
    {"liked", "That is really thoughtful of you."},
    {"disliked", "Thank you\u2026 I may know someone who likes it more."},
    {"hated", "I appreciate the thought, but this is not for me."},
}};

// The search resumes after the inserted value, so a value that contains the key is not expanded
// again and the loop ends. The key must not be empty, because an empty one matches at every
// position.
void replace_all(std::string& text, std::string_view key, std::string_view value) {
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
    text.replace(at, key.size(), value);
}

// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char can hold for the bytes of non-ASCII text.
std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

const Json& special(const ContentDb& content, std::string_view key) {
  return json::get_obj(json::get_obj(content.section("dialogue"), "special"), key);
}

}  // namespace

namespace Meetings {

bool scent_offers_allowed(const Json& record, const ContentDb& content) {
  const Json& running = Rules::lookup(record, {"run", "festival"});
  // Both null and an empty object mean that no festival is running; any other value, even one that
  // is not an object, blocks the offers.
  if (!running.is_null() && !(running.is_object() && running.empty())) return false;
  const Json today = Festivals::today(record, content);
  return !today.is_object() || today.empty();
}

std::string vendor_home_map(std::string_view villager_id) {
  for (const auto& [id, map] : VENDOR_HOME_MAPS)
    if (id == villager_id) return std::string(map);
  return {};
}

std::string villager_name(const ContentDb& content, std::string_view id) {
  const std::string name = json::get_str(content.npc(id), "name");
  return name.empty() ? std::string(id) : name;
}

// Fills the content's line, or the built-in one when the content has none. With the built-in line,
// 50 gold, an item named "Acorn" and no qty, the result is "50g and acorn ×1.".
std::string reward_line(const ContentDb& content, const Json& returned) {
  const Json& reward = json::get_obj(returned, "reward");
  const Json& scent = special(content, "scent");
  std::string line = json::get_str(scent, json::truthy(json::at(returned, "queued")) ? "rewardQueued" : "rewardDelivered");
  if (line.empty()) line = "{gold}g and {item} \u00d7{qty}.";
  const std::string item_id = json::get_str(reward, "item");
  std::string item = "reward";
  // The name degrades in steps: the content's name, then the raw id, and the plain word "reward"
  // only when the event carries no item id.
  if (!item_id.empty()) {
    item = json::get_str(content.item(item_id), "name");
    if (item.empty()) item = item_id;
  }
  replace_all(line, "{gold}", std::to_string(json::whole_or(json::at(reward, "gold"), 0)));
  replace_all(line, "{item}", lowered(item));
  replace_all(line, "{qty}", std::to_string(json::whole_or(json::at(reward, "qty"), 1)));
  return line;
}

std::string scent_tutorial(const ContentDb& content, const Json& case_row, bool touch) {
  std::string text = json::get_str(special(content, "scent"), "tutorial");
  replace_all(text, "{title}", lowered(json::get_str(case_row, "title")));
  replace_all(text, "{input}", touch ? "the nose button" : "q");
  return text;
}

// Turns the rule's error code into words by swapping underscores for spaces: a code "not_today"
// for Nana reads "Nana cannot take that gift: not today.". Both views are copied into strings
// because %s needs a terminating null, which a string_view does not promise.
std::string gift_refusal_line(std::string_view villager_name, std::string_view code) {
  std::string words(code);
  std::replace(words.begin(), words.end(), '_', ' ');
  return printf_text("%s cannot take that gift: %s.", std::string(villager_name).c_str(), words.c_str());
}

// A reaction outside the table, the empty one included, gets the neutral thanks at the end, so the
// dialogue box is never blank.
std::string gift_reaction_line(std::string_view reaction) {
  for (const auto& [kind, line] : GIFT_REACTION_LINES)
    if (kind == reaction) return std::string(line);
  return "Thank you for thinking of me.";
}

Json breakfast_beats() {
  return Json::array({
      {{"speaker", "nana"}, {"text", "Is that a pawsnip from my marked plot? Still warm from the sun, too."}},
      {{"speaker", "nana"},
       {"text", "The pups will have a proper breakfast tomorrow. Thank you, sweet pea. Your grandpaw would be proud."}},
  });
}

}  // namespace Meetings

std::string GameController::_gift_reaction_line(const std::string& reaction) {
  return Meetings::gift_reaction_line(reaction);
}

// Finds the villager's id from whichever node was hit: a sprite, a sleep marker, or any other node
// that carries the id as metadata. Without an id nothing happens.
void GameController::_interact_npc(Node* npc) {
  if (!npc) return;
  std::string id;
  if (const auto* sprite = dynamic_cast<const VillagerSprite*>(npc)) id = sprite->villager_id();
  else if (const auto* marker = dynamic_cast<const SleepFx*>(npc)) id = marker->villager_id;
  else id = json::as_text(npc->get_meta("villager_id"));
  if (!id.empty()) _meet_villager(id);
}

// Runs the numbered steps in order and returns at the first that applies, so their order is the
// priority. The rules change the record in place through the reference below, and later steps see
// those changes. Steps 3, 4 and 6 fall through when their rule gives nothing, while steps 1 and 2
// end the meeting even on a refusal.
void GameController::_meet_villager(const std::string& id) {
  if (!_game || !_world) return;
  Json& record = _game->data;
  const ContentDb& content = *_content;

  // 1. A resident dog.
  if (id.starts_with("resident_")) {
    // The id stands in for the name until a dog with this id and a non-empty name is found.
    std::string name = id;
    for (const Json& dog : json::get_arr(json::get_obj(record, "residents"), "dogs"))
      if (json::get_str(dog, "id") == id && !json::get_str(dog, "name").empty()) name = json::get_str(dog, "name");
    const ActionResult r = Residents::pet_resident(record, id);
    if (!r.ok()) {
      if (_hud) _hud->set_dialogue("Already had today's ear-scratch. Still following you with their eyes.", upper(name));
      _deny_feedback();
    } else {
      if (_hud) _hud->set_dialogue("A warm nose, a wag, and one point of trust.", upper(name));
      _answer_verb("pet");
      _save("autosave");
    }
    _update_hud();
    return;
  }

  // 2. A schedule actor, ambient or not.
  for (const Json& actor : json::get_arr(content.section("npcs"), "scheduleActors")) {
    if (json::get_str(actor, "id") != id) continue;
    const ActionResult r = Npcs::pet_scheduled_actor(record, content, id);
    // The line is read whether or not the petting counted, so a refusal can still show its own
    // text; only a success is saved.
    const std::string line = json::as_text(r.get("line"));
    if (!line.empty() && _hud) _hud->set_dialogue(line, upper(json::get_str(actor, "name", id)));
    if (r.ok()) {
      _answer_verb("pet");
      _save("autosave");
    } else {
      _deny_feedback();
    }
    _update_hud();
    return;
  }

  // 3. A find carried home to the one who asked.
  const Json carried = Scents::carrying_for(record, content, id);
  if (carried.is_object() && !carried.empty()) {
    Npcs::talk(record, content, id);
    ActionResult r = Scents::return_to(*_game, content, id);
    if (r.ok()) {
      _record_agent_economy_events(r.events(), "scent_return");
      // One event supplies the speaker, the spoken line and the reward text. If there is none, the
      // speaker falls back to the villager's id.
      const Json& first = r.events().empty() ? json::empty_object() : r.events()[0];
      const Json beat = {{"speaker", json::get_str(first, "requester", id)}, {"text", json::get_str(first, "line")}};
      _start_dialogue_sequence(Json::array({beat}), "", Meetings::reward_line(content, first));
      _answer_verb("talk");
      _after_state_change();
      _present_xp_events(r.events());
      _present_levelups(r.get("levelups"));
      return;
    }
  }

  // Refreshed here because steps 4 and 7 split on it: with something held, no scent case is
  // offered and step 7 always ends the meeting, so the shop and the chat are reached only with
  // nothing in paw.
  _sync_held_item();
  const bool holding = _held_item.is_object() && !_held_item.empty();

  // 4. A scent case on offer, never on a festival day or with something in paw.
  if (!holding && Meetings::scent_offers_allowed(record, content)) {
    const Json offer = Scents::offer_for(record, content, id);
    if (offer.is_object() && !offer.empty()) {
      // Judged by resolved cases, not opened ones, and read before open_case changes the record.
      // The tutorial beat is therefore added as long as no case has been resolved.
      const bool first_case = json::get_arr(json::get_obj(record, "scents"), "resolved").empty();
      if (Scents::open_case(record, content, json::get_str(offer, "id")).ok()) {
        Npcs::talk(record, content, id);
        const std::string speaker = json::get_str(offer, "requester", id);
        Json beats = Json::array({{{"speaker", speaker}, {"text", json::get_str(offer, "open")}}});
        if (first_case)
          beats.push_back({{"speaker", speaker}, {"text", Meetings::scent_tutorial(content, offer, _touch_ui_enabled)}});
        _start_dialogue_sequence(beats);
        _answer_verb("talk");
        _after_state_change();
        return;
      }
    }
  }

  // 5. Salty keeps grandpaw's rod for the first visit.
  Json& flags = json::ensure_obj(record, "flags");
  // Sits before the gift step, so a hero who walks up holding something gets the rod first and
  // gives nothing away on that talk.
  if (id == "salty" && !json::truthy(json::at(flags, "salty_rod"))) {
    const Json& gift = json::get_obj(content.vendor("salty"), "firstVisitGift");
    bool in_bag = false;
    if (!json::get_str(gift, "item").empty())
      in_bag = _game->grant_item_or_queue({{"id", json::get_str(gift, "item")}, {"qty", json::whole_or(json::at(gift, "qty"), 1)}});
    // Set whichever way the grant went, so a rod that was queued rather than bagged is not handed
    // out again on the next talk.
    flags["salty_rod"] = true;
    _answer_verb("talk");
    if (_hud) _hud->set_dialogue(json::get_str(special(content, "saltyRod"), in_bag ? "delivered" : "queued"), "SALTY");
    _save("autosave");
    _update_hud();
    return;
  }

  // 6. Nana's breakfast, wherever she is met.
  if (id == "nana") {
    const Json delivered = Progression::deliver_nana_breakfast(record);
    // An empty result means there was no breakfast to deliver, and nana goes on to the gift, shop
    // and chat steps like anyone else.
    if (delivered.is_object() && !delivered.empty()) {
      Npcs::talk(record, content, "nana");
      _answer_verb("talk");
      _save("autosave");
      _start_dialogue_sequence(Meetings::breakfast_beats());
      _update_hud();
      return;
    }
  }

  const std::string name = Meetings::villager_name(content, id);

  // 7. A gift of what is held.
  if (holding) {
    // A copy from before the gift, since _settle_consumed_selection needs to know which stack was
    // held when it was given.
    const Json stack = _held_item;
    const ActionResult r = Npcs::gift(*_game, id, stack);
    if (!r.ok()) {
      _set_status(Meetings::gift_refusal_line(name, r.error()));
      _deny_feedback();
      return;
    }
    const Json& first = r.events().empty() ? json::empty_object() : r.events()[0];
    if (_hud) _hud->set_dialogue(_gift_reaction_line(json::get_str(first, "reaction")), upper(name));
    _settle_consumed_selection(stack);
    _answer_verb("gift");
    _after_state_change();
    return;
  }

  // 8. A shopkeeper sells from the second talk of the day, at home only.
  const bool talked = json::truthy(json::at(json::get_obj(record, "talked_today"), id));
  const std::string home = Meetings::vendor_home_map(id);
  // Biscuit, for example, sells only on the map "store" and only once talked_today holds his id;
  // met elsewhere, or for the first time that day, he chats instead.
  if (talked && !home.empty() && home == _world->map_id()) {
    const Json& vendor = content.vendor(id);
    if (vendor.is_object() && !vendor.empty()) {
      _open_shop(id);
      return;
    }
  }

  // 9. A chat. The missed-you memory is judged by the last talk before this one.
  const Json before = Dialogue::last_talk_stamp(record, id);
  // Both talked and before were read above this call and are handed to pick_line, so the line is
  // chosen from the day as it stood before this talk was recorded.
  const bool recorded = Npcs::talk(record, content, id).ok();
  const Json line = Dialogue::pick_line(*_game, id, !talked, &before);
  std::string text = json::get_str(line, "text");
  if (text.empty()) text = "Good to see you.";
  if (_hud) _hud->set_dialogue(text, upper(name));
  // The line is shown even when the talk was not recorded, but only a recorded one earns the
  // answer and a save.
  if (recorded) {
    _answer_verb("talk");
    _save("autosave");
  } else {
    _deny_feedback();
  }
  _update_hud();
}

}  // namespace loamridge
