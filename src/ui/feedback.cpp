/*
 * Turns verb ids into a sound, a haptic tick and a table row, and animates experience floats and
 * the level-up sparkle. load_verbs merges the JSON file with the built-in table once, at
 * construction, and answer reads the merged rows. Until configure hands over the collaborators,
 * nothing sounds and nothing is drawn. Experience gains enter a short queue that process ages in
 * milliseconds and draw paints. A level-up goes to the HUD first; the sparkle starts when the HUD
 * signals that its banner has begun.
 */
#include "ui/feedback.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include "platform/canvas.hpp"
#include "ui/audio_manager.hpp"
#include "ui/hud.hpp"
#include "ui/palette.hpp"

namespace loamridge {

namespace {

// One verb's local presentation. load_verbs writes sfx, visual and jitter over whatever the file
// row says, so a change to those three belongs here and not in the JSON.
struct BuiltInVerb {
  std::string_view id;
  std::string_view sfx;
  std::string_view visual;
  double jitter;
  bool fixed_voice;  // the pet's woof keeps its own gain and pitch
  bool haptic;
};

constexpr BuiltInVerb BUILT_IN_VERBS[] = {
    {"harvest", "scoop", "swing", Feel::PITCH_JITTER_RARE, false, true},
    {"chop", "crack", "swing", Feel::PITCH_JITTER_RARE, false, true},
    {"mine", "crack", "swing", Feel::PITCH_JITTER_RARE, false, true},
    {"forage", "scoop", "status", Feel::PITCH_JITTER_RARE, false, true},
    {"ship", "coin", "status", Feel::PITCH_JITTER_RARE, false, true},
    {"sell", "coin", "shop", Feel::PITCH_JITTER_RARE, false, true},
    {"buy", "coin", "shop", Feel::PITCH_JITTER_RARE, false, true},
    {"eat", "blip", "status", Feel::PITCH_JITTER_RARE, false, true},
    {"pet", "woof", "dialogue", Feel::VOICE_JITTER, true, true},
    {"gift", "blip", "dialogue", Feel::VOICE_JITTER, false, true},
    {"talk", "blip", "dialogue", Feel::VOICE_JITTER, false, true},
    {"dig-scent", "till", "swing", Feel::PITCH_JITTER_RARE, false, true},
    {"footsteps", "step", "walk", Feel::PITCH_JITTER_FREQUENT, false, false},
};

constexpr double FLOAT_BOX_WIDTH = 152.0;
constexpr int FLOAT_TEXT_SIZE = 12;  // not scaled by large text

std::optional<std::string> read_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool has_channel(const Json& row, std::string_view channel) {
  for (const Json& c : json::get_arr(row, "channels")) {
    if (c.is_string() && c.get<std::string>() == channel) return true;
  }
  return false;
}

}  // namespace

Feedback::Feedback(const std::filesystem::path& verbs_file) : Node(std::string(NAME)) { load_verbs(verbs_file); }

// Resets the results first, so a file that fails to open or parse leaves schema -1 and zero file
// rows.
void Feedback::load_verbs(const std::filesystem::path& file) {
  _verbs = Json::object();
  _schema = -1;
  _file_rows = 0;
  Json index = Json::object();
  if (const auto text = read_text(file)) {
    const auto parsed = json::parse(*text);
    if (parsed && parsed->is_object()) {
      _schema = json::whole_or(json::at(*parsed, "schema"), -1);
      const Json& rows = json::at(*parsed, "verbs");
      if (rows.is_array()) {
        _file_rows = rows.size();
        for (const Json& row : rows) {
          // Rows are keyed by id; when two share one, the later replaces the earlier.
          if (row.is_object()) index[json::as_text(json::at(row, "id"))] = row;
        }
      }
    }
  }
  for (const BuiltInVerb& verb : BUILT_IN_VERBS) {
    const std::string id(verb.id);
    const bool shared = index.contains(id);
    // A built-in verb that the file does not list is dropped, so answer returns an empty object
    // for it; footsteps alone is built without a file row. File ids with no built-in entry are not
    // copied either.
    if (!shared && verb.id != "footsteps") continue;
    Json row = shared ? index[id] : Json::object();
    // Keeps the file's own sfx and channels under shared_ keys before the lines below overwrite
    // them; done later, these would hold the built-in values.
    row["shared"] = shared;
    row["shared_sfx"] = shared && row.contains("sfx") ? row["sfx"] : Json("");
    row["shared_channels"] = shared && row.contains("channels") ? row["channels"] : Json::array();
    row["sfx"] = verb.sfx;
    row["visual"] = verb.visual;
    row["jitter"] = verb.jitter;
    if (verb.fixed_voice) {
      row["gain"] = Feel::WOOF_GAIN;
      row["pitch"] = Feel::WOOF_PITCH;
    } else {
      if (!row.contains("gain")) row["gain"] = 1.0;
      if (!row.contains("pitch")) row["pitch"] = 1.0;
    }
    row["channels"] = verb.haptic ? Json::array({"sfx", "visual", "haptic"}) : Json::array({"sfx", "visual"});
    if (verb.id == "footsteps") {
      row["id"] = "footsteps";
      row["family"] = "plumbing";
      row["trigger"] = "movement";
      row["anim"] = "walk";
    }
    _verbs[id] = std::move(row);
  }
}

void Feedback::configure(SfxPlayer* audio, HapticTarget* haptic, Hud* hud, Node* player, const ContentDb* content) {
  _audio = audio;
  _haptic = haptic;
  _hud = hud;
  _player = player;
  // draw checks this weak pointer before it touches _player, so the hero's node may be destroyed
  // without a new configure call.
  _player_life = player ? player->lifetime() : std::weak_ptr<void>();
  _content = content;
  set_z_index(DEPTH);
  // Drops the previous HUD's connection first; with a null HUD the feedback then stays
  // disconnected.
  _banner_connection = ScopedConnection();
  if (_hud) _banner_connection = _hud->levelup_banner_started.connect([this](const Feel::LevelupBanner&) { on_banner_started(); });
}

Json Feedback::answer(std::string_view verb_id) {
  const Json& row = json::at(_verbs, verb_id);
  if (!row.is_object()) return Json::object();
  if (_audio) {
    _audio->play_sfx(json::get_str(row, "sfx"), json::get_num(row, "gain", 1.0), json::get_num(row, "pitch", 1.0),
                     json::get_num(row, "jitter", 0.0));
  }
  if (_haptic && has_channel(row, "haptic")) _haptic->pulse_success();
  return row;
}

void Feedback::deny() {
  if (_audio) _audio->play_sfx("error", Feel::UI_GAIN, 1.0, 0.0);
  if (_haptic) _haptic->pulse_deny();
}

void Feedback::present_skill_xp(std::string_view skill, std::int64_t amount) {
  if (amount <= 0 || skill.empty()) return;
  // A gain for a skill whose float is at most 1000 ms old adds to that float and restarts its
  // clock: +5 and then +7 after 400 ms shows +12 for a fresh 1500 ms. Otherwise a new float is
  // added, and the oldest goes if two are already up.
  for (XpFloat& f : _floats) {
    if (f.skill == skill && f.elapsed_ms <= Feel::XP_COALESCE_MS) {
      f.amount += amount;
      f.elapsed_ms = 0.0;
      return;
    }
  }
  while (_floats.size() >= static_cast<std::size_t>(Feel::XP_FLOAT_MAX)) _floats.pop_front();
  _floats.push_back({std::string(skill), amount, 0.0});
}

void Feedback::present_levelups(const Json& raw_levelups) {
  if (!raw_levelups.is_array()) return;
  for (const Json& record : raw_levelups) present_levelup(record);
}

void Feedback::present_levelup(const Json& levelup) {
  // Without a HUD or content there is no banner, and so no sound or sparkle either, since both
  // wait for the HUD's signal.
  if (!levelup.is_object() || !_hud || !_content) return;
  _hud->queue_levelup_banner(Feel::levelup_banner(*_content, levelup));
}

void Feedback::on_banner_started() {
  if (_audio) _audio->play_sfx("levelup", 1.0, 1.0, 0.0);
  _sparkle_ms = 0.0;
}

void Feedback::clear_skill_presentation() {
  _floats.clear();
  _sparkle_ms.reset();
}

double Feedback::float_opacity(double elapsed_ms) {
  // The fade covers the last 38 % of 1500 ms. At 930 ms p is 0.62 and opacity 1; at 1215 ms p is
  // 0.81, giving 1 - 0.19 / 0.38 = 0.5.
  const double p = std::clamp(elapsed_ms / Feel::XP_FLOAT_MS, 0.0, 1.0);
  return std::clamp(1.0 - (p - 0.62) / 0.38, 0.0, 1.0);
}

void Feedback::process(double dt) {
  const double ms = dt * 1000.0;
  for (XpFloat& f : _floats) f.elapsed_ms += ms;
  std::erase_if(_floats, [](const XpFloat& f) { return f.elapsed_ms >= Feel::XP_FLOAT_MS; });
  if (_sparkle_ms) {
    *_sparkle_ms += ms;
    if (*_sparkle_ms >= Feel::LEVELUP_SPARKLE_MS) _sparkle_ms.reset();
  }
}

void Feedback::draw(Canvas& canvas) {
  if (!_player || _player_life.expired()) return;
  const Vec2 hero = _player->global_position() - global_position();
  for (std::size_t i = 0; i < _floats.size(); ++i) {
    const XpFloat& f = _floats[i];
    const double p = std::clamp(f.elapsed_ms / Feel::XP_FLOAT_MS, 0.0, 1.0);
    const auto alpha = static_cast<float>(float_opacity(f.elapsed_ms));
    TextStyle style;
    style.size = FLOAT_TEXT_SIZE;
    style.color = Palette::PAPER.with_alpha(alpha);
    style.outline_size = 4;
    style.outline_color = Palette::INK.with_alpha(alpha);
    style.align = HAlign::center;
    style.width = FLOAT_BOX_WIDTH;
    // The first float starts 48 px above the hero and the second 62 px; both climb another 14 px
    // over their life.
    const double rise = 48 + Feel::XP_FLOAT_RISE_PX * static_cast<double>(i) + Feel::XP_FLOAT_RISE_PX * p;
    canvas.draw_text({hero.x - FLOAT_BOX_WIDTH / 2, hero.y - rise}, Feel::xp_float_text(f.skill, f.amount), style);
  }
  if (!sparkle_active()) return;
  const double p = std::clamp(*_sparkle_ms / Feel::LEVELUP_SPARKLE_MS, 0.0, 1.0);
  // Half a sine wave: invisible at the start, full at 310 ms and gone again at 620 ms.
  const auto alpha = static_cast<float>(std::sin(std::numbers::pi * p));
  const Vec2 center = hero + Vec2{0, -20};
  const double r = 16 + 8 * p;
  for (int k = 0; k < 8; ++k) {
    const double angle = 2 * std::numbers::pi * k / 8 + 0.45 * p;
    // The factor 0.72 flattens the ring into an ellipse, while the radius grows from 16 to 24 px.
    const Vec2 at = center + Vec2{std::cos(angle) * r, std::sin(angle) * 0.72 * r};
    const bool even = k % 2 == 0;
    const double reach = even ? 2.0 : 1.5;
    const Color color = (even ? Palette::GOLD : Palette::PAPER).with_alpha(alpha);
    canvas.draw_line(at - Vec2{reach, 0}, at + Vec2{reach, 0}, color, 1.0);
    canvas.draw_line(at - Vec2{0, reach}, at + Vec2{0, reach}, color, 1.0);
  }
}

}  // namespace loamridge
