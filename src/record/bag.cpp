// The bag, the hotbar pins and the rewards waiting for room: the only way items move.
#include <algorithm>
#include <limits>

#include "record/game_state.hpp"
#include "record/text_format.hpp"

namespace loamridge {

namespace {

// A record that is not an object is replaced by an empty one. Adding the inventory key can move
// other values of the record, so take no reference into it before this call.
Json& inventory_of(Json& data) {
  if (!data.is_object()) data = Json::object();
  return json::ensure_arr(data, "inventory");
}

std::string quality_text(const Json& stack) {
  return json::has(stack, "quality") ? json::as_text(json::at(stack, "quality")) : std::string();
}

// Older saves wrote the source crop as "srcCrop"; counting and removal still honour it.
std::string source_crop_text(const Json& stack) {
  if (json::has(stack, "src_crop")) return json::as_text(json::at(stack, "src_crop"));
  if (json::has(stack, "srcCrop")) return json::as_text(json::at(stack, "srcCrop"));
  return {};
}

// A filter left unset accepts any value, while a set one must equal the stack's text exactly.
bool stack_matches(const Json& stack, std::string_view id, const std::optional<std::string>& quality,
                   const std::optional<std::string>& src_crop) {
  if (!stack.is_object() || json::as_text(json::at(stack, "id")) != id) return false;
  if (quality && quality_text(stack) != *quality) return false;
  if (src_crop && source_crop_text(stack) != *src_crop) return false;
  return true;
}

// A stack without a whole quantity counts as 0, whereas item_amount() reads a grant without one as
// a single item.
std::int64_t stack_qty(const Json& stack) { return json::whole_or(json::at(stack, "qty"), 0); }

// Removal order when no quality is asked: no quality, then normal, silver, gold. A quality
// text no play produces comes last, so a removal still takes everything it counted.
int quality_pass(const Json& stack) {
  if (!json::has(stack, "quality")) return 0;
  const Json& q = json::at(stack, "quality");
  if (q == "normal") return 1;
  if (q == "silver") return 2;
  if (q == "gold") return 3;
  return 4;
}

std::int64_t item_amount(const Json& item) { return json::whole_or(json::at(item, "qty"), 1); }

// Absent on both sides counts as equal; present on one side only does not.
bool same_optional_key(const Json& a, const Json& b, std::string_view key) {
  const bool in_a = json::has(a, key);
  const bool in_b = json::has(b, key);
  if (in_a != in_b) return false;
  return !in_a || json::at(a, key) == json::at(b, key);
}

}  // namespace

int GameState::slot_cap() const {
  return json::get_bool(json::get_obj(data, "upgrades"), "backpack") ? BACKPACK_SLOTS : BASE_SLOTS;
}

// Two items share a stack exactly when these keys are equal. Jam of gold quality made from plum
// gives "jam|gold|plum", and plain wood gives "wood||".
std::string GameState::stack_key(const Json& item) {
  const auto part = [&](std::string_view key) {
    return json::has(item, key) ? json::as_text(json::at(item, key)) : std::string();
  };
  return part("id") + "|" + part("quality") + "|" + part("src_crop");
}

bool GameState::stack_qty_allowed(std::int64_t qty) const { return qty >= 1 && qty <= ceilings().item_quantity; }

// All or nothing: the whole amount goes in, or the bag's stacks stay as they were. When a stack
// with the same key exists, it alone decides; if the sum would pass the ceiling, the add fails
// instead of opening a second stack in a free slot.
bool GameState::add_item(const Json& item) {
  if (!item.is_object()) return false;
  const std::int64_t amount = item_amount(item);
  // An empty stack would make the record fail validation, and with it every later save.
  if (amount < 1) return false;
  Json& bag = inventory_of(data);
  const std::string key = stack_key(item);
  for (auto& stack : bag) {
    if (stack.is_object() && stack_key(stack) == key) {
      const std::int64_t qty = stack_qty(stack);
      // The room is compared by subtraction first, because qty + amount could itself overflow.
      if (amount > std::numeric_limits<std::int64_t>::max() - qty || !stack_qty_allowed(qty + amount)) return false;
      stack["qty"] = qty + amount;
      return true;
    }
  }
  // Only a new stack needs a free slot, so a full bag still takes more of what it already holds.
  if (static_cast<std::int64_t>(bag.size()) >= slot_cap() || !stack_qty_allowed(amount)) return false;
  Json stack = {{"id", json::as_text(json::at(item, "id"))}, {"qty", amount}};
  if (json::has(item, "quality")) stack["quality"] = item["quality"];
  if (json::has(item, "src_crop")) stack["src_crop"] = item["src_crop"];
  bag.push_back(std::move(stack));
  return true;
}

// True means the item is in the bag or nothing was owed. False means it did not reach the bag,
// which covers both an item now waiting in pending_rewards and an amount above the ceiling that
// was not queued.
bool GameState::grant_item_or_queue(const Json& item) {
  if (add_item(item)) return true;
  // Nothing is owed for an empty grant.
  if (!item.is_object() || item_amount(item) < 1) return true;
  if (!data.is_object()) data = Json::object();
  Json& pending = json::ensure_arr(data, "pending_rewards");
  const std::string key = stack_key(item);
  for (auto& entry : pending) {
    if (entry.is_object() && stack_key(entry) == key) {
      // What is owed past the ceiling could never be saved: the owed stack stays full.
      const std::int64_t qty = stack_qty(entry);
      const std::int64_t room = std::numeric_limits<std::int64_t>::max() - qty;
      // Capping the grant at the room below the 64-bit maximum keeps this sum from wrapping before
      // the ceiling is checked.
      const std::int64_t want = qty + std::min(item_amount(item), room);
      if (stack_qty_allowed(want)) entry["qty"] = want;
      return false;
    }
  }
  if (!stack_qty_allowed(item_amount(item))) return false;
  Json copy = item;
  // The quantity is written out because a grant without one means 1, but stack_qty() would later
  // read the queued entry as 0.
  copy["qty"] = item_amount(item);
  pending.push_back(std::move(copy));
  return false;
}

// Each entry is tried on its own through add_item(), so one that does not fit stays queued without
// blocking those behind it. The result lists what reached the bag, in queue order.
Json GameState::claim_pending_rewards() {
  Json delivered = Json::array();
  if (!data.is_object() || !json::at(data, "pending_rewards").is_array()) return delivered;
  inventory_of(data);  // before taking a reference into the record: adding a key may move it
  Json& pending = data["pending_rewards"];
  for (std::size_t i = 0; i < pending.size();) {
    if (add_item(pending[i])) {
      // Copied out before the erase destroys it. The index stays put afterwards, since the next
      // entry has moved into this place.
      delivered.push_back(pending[i]);
      pending.erase(i);
    } else {
      ++i;
    }
  }
  return delivered;
}

std::int64_t GameState::count_item(std::string_view id, std::optional<std::string> quality,
                                   std::optional<std::string> src_crop) const {
  std::int64_t total = 0;
  for (const auto& stack : json::get_arr(data, "inventory")) {
    if (stack_matches(stack, id, quality, src_crop)) total += stack_qty(stack);
  }
  return total;
}

bool GameState::has_item(std::string_view id, std::int64_t quantity, std::optional<std::string> quality,
                         std::optional<std::string> src_crop) const {
  return quantity > 0 && count_item(id, std::move(quality), std::move(src_crop)) >= quantity;
}

// Counting first makes the removal all or nothing: if too little matches, no stack is touched.
// With 2 plain and 3 silver held and 4 asked, pass 0 erases the plain stack and pass 2 takes 2
// silver, leaving 1.
bool GameState::remove_item(std::string_view id, std::int64_t quantity, std::optional<std::string> quality,
                            std::optional<std::string> src_crop) {
  if (quantity <= 0 || count_item(id, quality, src_crop) < quantity) return false;
  Json& bag = inventory_of(data);
  std::int64_t owed = quantity;
  // With a quality asked, a single pass numbered -1 skips the ordering check; otherwise passes 0
  // to 4 follow quality_pass(). A new rank there needs a higher last pass here.
  const int first_pass = quality ? -1 : 0;
  const int last_pass = quality ? -1 : 4;
  for (int pass = first_pass; pass <= last_pass && owed > 0; ++pass) {
    // Walking from the back means an erase shifts only stacks already visited in this pass.
    for (std::size_t i = bag.size(); i-- > 0 && owed > 0;) {
      Json& stack = bag[i];
      if (!stack_matches(stack, id, quality, src_crop)) continue;
      if (pass >= 0 && quality_pass(stack) != pass) continue;
      const std::int64_t held = stack_qty(stack);
      // A negative quantity would otherwise make take negative and increase what is owed.
      if (held <= 0) continue;
      const std::int64_t take = std::min(held, owed);
      owed -= take;
      if (held - take == 0) {
        bag.erase(i);
      } else {
        stack["qty"] = held - take;
      }
    }
  }
  return true;
}

std::string GameState::bag_full_message() const {
  return json::get_bool(json::get_obj(data, "upgrades"), "backpack")
             ? "Make room in the backpack first."
             : "Make room in the backpack \xe2\x80\x94 or see Biscuit about a bigger one.";
}

// A pin stores what the stack is, not its place or quantity, so it survives reordering and partial
// use. Anything without a text id gives null, the value of an empty slot.
Json GameState::favourite_ref(const Json& stack) {
  if (!stack.is_object() || !json::at(stack, "id").is_string()) return nullptr;
  Json ref = {{"id", stack["id"]}};
  if (json::has(stack, "quality")) ref["quality"] = stack["quality"];
  if (json::has(stack, "src_crop")) ref["src_crop"] = stack["src_crop"];
  return ref;
}

bool GameState::favourite_matches(const Json& ref, const Json& stack) {
  if (!ref.is_object() || !stack.is_object()) return false;
  if (json::as_text(json::at(ref, "id")) != json::as_text(json::at(stack, "id"))) return false;
  return same_optional_key(ref, stack, "quality") && same_optional_key(ref, stack, "src_crop");
}

// The result holds one entry per tool id, in the order of TOOL_ITEM_IDS, then one more. A tool
// missing from the bag leaves null in its place, so the later slots keep their positions.
Json GameState::default_favourites(const Json& bag) {
  Json out = Json::array();
  const Json& stacks = bag.is_array() ? bag : json::empty_array();
  const auto first_where = [&](auto&& pred) -> Json {
    for (const auto& stack : stacks) {
      if (stack.is_object() && pred(json::as_text(json::at(stack, "id")))) return favourite_ref(stack);
    }
    return nullptr;
  };
  for (const auto tool : TOOL_ITEM_IDS) out.push_back(first_where([&](const std::string& id) { return id == tool; }));
  // The last slot prefers the first seed stack and otherwise takes the first stack that is not a
  // tool.
  Json fifth = first_where([](const std::string& id) { return id.rfind("seed_", 0) == 0; });
  if (fifth.is_null()) {
    fifth = first_where([](const std::string& id) {
      return std::find(TOOL_ITEM_IDS.begin(), TOOL_ITEM_IDS.end(), id) == TOOL_ITEM_IDS.end();
    });
  }
  out.push_back(std::move(fifth));
  return out;
}

// Looks the pin up in the bag on each call, so the index holds only until the bag changes. An
// empty slot, a bad index or a pinned item no longer held gives -1.
int GameState::favourite_inventory_index(int favourite_index) const {
  const Json& favourites = json::get_arr(data, "favourites");
  if (favourite_index < 0 || favourite_index >= static_cast<int>(favourites.size())) return -1;
  const Json& ref = favourites[static_cast<std::size_t>(favourite_index)];
  const Json& bag = json::get_arr(data, "inventory");
  for (std::size_t i = 0; i < bag.size(); ++i) {
    if (favourite_matches(ref, bag[i])) return static_cast<int>(i);
  }
  return -1;
}

// The reference points into the bag itself, or to an empty object when nothing matches; do not
// keep it across a change to the bag.
const Json& GameState::favourite_item(int favourite_index) const {
  const int index = favourite_inventory_index(favourite_index);
  if (index < 0) return json::empty_object();
  return json::get_arr(data, "inventory")[static_cast<std::size_t>(index)];
}

// Pinning a stack to the slot that already holds it clears the slot. An inventory index outside
// the bag also clears it, as the null stack yields a null pin. False is returned only for a bad
// slot or a favourites list of the wrong size.
bool GameState::assign_favourite(int favourite_index, int inventory_index) {
  if (favourite_index < 0 || favourite_index >= FAVOURITE_SLOTS) return false;
  if (!json::at(data, "favourites").is_array() || data["favourites"].size() != static_cast<std::size_t>(FAVOURITE_SLOTS)) {
    return false;
  }
  Json& favourites = data["favourites"];
  const Json& bag = json::get_arr(data, "inventory");
  const Json& stack = (inventory_index >= 0 && inventory_index < static_cast<int>(bag.size()))
                          ? bag[static_cast<std::size_t>(inventory_index)]
                          : json::null_value();
  Json& slot = favourites[static_cast<std::size_t>(favourite_index)];
  if (favourite_matches(slot, stack)) {
    slot = nullptr;
    return true;
  }
  Json ref = favourite_ref(stack);
  if (!ref.is_null()) {
    // A stack is pinned in one slot at most, so pinning it here empties any other slot that held
    // it.
    for (std::size_t i = 0; i < favourites.size(); ++i) {
      if (static_cast<int>(i) != favourite_index && favourite_matches(favourites[i], stack)) favourites[i] = nullptr;
    }
  }
  slot = std::move(ref);
  return true;
}

}  // namespace loamridge
