/*
 * Words the status lines of a scent hunt and packs its story moments into JSON arrays of
 * speaker-and-text beats. Each function builds its answer from its arguments alone, with no shared
 * state, so calls may come in any order. Fields taken from the JSON go through one reader that
 * turns anything but a string into an empty text, so a partial record still gives well-formed
 * beats.
 */
#include "game/scent_lines.hpp"

#include "record/text_format.hpp"

namespace loamridge::ScentLines {
namespace {

// A missing or non-text field reads as an empty text.
std::string text_of(const Json& row, std::string_view key) {
  const Json& v = json::at(row, key);
  return v.is_string() ? v.get<std::string>() : std::string();
}

Json beat(std::string speaker, std::string text) { return Json{{"speaker", std::move(speaker)}, {"text", std::move(text)}}; }

}  // namespace

Json scent_found_beats(const Json& found) {
  return Json::array({beat("", text_of(found, "line")), beat("", text_of(found, "return_line"))});
}

Json scent_return_beats(const Json& event) {
  return Json::array({beat(text_of(event, "requester"), text_of(event, "line"))});
}

Json scent_open_beats(const Json& offer, std::string_view input_hint, bool show_tutorial, std::string_view tutorial) {
  const std::string speaker = text_of(offer, "requester");
  Json beats = Json::array({beat(speaker, text_of(offer, "open"))});
  if (show_tutorial) {
    std::string text(tutorial);
    // One pass per key, so a title holding "{input}" is not filled again.
    const std::string title = lower_text(text_of(offer, "title"));
    const std::string input = lower_text(input_hint);
    std::string out;
    // Both placeholders are 7 characters long, and a shorter tail simply fails the compare. With
    // the title "Lost Bell", "find {title}" copies five characters, adds "lost bell" and moves i
    // from 5 to 12, the end.
    for (std::size_t i = 0; i < text.size();) {
      if (text.compare(i, 7, "{title}") == 0) {
        out += title;
        i += 7;
      } else if (text.compare(i, 7, "{input}") == 0) {
        out += input;
        i += 7;
      } else {
        out += text[i++];
      }
    }
    beats.push_back(beat(speaker, std::move(out)));
  }
  return beats;
}

std::string scent_empty_line(std::string_view weather) {
  if (weather == "rain")
    return "rain's washed the loose smells flat. nothing to follow yet — ask around when the clouds let up.";
  return "nothing to follow yet — someone in town may have lost something. ask around.";
}

// Being able to dig wins over any intensity. Exactly 0.5 already reads as strong, while exactly
// 0.2 is still barely a trace.
std::string scent_proximity_line(bool can_dig, double intensity, bool touch_mode) {
  if (can_dig)
    return touch_mode ? "right under your paws. tap USE to dig." : "right under your paws. press c/space to dig.";
  if (intensity >= 0.5) return "strong. very close.";
  if (intensity > 0.2) return "faint, but there. keep going.";
  return "barely a trace. far off.";
}

std::string dig_status_line(const Json& event) {
  // Any other type answers with the event's own return_line.
  const std::string type = text_of(event, "type");
  if (type == "scent_decoy") return "false trail — the real scent is still out there.";
  if (type == "scent_stage") {
    const std::string text = text_of(event, "case_text");
    return printf_text("new trail · %s.", text.empty() ? "keep following it" : text.c_str());
  }
  return text_of(event, "return_line");
}

}  // namespace loamridge::ScentLines
