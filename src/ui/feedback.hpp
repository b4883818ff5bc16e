// Action feedback: the sound and haptic tick of each verb, the refusal, skill-experience
// floats and the level-up sparkle over the hero, and level-ups handed to the HUD as banners.
// It sits on the world's canvas beside the hero, so it moves with the camera.
#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json.hpp"
#include "platform/node.hpp"
#include "platform/signal.hpp"
#include "record/content_db.hpp"
#include "ui/feel.hpp"

namespace loamridge {

class SfxPlayer;
class Hud;

// The touch controls' two pulses.
class HapticTarget {
 public:
  virtual ~HapticTarget() = default;
  virtual void pulse_success() = 0;
  virtual void pulse_deny() = 0;
};

struct XpFloat {
  std::string skill;
  std::int64_t amount = 0;
  double elapsed_ms = 0.0;
  bool operator==(const XpFloat&) const = default;
};

class Feedback : public Node, public Feel::SkillPresenter {
 public:
  static constexpr std::string_view NAME = "Feedback";
  static constexpr int DEPTH = 3050;  // over the guide (3000) and scent (2990) overlays
  static constexpr std::string_view VERBS_FILE = "content/verbs.json";

  // Reads the verbs file once; a missing or unreadable one leaves footsteps alone.
  explicit Feedback(const std::filesystem::path& verbs_file);

  // Any collaborator may be null. `player` is the node the floats stand over.
  void configure(SfxPlayer* audio, HapticTarget* haptic, Hud* hud = nullptr, Node* player = nullptr,
                 const ContentDb* content = nullptr);

  // The verb's row after its sound and pulse; an empty object for a verb without one.
  Json answer(std::string_view verb_id);
  void deny();

  void present_skill_xp(std::string_view skill, std::int64_t amount) override;
  void present_levelups(const Json& raw_levelups) override;
  void present_levelup(const Json& levelup);

  std::deque<XpFloat> xp_float_state() const { return _floats; }
  bool sparkle_active() const { return _sparkle_ms && *_sparkle_ms >= 0 && *_sparkle_ms < Feel::LEVELUP_SPARKLE_MS; }
  std::optional<double> sparkle_age() const { return _sparkle_ms; }
  void clear_skill_presentation();

  const Json& verbs() const { return _verbs; }
  std::int64_t verbs_schema() const { return _schema; }
  std::size_t verbs_file_rows() const { return _file_rows; }

  // Opacity of a float at an age: whole for its first 62 %, then fading out.
  static double float_opacity(double elapsed_ms);

 protected:
  void process(double dt) override;
  void draw(Canvas& canvas) override;

 private:
  void load_verbs(const std::filesystem::path& file);
  void on_banner_started();

  Json _verbs = Json::object();
  std::int64_t _schema = -1;
  std::size_t _file_rows = 0;
  std::deque<XpFloat> _floats;
  std::optional<double> _sparkle_ms;
  SfxPlayer* _audio = nullptr;
  HapticTarget* _haptic = nullptr;
  Hud* _hud = nullptr;
  Node* _player = nullptr;
  std::weak_ptr<void> _player_life;
  const ContentDb* _content = nullptr;
  ScopedConnection _banner_connection;
};

}  // namespace loamridge
