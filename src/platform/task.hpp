// Long sequences written as plain code: a Task is a coroutine that can co_await a wait of
// some seconds, the next frame or a tween's end, and carries on in a later frame. The
// owner keeps the Task; destroying it ends the sequence where it stands.
//
//   Task sleep_sequence() {
//     co_await until_finished(fade_in);
//     co_await wait_seconds(tree, 0.52, this);
//     run_night();
//     co_await next_frame(tree);
//   }
#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

#include "platform/node.hpp"
#include "platform/tween.hpp"

namespace loamridge {

class Task {
 public:
  struct promise_type {
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : _h(h) {}
  Task(Task&& o) noexcept : _h(std::exchange(o._h, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      reset();
      _h = std::exchange(o._h, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  // Must not run from inside the coroutine itself.
  ~Task() { reset(); }

  bool valid() const { return static_cast<bool>(_h); }
  // True once the body has returned (and for an empty Task).
  bool done() const { return !_h || _h.done(); }
  void reset() {
    if (_h) _h.destroy();
    _h = {};
  }

 private:
  Handle _h;
};

namespace detail {
// Resumes the coroutine later unless its frame has been destroyed meanwhile.
inline std::function<void()> resumer(Task::Handle h) {
  std::weak_ptr<int> alive = h.promise().alive;
  return [h, alive] {
    if (!alive.expired() && !h.done()) h.resume();
  };
}
}  // namespace detail

struct WaitSeconds {
  NodeTree& tree;
  double seconds;
  Node* owner;
  TimerOptions options;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) { tree.create_timer(seconds, detail::resumer(h), owner, options); }
  void await_resume() const noexcept {}
};

// A one-shot wait; with an owner it stands still while the owner may not process.
inline WaitSeconds wait_seconds(NodeTree& tree, double seconds, Node* owner = nullptr, TimerOptions options = {}) {
  return {tree, seconds, owner, options};
}

struct NextFrame {
  NodeTree& tree;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) { tree.on_next_frame(detail::resumer(h)); }
  void await_resume() const noexcept {}
};

inline NextFrame next_frame(NodeTree& tree) { return {tree}; }

struct TweenFinished {
  std::shared_ptr<Tween> tween;
  bool await_ready() const noexcept { return !tween || tween->is_finished(); }
  void await_suspend(Task::Handle h) {
    // A killed tween never finishes: the sequence then waits until its owner drops it.
    auto conn = std::make_shared<Connection>();
    auto resume = detail::resumer(h);
    *conn = tween->finished.connect([conn, resume] {
      conn->disconnect();
      resume();
    });
  }
  void await_resume() const noexcept {}
};

inline TweenFinished until_finished(std::shared_ptr<Tween> tween) { return {std::move(tween)}; }

}  // namespace loamridge
