/*
 * Runs the end of a day, from the bed's question through a timed curtain to the morning summary.
 * _sleep starts a Transition and puts up the curtain; _step_sleep then advances both each frame,
 * and the Transition calls _perform_overnight once, while the window is fully covered. The
 * controller keeps the collapse reason from the start until that call, and the hero stays locked
 * until the curtain has faded out. The summary text is built by free functions from the JSON the
 * night returns.
 */
#include "game/sleep_flow.hpp"

#include <algorithm>
#include <array>

#include "game/game_controller.hpp"
#include "platform/canvas.hpp"
#include "platform/input.hpp"
#include "platform/system.hpp"
#include "record/text_format.hpp"
#include "sim/dialogue.hpp"
#include "sim/overnight.hpp"
#include "sim/rules.hpp"
#include "ui/audio_manager.hpp"
#include "ui/feel.hpp"
#include "world/world.hpp"

namespace loamridge {

namespace {

// Indexed by a tool's tier; morning_status clamps to 0..3, so a longer table needs that bound
// raised too.
constexpr std::array<std::string_view, 4> TIER_NAMES = {"Basic", "Copper", "Gold", "Moonsteel"};
constexpr double ZZZ_BOX_W = 112;
constexpr double ZZZ_BOX_H = 48;
constexpr int ZZZ_FONT_SIZE = 24;
constexpr Color ZZZ_COLOR{0xf6 / 255.0f, 0xec / 255.0f, 0xd4 / 255.0f, 1.0f};

// Only 1 is singular, so a count of zero reads "0 missed crops".
std::string plural(std::int64_t n) { return n == 1 ? "" : "s"; }

std::string underscores_as_blanks(std::string text) {
  std::replace(text.begin(), text.end(), '_', ' ');
  return text;
}

}  // namespace

namespace SleepFlow {

std::string sentence_case(std::string_view text) {
  std::string out(text);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

// The first collapse_penalty event decides, even when its reason is unknown; later ones are not
// looked at.
std::string banner_prefix(const Json& morning) {
  for (const Json& e : json::get_arr(morning, "events")) {
    if (json::get_str(e, "type") != "collapse_penalty") continue;
    const std::string reason = json::get_str(e, "reason");
    if (reason == "2am") return "system_collapse_clock";
    if (reason == "energy") return "system_collapse_energy";
    if (reason == "faint") return "system_collapse_faint";
    return "system_morning";
  }
  return "system_morning";
}

// Some events add their sentence at once, in event order. Dead crops, upgraded tools and eggs are
// gathered during the loop and told after it, so three crop_died events give one "The season took
// 3 field crops." Unknown event types add nothing.
std::string morning_status(const Json& morning, const std::string& banner) {
  const std::string first = sentence_case(banner.empty() ? "Woofmornin." : banner);
  // Gold as the record holds it: a purse may pass what an int holds.
  std::string details = printf_text("%s %d · shipping +%lldg", capitalize_words(json::get_str(morning, "season")).c_str(),
                                    static_cast<int>(json::get_int(morning, "day")),
                                    static_cast<long long>(json::get_int(json::get_obj(morning, "payout"), "total")));
  auto add = [&details](const std::string& part) { details += " " + part; };
  int died = 0;
  std::int64_t eggs = 0;
  std::vector<std::string> tools;
  for (const Json& e : json::get_arr(morning, "events")) {
    const std::string type = json::get_str(e, "type");
    if (type == "collapse_penalty") {
      // A collapse that cost no gold gets no sentence here; the banner alone tells of it.
      if (const std::int64_t lost = json::get_int(e, "gold_lost"); lost > 0)
        add(printf_text("Late-night rescue cost %lldg.", static_cast<long long>(lost)));
    } else if (type == "crow") {
      add("A crow took a crop.");
    } else if (type == "pup_help") {
      const std::string helper = json::get_str(e, "helper");
      if (helper == "garden") {
        const std::int64_t n = json::get_int(e, "watered");
        add(printf_text("Garden pup watered %d missed crop%s.", static_cast<int>(n), plural(n).c_str()));
      } else if (helper == "creek") {
        add(printf_text("Creek pup filled the can (%d).", static_cast<int>(json::get_int(e, "charges"))));
      } else if (helper == "quarry") {
        add("Quarry pup found copper ore.");
      } else if (helper == "hearth") {
        add(printf_text("Hearth pup restored %d energy.", static_cast<int>(json::get_int(e, "energy"))));
      }
    } else if (type == "crop_died") {
      ++died;
    } else if (type == "tool_upgraded") {
      // The clamp comes before the cast to an unsigned index, so a tier of -1 reads as Basic and 7
      // as Moonsteel rather than running off the table.
      const std::size_t tier = static_cast<std::size_t>(std::clamp<std::int64_t>(json::get_int(e, "tier"), 0, 3));
      tools.push_back(std::string(TIER_NAMES[tier]) + " " + underscores_as_blanks(json::get_str(e, "tool")));
    } else if (type == "hens_laid") {
      eggs += json::get_int(e, "laid");
    }
  }
  if (died > 0) add(printf_text("The season took %d field crop%s.", died, plural(died).c_str()));
  for (const std::string& tool : tools) add(tool + " is back from Anvil.");
  if (eggs > 0) add(printf_text("Coop report: %d egg%s in the nest.", static_cast<int>(eggs), plural(eggs).c_str()));
  return first + "\n" + details;
}

// With reduced motion the curtain is opaque from the start instead of fading in. A caller must
// heed a false result before touching its own state, as the running transition still relies on it.
bool Transition::start(bool reduced_motion) {
  if (running()) return false;
  _reduced = reduced_motion;
  _phase = Phase::fading_in;
  _elapsed = 0.0;
  _opacity = _reduced ? 1.0 : 0.0;
  return true;
}

bool Transition::step(double dt, bool suspended, const std::function<void()>& night) {
  if (!running() || suspended) return false;
  const double fade = Feel::SLEEP_FADE_MS / 1000.0;
  const double hold = Feel::SLEEP_HOLD_MS / 1000.0;
  // A negative frame time counts as zero, so the curtain never runs backwards.
  double left = std::max(0.0, dt);
  // Loops so that one long frame can pass through several phases. Given a 0.5 s fade with 0.4 s
  // elapsed, a 0.2 s frame ends the fade and leaves 0.1 s for the hold. Even a frame of many
  // seconds stops after the night, with the opacity still 1.
  for (;;) {
    switch (_phase) {
      case Phase::idle:
        return false;
      case Phase::fading_in:
        // A frame wait uses up its frame: the hold starts counting on the next one.
        if (_reduced) {
          _phase = Phase::holding;
          return false;
        }
        _elapsed += left;
        if (_elapsed < fade) {
          _opacity = _elapsed / fade;
          return false;
        }
        left = _elapsed - fade;
        _elapsed = 0.0;
        _opacity = 1.0;
        _phase = Phase::holding;
        break;
      case Phase::holding:
        _elapsed += left;
        if (_elapsed < hold) return false;
        // Clearing this drops whatever ran past the hold, so the fade out begins at zero on the
        // next step.
        _elapsed = 0.0;
        _phase = Phase::night;
        break;
      case Phase::night:
        // The phase changes only after the callback returns. While the night runs, running() is
        // therefore still true and start() refuses a second sleep.
        if (night) night();
        _phase = Phase::fading_out;
        return false;
      case Phase::fading_out:
        // With reduced motion the curtain vanishes on the first step after the night.
        if (!_reduced) {
          _elapsed += left;
          if (_elapsed < fade) {
            _opacity = 1.0 - _elapsed / fade;
            return false;
          }
        }
        _phase = Phase::idle;
        _elapsed = 0.0;
        _opacity = 0.0;
        return true;
    }
  }
}

}  // namespace SleepFlow

// "z z z" centred on the window, fading with its curtain.
class SleepLabel : public Node {
 public:
  SleepLabel() : Node("SleepZzz") {}
  double opacity = 0.0;

 protected:
  void draw(Canvas& canvas) override {
    // Outside a tree there is no viewport to ask, so the canvas size stands in.
    const Vec2 size = tree() ? tree()->viewport_size() : canvas.size();
    TextStyle style;
    style.size = ZZZ_FONT_SIZE;
    style.color = ZZZ_COLOR;
    style.color.a = static_cast<float>(opacity);
    style.align = HAlign::center;
    style.width = ZZZ_BOX_W;
    const FontMetrics m = canvas.font_metrics(style.font, style.size);
    // On a 1280 by 720 window the box starts at (584, 336). Text is placed by its baseline, so
    // with an ascent of 22 and a descent of 6 it lands at 336 + (48 + 22 - 6) / 2 = 368.
    const Vec2 box{(size.x - ZZZ_BOX_W) / 2.0, (size.y - ZZZ_BOX_H) / 2.0};
    const double baseline = box.y + (ZZZ_BOX_H + m.ascent - m.descent) / 2.0;
    canvas.draw_text({box.x, baseline}, Feel::SLEEP_ZZZ_TEXT, style);
  }
};

// The curtain owns the label as a child node; _label is only a view of it, set here so that
// set_opacity can use it without a test.
SleepCurtain::SleepCurtain() : Node("SleepFade") { _label = add_child(std::make_unique<SleepLabel>()); }

void SleepCurtain::set_opacity(double value) {
  _opacity = value;
  _label->opacity = value;
}

// Key events pass through; every other type is marked handled.
void SleepCurtain::input(InputEvent& event) {
  if (event.type != InputEventType::key) event.set_handled();
}

void SleepCurtain::draw(Canvas& canvas) {
  const Vec2 size = tree() ? tree()->viewport_size() : canvas.size();
  Color night = Feel::SLEEP_NIGHT_COLOR;
  night.a = static_cast<float>(_opacity);
  canvas.draw_rect(Rect2({0, 0}, size), night);
}

// The first call only asks and the second one sleeps. _sleep clears the flag, so the next night
// asks again.
void GameController::_confirm_sleep() {
  if (!_pending_sleep) {
    _pending_sleep = true;
    _set_status(_sleep_prompt());
    return;
  }
  _sleep("");
}

std::string GameController::_sleep_prompt() const {
  std::string question = Dialogue::system_line(*_game, "system_sleep");
  if (question.empty()) question = "Sleep to save and start tomorrow?";
  return SleepFlow::sentence_case(question) + " " +
         _platform_copy("tap TALK again to confirm.", "press x again to confirm.");
}

void GameController::_sleep(const std::string& collapse) {
  if (!_game) return;
  // This comes before any change below: a collapse arriving while a sleep runs must not replace
  // the stored reason or put up a second curtain.
  if (!_sleep_flow.start(json::truthy(Rules::lookup(_game->data, {"settings", "reduced_motion"})))) return;
  _sleep_collapse = collapse;
  _pending_sleep = false;
  if (_hero) _hero->body.input_locked = true;
  _hide_mobile_controls();
  Node* parent = _interface ? static_cast<Node*>(_interface) : static_cast<Node*>(this);
  _sleep_curtain = parent->add_child(std::make_unique<SleepCurtain>());
  _sleep_curtain->set_z_index(1 << 20);  // above every screen
  _sleep_curtain->set_opacity(_sleep_flow.opacity());
  // The raw pointer can outlive the node, so this handle tells whether it may still be used. Go
  // through _live_sleep_curtain rather than reading _sleep_curtain directly.
  _sleep_curtain_life = _sleep_curtain->lifetime();
}

SleepCurtain* GameController::_live_sleep_curtain() const {
  return _sleep_curtain && !_sleep_curtain_life.expired() ? _sleep_curtain : nullptr;
}

void GameController::_step_sleep(double delta, bool suspended) {
  if (!_sleep_flow.running()) return;
  const bool ended = _sleep_flow.step(delta, suspended, [this] { _perform_overnight(_sleep_collapse); });
  // Looked up after the step, because the night runs inside it and may have destroyed the curtain.
  SleepCurtain* curtain = _live_sleep_curtain();
  if (curtain) curtain->set_opacity(_sleep_flow.opacity());
  if (!ended) return;
  // A curtain someone else took out of the tree is theirs to free.
  if (curtain && curtain->is_inside_tree()) curtain->queue_free();
  // Pointer and handle are dropped together, also when the curtain was already gone, and the hero
  // is unlocked either way.
  _sleep_curtain = nullptr;
  _sleep_curtain_life.reset();
  if (_hero) _hero->body.input_locked = false;
  _show_mobile_controls_if_enabled();
}

Json GameController::_perform_overnight(const std::string& collapse) {
  // 1-3. The night itself, and the audit's view of it.
  _clock_accumulator = 0.0;
  const Json morning = Overnight::sleep(*_game, collapse);
  const Json& events = json::get_arr(morning, "events");
  _record_agent_economy_events(events, "overnight");
  // The payout is a sum beside the events, so it is wrapped as an event of its own for the audit.
  // A total of zero leaves no entry.
  if (const std::int64_t total = json::get_int(json::get_obj(morning, "payout"), "total"); total != 0)
    _record_agent_economy_events(Json::array({Json{{"type", "shipping_payout"}, {"gold", total}}}), "overnight");
  // 4. Tomorrow's festival eve.
  Dialogue::refresh_eve_flags(_game->data, *_content);
  // 5-10. Awake in the farmhouse at the bed.
  if (_world && _hero) {
    // The map must be loaded before its "bed" anchor is asked for, and the hero placed there
    // before the position is stored.
    _world->load_map("farmhouse");
    _hero->set_spawn(_world->anchor_position("bed"));
    _update_camera_limits();
    _store_position();
    _world->refresh_state();
  }
  _spawn_npcs();
  // 11-13.
  // The summary keeps every line, however narrow the window.
  const std::string summary =
      SleepFlow::morning_status(morning, Dialogue::system_line(*_game, SleepFlow::banner_prefix(morning)));
  _set_status(summary);
  if (_hud) _hud->set_status(summary, Hud::SUMMARY_KIND);
  if (_audio) _audio->play_sfx("woof");
  // Comes last, once the new day, the hero's place and the summary are all set.
  _after_state_change("sleep");
  return morning;
}

}  // namespace loamridge
