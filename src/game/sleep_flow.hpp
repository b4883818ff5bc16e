// The end of a day: the bed's two-step question, the curtain that falls while the night's
// rules run, and the two-line morning summary.
#pragma once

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

}  // namespace SleepFlow

// The full-window night colour over every screen, with its "z z z"; it swallows pointer
// presses while it stands.
class SleepCurtain : public Node {
 public:
  SleepCurtain();
  void set_opacity(double value) { _opacity = value; }
  double opacity() const { return _opacity; }

 protected:
  void input(InputEvent& event) override;
  void draw(Canvas& canvas) override;

 private:
  double _opacity = 0.0;
};

}  // namespace loamridge
