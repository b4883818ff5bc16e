/*
 * Runs a tween's tracks against one shared elapsed time. step() adds the frame's seconds, passes
 * each due track its progress from 0 to 1, and emits finished when no track is left to run.
 * Setters made by tween_value bend that progress through ease().
 */
#include "platform/tween.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace loamridge {

double ease(Ease kind, double t) {
  t = std::clamp(t, 0.0, 1.0);
  switch (kind) {
    case Ease::linear: return t;
    case Ease::in_quad: return t * t;
    case Ease::out_quad: return 1.0 - (1.0 - t) * (1.0 - t);
    case Ease::in_out_quad: return t < 0.5 ? 2 * t * t : 1.0 - 2 * (1.0 - t) * (1.0 - t);
    case Ease::in_cubic: return t * t * t;
    case Ease::out_cubic: return 1.0 - std::pow(1.0 - t, 3.0);
    case Ease::in_out_sine: return 0.5 - 0.5 * std::cos(std::numbers::pi * t);
  }
  return t;
}

Tween& Tween::tween_callback(std::function<void()> fn, double delay) {
  Track track;
  track.delay = delay;
  track.duration = 0.0;
  track.apply = [fn = std::move(fn)](double t) {
    if (t >= 1.0) fn();
  };
  _tracks.push_back(std::move(track));
  return *this;
}

double Tween::total_duration() const {
  double total = 0.0;
  for (const auto& t : _tracks) total = std::max(total, t.delay + t.duration);
  return total;
}

bool Tween::step(double dt) {
  if (!_running) return false;
  _elapsed += std::max(0.0, dt);
  bool all_done = true;
  // Tracks may be added by a callback while stepping; index, never iterate by reference.
  for (std::size_t i = 0; i < _tracks.size() && _running; ++i) {
    if (_tracks[i].done) continue;
    // Delays count from the tween's start, not from when a track was added: at 3 s elapsed, a new
    // track with delay 1 is already due.
    const double local = _elapsed - _tracks[i].delay;
    if (local < 0.0) {
      all_done = false;
      continue;
    }
    const double duration = _tracks[i].duration;
    // With delay 0.5, duration 2 and 1.5 s elapsed, t is 0.5. A zero duration jumps to 1, which is
    // what fires callbacks.
    const double t = duration <= 0.0 ? 1.0 : std::min(1.0, local / duration);
    _tracks[i].started = true;
    if (t >= 1.0) _tracks[i].done = true;
    else all_done = false;
    auto apply = _tracks[i].apply;  // the setter may add tracks and move the vector
    apply(t);
  }
  // A setter that killed the tween ends it here, without finished.
  if (!_running) return false;
  if (all_done) {
    _running = false;
    _finished = true;
    finished.emit();
    return false;
  }
  return true;
}

}  // namespace loamridge
