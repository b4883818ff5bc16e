/*
 * Counts the showings of each text in the saved flags and refuses a text once its count reaches
 * the cap.
 */
#include "game/status_lines.hpp"

namespace loamridge::HintCap {

bool claim(Json& flags, std::string_view text) {
  if (!flags.is_object()) flags = Json::object();
  Json& counts = json::ensure_obj(flags, SAVE_KEY);
  const std::string key(text);
  // A text with no count yet starts from 0.
  const std::int64_t count = json::whole_or(json::at(counts, key), 0);
  if (count >= LIFETIME_CAP) return false;
  counts[key] = count + 1;
  return true;
}

}  // namespace loamridge::HintCap
