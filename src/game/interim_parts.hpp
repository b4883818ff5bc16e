// Stand-ins for parts that other engineers are still building: the HUD, the audio manager
// and the title screen. Each keeps what the controller hands it so the game
// plays headless and tests can read it; none draws the real thing. Replaced one by one as the
// real parts land.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/ports.hpp"

namespace loamridge {

class InterimHud : public Node, public HudPort {
 public:
  InterimHud() : Node("HUD") {}
  Node& node() override { return *this; }
  void set_game_data(const Json& data) override { game_data = data; }
  void set_status(const std::string& text, const std::string& kind) override {
    status = text;
    status_kind = kind;
  }
  std::string status_text() const override { return status; }
  void set_dialogue(const std::string& text, const std::string& speaker) override;
  std::string dialogue_text() const override { return dialogue; }
  void set_objective(const std::string& text) override { objective = text; }
  void set_prompt(const std::string& text) override { prompt = text; }
  void set_guide_lift(bool on) override { guide_lift = on; }
  void configure_accessibility(const Json& settings) override { accessibility = settings; }
  Rect2 objective_rect() const override { return {}; }
  Rect2 dialogue_rect() const override;
  void toggle_objective_collapsed() override {}

  Json game_data = Json::object();
  std::string status, status_kind, dialogue, speaker, objective, prompt;
  bool guide_lift = false;
  Json accessibility = Json::object();

 protected:
  void draw(Canvas& canvas) override;
};

class InterimAudio : public Node, public AudioPort {
 public:
  InterimAudio() : Node("Audio") {}
  Node& node() override { return *this; }
  void configure(GameState*) override {}
  void play(const std::string& name, double, double, double) override { played.push_back(name); }
  void update_for_world(const std::string& map_id) override { music_map = map_id; }
  void handle_audio_focus(const std::string& change) override { focus.push_back(change); }
  std::vector<std::string> played;
  std::vector<std::string> focus;
  std::string music_map;
};

class InterimTitle : public Node, public TitlePort {
 public:
  InterimTitle() : Node("TitleScreen") { hide(); }
  Node& node() override { return *this; }
  void open(bool save_exists, const std::string& blocked_notice) override;
  void close() override { hide(); }
  bool save_exists = false;
  std::string notice;

 protected:
  void input(InputEvent& event) override;
  void draw(Canvas& canvas) override;
};

}  // namespace loamridge
