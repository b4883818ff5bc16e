// The node tree: named nodes with ordered children, per-frame process, input and draw
// callbacks, deferred removal, a deferred-call queue, timers, tweens and the application
// notifications. Everything here runs on the main thread except call_deferred().
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/input.hpp"
#include "platform/signal.hpp"
#include "platform/json.hpp"

namespace loamridge {

class Canvas;
class Host;
class NodeTree;
class Tween;

enum class AppNotification : std::uint8_t { paused, resumed, focus_in, focus_out, close_request };

// Whether a node runs while the tree is paused. `inherit` takes the parent's; the root
// counts as pausable.
enum class ProcessMode : std::uint8_t { inherit, pausable, always };

class Node {
 public:
  explicit Node(std::string name = {});
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const std::string& name() const { return _name; }
  void set_name(std::string name) { _name = std::move(name); }

  Node* parent() const { return _parent; }
  NodeTree* tree() const { return _tree; }
  bool is_inside_tree() const { return _tree != nullptr; }

  // Takes ownership; the child enters the tree (and gets ready()) when this node is in one.
  Node* add_child(std::unique_ptr<Node> child);
  template <typename T>
  T* add_child(std::unique_ptr<T> child) {
    T* raw = child.get();
    add_child(std::unique_ptr<Node>(std::move(child)));
    return raw;
  }
  template <typename T, typename... Args>
  T* make_child(Args&&... args) {
    return add_child(std::make_unique<T>(std::forward<Args>(args)...));
  }
  // Detaches a child (exit_tree runs) and hands it back; null when it is not a child.
  std::unique_ptr<Node> remove_child(Node* child);
  void move_child(Node* child, int index);
  std::size_t child_count() const { return _children.size(); }
  Node* child(std::size_t index) const { return index < _children.size() ? _children[index].get() : nullptr; }
  std::vector<Node*> children() const;
  int index_in_parent() const;
  // A direct child by name, or null.
  Node* find_child(std::string_view name) const;
  // A descendant by a path of names joined by "/", or null.
  Node* get_node(std::string_view path) const;
  template <typename T>
  T* get_node_as(std::string_view path) const {
    return dynamic_cast<T*>(get_node(path));
  }

  // Removed from its parent and destroyed at the end of the current frame.
  void queue_free();
  bool is_queued_for_deletion() const { return _queued_free; }

  bool visible() const { return _visible; }
  void set_visible(bool v) { _visible = v; }
  void show() { _visible = true; }
  void hide() { _visible = false; }
  bool is_visible_in_tree() const;

  Vec2 position() const { return _position; }
  void set_position(Vec2 p) { _position = p; }
  // Positions add up from the nearest canvas layer (or the root) down.
  Vec2 global_position() const;

  // Draw order within a canvas layer: lower first; equal values keep tree order.
  int z_index() const { return _z_index; }
  void set_z_index(int z) { _z_index = z; }
  bool z_relative() const { return _z_relative; }
  void set_z_relative(bool r) { _z_relative = r; }
  int effective_z() const;

  // Multiplies the colours this node and its descendants draw (opacity included).
  Color modulate() const { return _modulate; }
  void set_modulate(const Color& c) { _modulate = c; }

  ProcessMode process_mode() const { return _process_mode; }
  void set_process_mode(ProcessMode m) { _process_mode = m; }
  bool can_process() const;

  void set_meta(std::string_view key, Json value);
  // Null when absent.
  const Json& get_meta(std::string_view key) const;
  bool has_meta(std::string_view key) const;
  void remove_meta(std::string_view key);

  // Expires when the node is destroyed; lets callbacks outlive their node safely.
  std::weak_ptr<void> lifetime() const { return _alive; }

 protected:
  friend class NodeTree;
  virtual void enter_tree() {}
  // Once, after the node and its children first entered a tree.
  virtual void ready() {}
  virtual void exit_tree() {}
  virtual void process(double /*dt*/) {}
  virtual void input(InputEvent& /*event*/) {}
  virtual void draw(Canvas& /*canvas*/) {}
  virtual void notification(AppNotification /*what*/) {}

 private:
  void _propagate_enter(NodeTree* tree);
  void _propagate_ready();
  void _propagate_exit();

  std::string _name;
  Node* _parent = nullptr;
  NodeTree* _tree = nullptr;
  std::vector<std::unique_ptr<Node>> _children;
  bool _visible = true;
  bool _queued_free = false;
  bool _ready_done = false;
  Vec2 _position;
  int _z_index = 0;
  bool _z_relative = true;
  Color _modulate = Color::white();
  ProcessMode _process_mode = ProcessMode::inherit;
  std::map<std::string, Json, std::less<>> _meta;
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

// A node that starts a new drawing layer. Layers draw in ascending number; layer 0 (nodes
// under no canvas layer) follows the camera, the others stay fixed on the screen.
class CanvasLayer : public Node {
 public:
  explicit CanvasLayer(std::string name = {}, int layer = 1) : Node(std::move(name)), _layer(layer) {}
  int layer() const { return _layer; }
  void set_layer(int layer) { _layer = layer; }

 private:
  int _layer;
};

struct TimerOptions {
  bool process_always = false;     // keeps running while the tree is paused
  bool ignore_time_scale = false;  // counts real seconds
  // The kind that haptic and other real-time waits need.
  static TimerOptions realtime() { return {true, true}; }
};

namespace detail {
struct TimerState {
  double left = 0.0;
  std::function<void()> callback;
  TimerOptions options;
  std::weak_ptr<void> owner;
  bool has_owner = false;
  Node* owner_node = nullptr;
  bool active = true;
  std::uint64_t first_frame = 0;  // the frame it first counts: time before it was made is not its
};
}  // namespace detail

class TimerHandle {
 public:
  TimerHandle() = default;
  explicit TimerHandle(std::weak_ptr<detail::TimerState> s) : _state(std::move(s)) {}
  void cancel();
  bool active() const;
  double time_left() const;

 private:
  std::weak_ptr<detail::TimerState> _state;
};

class Host;

class NodeTree {
 public:
  NodeTree();
  explicit NodeTree(Host& host);
  ~NodeTree();
  NodeTree(const NodeTree&) = delete;
  NodeTree& operator=(const NodeTree&) = delete;

  Node& root() { return *_root; }
  Host& host() { return *_host; }
  void set_host(Host& host) { _host = &host; }

  InputMap& input_map() { return _input_map; }
  const InputMap& input_map() const { return _input_map; }
  InputState& input_state() { return _input_state; }
  bool is_action_held(std::string_view action) const { return _input_state.is_action_held(_input_map, action); }

  // One frame: next-frame waiters, node process, timers, tweens, the deferred-call queue,
  // then the removals queued during the frame. `real_dt` is the frame's real length.
  void process_frame(double real_dt);
  // The frame's input event: held state, first-chance hooks, then the nodes, topmost
  // drawn first, until one marks it handled.
  void dispatch_input(InputEvent& event);
  void draw(Canvas& canvas);
  // Delivered to every node in tree order, then to `notified`.
  void notify(AppNotification what);

  bool paused() const { return _paused; }
  void set_paused(bool p) { _paused = p; }
  double time_scale() const { return _time_scale; }
  void set_time_scale(double s) { _time_scale = s < 0 ? 0 : s; }
  std::uint64_t frame_count() const { return _frame; }
  // Seconds of scaled, unpaused game time since the tree was made.
  double game_time() const { return _game_time; }

  // Safe from any thread; runs on the main thread during the next frame's drain.
  void call_deferred(std::function<void()> fn);
  std::size_t deferred_pending() const;
  // Runs at the start of the next frame.
  void on_next_frame(std::function<void()> fn);

  // Sees every input event before any node; handlers may mark the event handled.
  Connection add_input_hook(std::function<void(InputEvent&)> hook);
  Signal<AppNotification> notified;

  // A one-shot timer. With an owner it is cancelled when the owner is destroyed or leaves
  // the tree, and it stands still while its owner may not process.
  TimerHandle create_timer(double seconds, std::function<void()> callback, Node* owner = nullptr,
                           TimerOptions options = {});
  // A tween bound to `owner`: it stops, without finishing, when the owner goes.
  std::shared_ptr<Tween> create_tween(Node* owner);

  // The viewport in the game's logical pixels (from the host; tests may override).
  Vec2 viewport_size() const;
  void set_viewport_size_override(Vec2 size) { _viewport_override = size; }

  // The camera that layer 0 follows; the most recently made-current one.
  class Camera2D* current_camera() const;
  void set_current_camera(class Camera2D* camera);

 private:
  friend class Node;
  void _node_entered(Node* node);
  void _node_exiting(Node* node);
  void _queue_free(Node* node);
  void _collect_draw_order(std::vector<Node*>& out, bool visible_only);
  void _run_timers(double real_dt);
  void _run_tweens(double real_dt);
  void _drain_deferred();
  void _flush_deletions();

  Host* _host;
  std::unique_ptr<Node> _root;
  InputMap _input_map;
  InputState _input_state;
  bool _paused = false;
  double _time_scale = 1.0;
  std::uint64_t _frame = 0;
  double _game_time = 0.0;
  Vec2 _viewport_override;

  mutable std::mutex _deferred_mutex;
  std::vector<std::function<void()>> _deferred;
  std::vector<std::function<void()>> _next_frame;
  std::vector<std::pair<std::weak_ptr<void>, Node*>> _free_queue;
  std::vector<std::shared_ptr<detail::TimerState>> _timers;
  std::vector<std::shared_ptr<Tween>> _tweens;
  Signal<InputEvent&> _input_hooks;
  class Camera2D* _camera = nullptr;
  std::weak_ptr<void> _camera_life;
};

}  // namespace loamridge
