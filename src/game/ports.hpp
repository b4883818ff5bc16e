// What the controller asks of the parts it builds. Each real part fills its port: the world
// node, the HUD, the audio manager, the feedback node and the screens. Until a part lands,
// the interim one in interim_parts.hpp stands in, and every call site skips a missing one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/node.hpp"
#include "platform/signal.hpp"
#include "platform/json.hpp"
#include "sim/action_result.hpp"
#include "record/map_data.hpp"

namespace loamridge {

class ContentDb;
class GameState;

// The world node's operations the controller calls.
class WorldPort {
 public:
  virtual ~WorldPort() = default;
  virtual Node& node() = 0;
  virtual void configure(const ContentDb* content, GameState* game) = 0;
  virtual bool load_map(std::string_view id) = 0;
  virtual const WorldMap& map() const = 0;
  virtual ActionResult try_use_tool_area(std::string_view tool, TilePos tile, std::string_view facing,
                                         std::string_view item_id, const Json& quality, const Json& src_crop) = 0;
  virtual void refresh_state() = 0;
  virtual void set_target_highlight(TilePos tile, bool visible, bool valid) = 0;
};

// The heads-up display's setters and the two fields the controller reads.
class HudPort {
 public:
  virtual ~HudPort() = default;
  virtual Node& node() = 0;
  virtual void set_game_data(const Json& data) = 0;
  virtual void set_status(const std::string& text, const std::string& kind) = 0;
  virtual std::string status_text() const = 0;
  virtual void set_dialogue(const std::string& text, const std::string& speaker) = 0;
  virtual std::string dialogue_text() const = 0;
  virtual void set_objective(const std::string& text) = 0;
  virtual void set_prompt(const std::string& text) = 0;
  virtual void set_guide_lift(bool on) = 0;
  virtual void configure_accessibility(const Json& settings) = 0;
  virtual Rect2 objective_rect() const = 0;
  virtual Rect2 dialogue_rect() const = 0;
  virtual void toggle_objective_collapsed() = 0;
  Signal<bool> dialogue_open_changed;
};

class AudioPort {
 public:
  virtual ~AudioPort() = default;
  virtual Node& node() = 0;
  virtual void configure(GameState* game) = 0;
  virtual void play(const std::string& name, double gain = 1.0, double pitch = 1.0, double jitter = 0.0) = 0;
  virtual void update_for_world(const std::string& map_id) = 0;
  virtual void handle_audio_focus(const std::string& change) = 0;
};

class FeedbackPort {
 public:
  virtual ~FeedbackPort() = default;
  virtual Node& node() = 0;
  // The verb's `visual` ("swing" for harvest, chop, mine and dig-scent), "" for an unknown verb.
  virtual std::string answer(const std::string& verb) = 0;
  virtual void deny() = 0;
  virtual void present_skill_xp(const std::string& skill, long long amount) = 0;
  virtual void present_levelups(const Json& levelups) = 0;
};

// A full-window screen: the title, the bag, the journal, the shop, the selection list.
class ScreenPort {
 public:
  virtual ~ScreenPort() = default;
  virtual Node& node() = 0;
  virtual bool is_open() const { return const_cast<ScreenPort*>(this)->node().visible(); }
  virtual void close() = 0;
  virtual void set_touch_mode(bool /*on*/) {}
  virtual void configure_accessibility(const Json& /*settings*/) {}
};

class TitlePort : public ScreenPort {
 public:
  virtual void open(bool save_exists, const std::string& blocked_notice) = 0;
  Signal<> continue_requested;
  Signal<> new_game_requested;
  Signal<> options_requested;
  Signal<> quit_requested;
};

}  // namespace loamridge
