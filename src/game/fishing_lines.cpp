/*
 * Turns a refusal code, the input mode or a caught fish into the sentence the player reads. The
 * functions touch no game state: callers pass in the codes and names and hand the returned string
 * to the status line.
 */
#include "game/fishing_lines.hpp"

#include <array>
#include <utility>

#include "record/text_format.hpp"

namespace loamridge::FishingLines {

std::string quiet_water_line(std::string_view code) {
  // A string_view need not end in a null, so its length goes along as the precision, which must be
  // an int.
  return printf_text("The water is quiet: %.*s.", static_cast<int>(code.size()), code.data());
}

std::string hooked_line(bool touch_mode) {
  return touch_mode ? "keep the fish inside the catch zone—hold USE to raise it."
                    : "keep the fish inside the catch zone—hold c/space to raise it.";
}

std::string catch_line(std::string_view fish_name, std::string_view quality, bool queued) {
  const std::string name(fish_name);
  // A queued catch leaves its quality unsaid; the line tells where the fish went instead.
  if (queued) return printf_text("Caught %s — the backpack is full, so it waits with your pending rewards.", name.c_str());
  return printf_text("Caught %s · %s quality!", name.c_str(), std::string(quality).c_str());
}

std::string coop_line(std::string_view code, std::string_view bag_full) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> LINES = {{
      {"no_eggs", "No eggs yet. Fed hens lay overnight."},
      {"no_hens", "An empty trough. The adoption pen could change that."},
      {"no_feed", "The hens want feed. Biscuit sells it."},
      {"already_fed", "Everyone has eaten today."},
      {"no_coop", "That needs a coop first."},
      {"coop_full", "The coop is at capacity. Four is a crowd already."},
      {"no_gold", "Not enough gold."},
  }};
  // Callers pass an empty code for success. A full bag is answered before the table because its
  // wording comes from the caller. A code in neither place, such as "unknown_action", gets the
  // last line.
  if (code.empty()) return std::string(COOP_CARED);
  if (code == "inventory_full") return std::string(bag_full);
  for (const auto& [c, line] : LINES)
    if (c == code) return std::string(line);
  return "The coop cannot do that right now.";
}

std::string bake_question(std::string_view crop_name) {
  return printf_text("Bake one %s into a Biscuit Snack? TALK again to confirm.", std::string(crop_name).c_str());
}

}  // namespace loamridge::FishingLines
