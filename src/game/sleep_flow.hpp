// The end of a day: the bed's two-step question, the curtain that falls while the night's
// rules run, and the two-line morning summary.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/json.hpp"
#include "platform/node.hpp"

namespace loamridge {

namespace SleepFlow {

std::string sentence_case(std::string_view text);
// The system-line prefix of the morning's banner: a collapse picks its own.
std::string banner_prefix(const Json& morning);
// Two lines: the banner, then the shipping line and what the night did, in its order.
std::string morning_status(const Json& morning, const std::string& banner);

enum class Phase { idle, fading_in, holding, night, fading_out };

// The curtain's timeline on the frame's real time. A frame wait (reduced motion) ends on the
// next frame that is not suspended; a suspended frame changes nothing. Time left over when a
// phase ends runs on into the next, but the curtain stands on the frame the night runs.
class Transition {
 public:
  // False, changing nothing, while a transition runs.
  bool start(bool reduced_motion);
  // True on the frame the transition ends. `night` runs once, inside the step, in the night phase.
  bool step(double dt, bool suspended, const std::function<void()>& night);
  Phase phase() const { return _phase; }
  bool running() const { return _phase != Phase::idle; }
  double opacity() const { return _opacity; }

 private:
  Phase _phase = Phase::idle;
  bool _reduced = false;
  double _elapsed = 0.0;
  double _opacity = 0.0;
};

}  // namespace SleepFlow

class SleepLabel;

// The full-window night colour over every screen, with its "z z z" label; it swallows pointer
// presses while it stands.
class SleepCurtain : public Node {
 public:
  SleepCurtain();
  // The label's too: both fade together.
  void set_opacity(double value);
  double opacity() const { return _opacity; }

 protected:
  void input(InputEvent& event) override;
  void draw(Canvas& canvas) override;

 private:
  double _opacity = 0.0;
  SleepLabel* _label = nullptr;
};

}  // namespace loamridge
