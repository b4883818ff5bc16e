// Tweens: values animated over time by setters, all tracks of one tween running together.
// A tween belongs to a node and dies with it, without finishing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/signal.hpp"

namespace loamridge {

enum class Ease : std::uint8_t { linear, in_quad, out_quad, in_out_quad, in_cubic, out_cubic, in_out_sine };

// Maps progress 0..1 to eased progress 0..1.
double ease(Ease kind, double t);

class Tween {
 public:
  // Animate from `from` to `to` over `duration` seconds, after `delay` seconds. The setter
  // runs once per frame while the track runs and gets exactly `to` on its last step.
  template <typename T>
  Tween& tween_value(std::function<void(T)> setter, T from, T to, double duration, Ease kind = Ease::linear,
                     double delay = 0.0) {
    Track track;
    track.delay = delay;
    track.duration = duration;
    track.apply = [setter = std::move(setter), from, to, kind](double t) { setter(lerp(from, to, ease(kind, t))); };
    _tracks.push_back(std::move(track));
    return *this;
  }
  // Call `fn` once, `delay` seconds in.
  Tween& tween_callback(std::function<void()> fn, double delay = 0.0);

  Tween& set_process_always(bool v) {
    _process_always = v;
    return *this;
  }
  Tween& set_ignore_time_scale(bool v) {
    _ignore_time_scale = v;
    return *this;
  }

  // Stops it where it is; `finished` is not sent.
  void kill() { _running = false; }
  bool is_running() const { return _running; }
  bool is_finished() const { return _finished; }
  double elapsed() const { return _elapsed; }
  double total_duration() const;

  // Sent once, after the last track reached its end.
  Signal<> finished;

  // Advances by dt seconds; false once the tween is over (finished or killed).
  bool step(double dt);

  bool process_always() const { return _process_always; }
  bool ignore_time_scale() const { return _ignore_time_scale; }

 private:
  friend class NodeTree;
  struct Track {
    double delay = 0.0;
    double duration = 0.0;
    bool started = false;
    bool done = false;
    std::function<void(double)> apply;
  };
  std::vector<Track> _tracks;
  double _elapsed = 0.0;
  bool _running = true;
  bool _finished = false;
  bool _process_always = false;
  bool _ignore_time_scale = false;
  std::weak_ptr<void> _owner;
  class Node* _owner_node = nullptr;
  std::uint64_t _first_frame = 0;
};

}  // namespace loamridge
