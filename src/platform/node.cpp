/*
 * Keeps a tree of owned nodes and drives it frame by frame. Joining or leaving the tree passes
 * through the _propagate_ functions, which set each node's _tree and call its handlers in a fixed
 * order. Frames, notifications, input and drawing first copy the nodes into a flat list with weak
 * lifetimes, then visit that list, because handlers may change the tree meanwhile. Removals asked
 * for by queue_free() wait in _free_queue until process_frame() ends. The deferred queue has a
 * mutex; the rest of the state has no lock.
 */
#include "platform/node.hpp"

#include <algorithm>

#include "platform/camera.hpp"
#include "platform/canvas.hpp"
#include "platform/host.hpp"
#include "platform/tween.hpp"

namespace loamridge {

// ---------------------------------------------------------------- Node

Node::Node(std::string name) : _name(std::move(name)) {}

Node::~Node() = default;

// The parent link is set and the child stored before any handler runs, so enter_tree() and ready()
// already see the finished position. The whole subtree enters before any ready() in this call's
// second step. Under a parent outside a tree, both steps wait until that parent enters one.
Node* Node::add_child(std::unique_ptr<Node> child) {
  if (!child || child.get() == this) return nullptr;
  if (child->_parent) return nullptr;  // still owned elsewhere; never two parents
  Node* raw = child.get();
  raw->_parent = this;
  _children.push_back(std::move(child));
  if (_tree) {
    raw->_propagate_enter(_tree);
    raw->_propagate_ready();
  }
  return raw;
}

// The pointer is compared with the children before it is followed, so null or a stranger just
// gives null. The exit handlers run while the child is still attached, and can therefore still
// reach its parent and tree.
std::unique_ptr<Node> Node::remove_child(Node* child) {
  auto it = std::find_if(_children.begin(), _children.end(), [child](const auto& c) { return c.get() == child; });
  if (it == _children.end()) return nullptr;
  if (_tree) child->_propagate_exit();
  // Find it again: exit_tree handlers may have changed the children.
  it = std::find_if(_children.begin(), _children.end(), [child](const auto& c) { return c.get() == child; });
  if (it == _children.end()) return nullptr;
  std::unique_ptr<Node> out = std::move(*it);
  _children.erase(it);
  out->_parent = nullptr;
  return out;
}

// The index counts positions after the child has been taken out. With A, B, C, moving A to 2
// leaves B, C and inserts at the end: B, C, A. A negative or too large index also means the end.
// No enter or exit handlers run.
void Node::move_child(Node* child, int index) {
  auto it = std::find_if(_children.begin(), _children.end(), [child](const auto& c) { return c.get() == child; });
  if (it == _children.end()) return;
  std::unique_ptr<Node> owned = std::move(*it);
  _children.erase(it);
  const int n = static_cast<int>(_children.size());
  if (index < 0 || index > n) index = n;
  _children.insert(_children.begin() + index, std::move(owned));
}

std::vector<Node*> Node::children() const {
  std::vector<Node*> out;
  out.reserve(_children.size());
  for (const auto& c : _children) out.push_back(c.get());
  return out;
}

int Node::index_in_parent() const {
  if (!_parent) return -1;
  for (std::size_t i = 0; i < _parent->_children.size(); ++i)
    if (_parent->_children[i].get() == this) return static_cast<int>(i);
  return -1;
}

Node* Node::find_child(std::string_view name) const {
  for (const auto& c : _children)
    if (c->_name == name) return c.get();
  return nullptr;
}

// Empty parts are skipped, so "a//b" and "a/b/" both reach b. A path that never leaves this node,
// such as an empty one or "/", gives null.
Node* Node::get_node(std::string_view path) const {
  const Node* at = this;
  while (!path.empty() && at) {
    const auto slash = path.find('/');
    const auto part = path.substr(0, slash);
    if (!part.empty()) at = at->find_child(part);
    // Must come before remove_prefix: npos + 1 wraps to 0, which would leave the path unchanged
    // and loop forever.
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Node*>(at == this ? nullptr : at);
}

// The flag keeps a node from entering the queue twice, and still_here() reads it to stop frame
// callbacks and notifications before the node is destroyed.
void Node::queue_free() {
  if (_queued_free) return;
  _queued_free = true;
  if (_tree) _tree->_queue_free(this);
}

bool Node::is_visible_in_tree() const {
  for (const Node* n = this; n; n = n->_parent)
    if (!n->_visible) return false;
  return _tree != nullptr;
}

Vec2 Node::global_position() const {
  Vec2 p = _position;
  for (const Node* n = _parent; n; n = n->_parent) p += n->_position;
  return p;
}

// Sums z upwards until a node that is not relative, whose own z still counts, or until the next
// parent is a canvas layer. For example, z 2 under a non-relative parent with z 5 gives 7,
// whatever lies above that parent.
int Node::effective_z() const {
  int z = _z_index;
  const Node* n = this;
  while (n->_z_relative && n->_parent && !dynamic_cast<const CanvasLayer*>(n->_parent)) {
    n = n->_parent;
    z += n->_z_index;
  }
  return z;
}

// Modes matter only while paused. The nearest node, from this one upwards, that does not inherit
// decides; if all inherit up to the root, the answer is no.
bool Node::can_process() const {
  if (!_tree) return false;
  if (!_tree->paused()) return true;
  for (const Node* n = this; n; n = n->_parent) {
    if (n->_process_mode == ProcessMode::always) return true;
    if (n->_process_mode == ProcessMode::pausable) return false;
  }
  return false;
}

void Node::set_meta(std::string_view key, Json value) { _meta[std::string(key)] = std::move(value); }

// A stored null looks the same as a missing key; has_meta() tells them apart. The reference for a
// present key points into the map, so it must not be used after that key is removed.
const Json& Node::get_meta(std::string_view key) const {
  auto it = _meta.find(key);
  return it == _meta.end() ? json::null_value() : it->second;
}

bool Node::has_meta(std::string_view key) const { return _meta.find(key) != _meta.end(); }

void Node::remove_meta(std::string_view key) {
  auto it = _meta.find(key);
  if (it != _meta.end()) _meta.erase(it);
}

// Parents enter before their children. _tree is set before enter_tree(), so a child added inside
// that handler enters at once through add_child(); the check for an unset _tree below keeps it
// from entering twice.
void Node::_propagate_enter(NodeTree* tree) {
  _tree = tree;
  tree->_node_entered(this);
  enter_tree();
  for (Node* c : children())
    if (c->_parent == this && !c->_tree) c->_propagate_enter(tree);
}

// Children become ready before their parent, so ready() can rely on the children that were there.
// _ready_done is never cleared, so a node removed and added again gets enter_tree() but no second
// ready().
void Node::_propagate_ready() {
  for (Node* c : children())
    if (c->_parent == this && c->_tree) c->_propagate_ready();
  if (!_ready_done && _tree) {
    _ready_done = true;
    ready();
  }
}

// The reverse of entering: children leave first. _tree is cleared last, because exit_tree() may
// still need it and _node_exiting() is called through it.
void Node::_propagate_exit() {
  for (Node* c : children())
    if (c->_parent == this && c->_tree) c->_propagate_exit();
  if (!_tree) return;
  exit_tree();
  _tree->_node_exiting(this);
  _tree = nullptr;
}

// ---------------------------------------------------------------- timers

void TimerHandle::cancel() {
  if (auto s = _state.lock()) s->active = false;
}

bool TimerHandle::active() const {
  auto s = _state.lock();
  return s && s->active;
}

// Zero once the timer has fired, been cancelled or been dropped by the tree, and also for a
// default handle. It is already zero inside the timer's own callback.
double TimerHandle::time_left() const {
  auto s = _state.lock();
  return s && s->active ? std::max(0.0, s->left) : 0.0;
}

// ---------------------------------------------------------------- NodeTree

NodeTree::NodeTree() : NodeTree(null_host()) {}

NodeTree::NodeTree(Host& host) : _host(&host), _root(std::make_unique<Node>("root")) {
  _root->_propagate_enter(this);
  _root->_propagate_ready();
}

// The exit handlers run here, in the body, while the tree's members still exist and can be used.
NodeTree::~NodeTree() {
  _root->_propagate_exit();
  _timers.clear();
  _tweens.clear();
}

void NodeTree::_node_entered(Node*) {}

// A camera that leaves the tree stops being current even though it may live on, detached.
void NodeTree::_node_exiting(Node* node) {
  if (_camera == node) {
    _camera = nullptr;
    _camera_life.reset();
  }
}

void NodeTree::_queue_free(Node* node) { _free_queue.emplace_back(node->lifetime(), node); }

Camera2D* NodeTree::current_camera() const { return _camera_life.expired() ? nullptr : _camera; }

// The lifetime is kept beside the raw pointer so that current_camera() can detect a destroyed
// camera without touching it.
void NodeTree::set_current_camera(Camera2D* camera) {
  _camera = camera;
  _camera_life = camera ? camera->lifetime() : std::weak_ptr<void>();
}

// An override counts only if both sides are above zero; 640 by 0 falls back to the host's window.
Vec2 NodeTree::viewport_size() const {
  if (_viewport_override.x > 0 && _viewport_override.y > 0) return _viewport_override;
  return _host->window_size();
}

// Empty functions are dropped here because calling one in the drain would throw.
void NodeTree::call_deferred(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard<std::mutex> lock(_deferred_mutex);
  _deferred.push_back(std::move(fn));
}

std::size_t NodeTree::deferred_pending() const {
  std::lock_guard<std::mutex> lock(_deferred_mutex);
  return _deferred.size();
}

void NodeTree::on_next_frame(std::function<void()> fn) {
  if (fn) _next_frame.push_back(std::move(fn));
}

// The wrapper skips the hook once the event is marked handled, so hooks need not check that
// themselves.
Connection NodeTree::add_input_hook(std::function<void(InputEvent&)> hook) {
  return _input_hooks.connect([hook = std::move(hook)](InputEvent& event) {
    if (!event.handled) hook(event);
  });
}

TimerHandle NodeTree::create_timer(double seconds, std::function<void()> callback, Node* owner,
                                   TimerOptions options) {
  auto state = std::make_shared<detail::TimerState>();
  state->left = seconds;
  state->callback = std::move(callback);
  state->options = options;
  // process_frame() raises _frame before anything else, so a timer made during frame 10 is skipped
  // by that frame's timer pass and first counts in frame 11.
  state->first_frame = _frame + 1;
  if (owner) {
    state->owner = owner->lifetime();
    state->has_owner = true;
    state->owner_node = owner;
  }
  _timers.push_back(state);
  return TimerHandle(state);
}

std::shared_ptr<Tween> NodeTree::create_tween(Node* owner) {
  auto tween = std::make_shared<Tween>();
  tween->_first_frame = _frame + 1;
  if (owner) {
    tween->_owner = owner->lifetime();
    tween->_owner_node = owner;
  }
  _tweens.push_back(tween);
  return tween;
}

namespace {

struct Walk {
  Node* node;
  std::weak_ptr<void> life;
};

void preorder(Node* node, std::vector<Walk>& out) {
  out.push_back({node, node->lifetime()});
  for (std::size_t i = 0; i < node->child_count(); ++i) preorder(node->child(i), out);
}

// The lifetime must be tested first: the node pointer may dangle, and the other two tests follow
// it.
bool still_here(const Walk& w, NodeTree* tree) {
  return !w.life.expired() && w.node->tree() == tree && !w.node->is_queued_for_deletion();
}

}  // namespace

// The order matters. Nodes made by next-frame callbacks are in the list below and run this frame,
// while nodes added during process() wait for the next. Deletions come last, so a removal queued
// by a timer, tween or deferred call still happens in this frame.
void NodeTree::process_frame(double real_dt) {
  if (real_dt < 0) real_dt = 0;
  ++_frame;
  const double scaled = real_dt * _time_scale;
  if (!_paused) _game_time += scaled;

  std::vector<std::function<void()>> waiting;
  // Swapped out first, so a callback that registers itself again runs next frame rather than
  // growing the vector being looped over.
  waiting.swap(_next_frame);
  for (auto& fn : waiting) fn();

  std::vector<Walk> nodes;
  preorder(_root.get(), nodes);
  for (const auto& w : nodes) {
    if (!still_here(w, this) || !w.node->can_process()) continue;
    w.node->process(scaled);
  }

  _run_timers(real_dt);
  _run_tweens(real_dt);
  _drain_deferred();
  _flush_deletions();
}

void NodeTree::_run_timers(double real_dt) {
  // The copy shares ownership of the states, so callbacks may create or cancel timers without
  // upsetting the loop. A timer cancelled by an earlier callback is caught by the active test.
  const auto snapshot = _timers;
  for (const auto& t : snapshot) {
    if (!t->active || t->first_frame > _frame) continue;
    // has_owner is needed because an unset weak pointer also reports expired; without it,
    // ownerless timers would be dropped as if their owner had died. A timer whose owner is
    // destroyed ends without its callback.
    if (t->has_owner) {
      if (t->owner.expired()) {
        t->active = false;
        continue;
      }
      if (t->owner_node->tree() != this) continue;
      if (!t->options.process_always && !t->owner_node->can_process()) continue;
    } else if (_paused && !t->options.process_always) {
      continue;
    }
    // At time scale 0.5, a frame of 0.02 s takes 0.01 s off a normal timer and 0.02 s off one that
    // ignores the scale.
    t->left -= t->options.ignore_time_scale ? real_dt : real_dt * _time_scale;
    // The margin absorbs rounding: taking 0.1 from 1.0 ten times leaves about 1.4e-16, which would
    // otherwise cost one more frame.
    if (t->left <= 1e-9) {
      t->active = false;
      auto cb = std::move(t->callback);
      if (cb) cb();
    }
  }
  std::erase_if(_timers, [](const auto& t) { return !t->active; });
}

// Follows the same owner, pause and first-frame rules as the timers. A tween not running at the
// end of the pass leaves the list, and then lives on only if somebody else holds it.
void NodeTree::_run_tweens(double real_dt) {
  const auto snapshot = _tweens;
  for (const auto& tw : snapshot) {
    if (!tw->is_running() || tw->_first_frame > _frame) continue;
    if (tw->_owner_node) {
      if (tw->_owner.expired()) {
        tw->kill();
        continue;
      }
      if (tw->_owner_node->tree() != this) continue;
      if (!tw->process_always() && !tw->_owner_node->can_process()) continue;
    } else if (_paused && !tw->process_always()) {
      continue;
    }
    tw->step(tw->ignore_time_scale() ? real_dt : real_dt * _time_scale);
  }
  std::erase_if(_tweens, [](const auto& tw) { return !tw->is_running(); });
}

void NodeTree::_drain_deferred() {
  std::vector<std::function<void()>> batch;
  {
    // The lock covers just the swap. A deferred call may itself use call_deferred(), which takes
    // this non-recursive mutex and would deadlock if it were still held.
    std::lock_guard<std::mutex> lock(_deferred_mutex);
    batch.swap(_deferred);
  }
  // Calls queued while draining wait for the next frame, so a call that re-queues
  // itself cannot stall the frame.
  for (auto& fn : batch) fn();
}

void NodeTree::_flush_deletions() {
  // Loops because exit handlers and destructors may queue more nodes. If a parent and its child
  // are both queued, destroying the parent first expires the child's lifetime, and its entry is
  // skipped.
  while (!_free_queue.empty()) {
    auto queue = std::move(_free_queue);
    _free_queue.clear();
    for (auto& [life, node] : queue) {
      if (life.expired()) continue;
      Node* parent = node->parent();
      if (!parent) continue;  // the root, or a node somebody else owns
      auto owned = parent->remove_child(node);
      owned.reset();
    }
  }
}

void NodeTree::notify(AppNotification what) {
  std::vector<Walk> nodes;
  preorder(_root.get(), nodes);
  for (const auto& w : nodes)
    if (still_here(w, this)) w.node->notification(what);
  notified.emit(what);
}

namespace {

struct DrawItem {
  Node* node;
  std::weak_ptr<void> life;
  int layer;
  int z;
  Vec2 origin;
  Color modulate;
};

// Flattens the tree into draw items, carrying layer, origin and modulate downwards. visible_only
// has no default and must be set before walk(). With it, hidden subtrees are cut off and lights
// and tints are gathered apart; without it, hidden nodes and lights are ordinary items, as input
// dispatch needs.
struct Collector {
  std::vector<DrawItem> items;
  std::map<int, Color> tints;
  std::vector<DrawItem> lights;
  bool visible_only;

  void walk(Node* node, int layer, Vec2 origin, const Color& modulate) {
    if (visible_only && !node->visible()) return;
    // A canvas layer restarts the origin at its own position, so its ancestors' positions do not
    // move its contents. It becomes an item only for input, after its children and with z 0, so in
    // reverse order it gets events before descendants in its layer with z 0 or less.
    if (auto* cl = dynamic_cast<CanvasLayer*>(node)) {
      layer = cl->layer();
      origin = cl->position();
      for (std::size_t i = 0; i < node->child_count(); ++i) walk(node->child(i), layer, origin, modulate);
      if (!visible_only) items.push_back({node, node->lifetime(), layer, 0, origin, modulate});
      return;
    }
    const Vec2 at = origin + node->position();
    const Color mod = modulate * node->modulate();
    if (auto* tint = dynamic_cast<CanvasTint*>(node)) {
      // One tint per layer: the last visible one in tree order wins.
      if (visible_only) tints[layer] = tint->color;
    } else if (auto* light = dynamic_cast<PointLight*>(node); light && visible_only) {
      lights.push_back({node, node->lifetime(), layer, 0, at, mod});
    } else {
      items.push_back({node, node->lifetime(), layer, node->effective_z(), at, mod});
    }
    for (std::size_t i = 0; i < node->child_count(); ++i) walk(node->child(i), layer, at, mod);
  }

  // The sort must be stable, since nodes with equal layer and z keep the tree order in which
  // walk() found them.
  void sort() {
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
      return a.layer != b.layer ? a.layer < b.layer : a.z < b.z;
    });
  }
};

}  // namespace

void NodeTree::_collect_draw_order(std::vector<Node*>& out, bool visible_only) {
  Collector c;
  c.visible_only = visible_only;
  c.walk(_root.get(), 0, {}, Color::white());
  c.sort();
  for (const auto& item : c.items) out.push_back(item.node);
}

void NodeTree::dispatch_input(InputEvent& event) {
  // Held state is updated before the hooks, so a key release still registers when a hook handles
  // the event.
  _input_state.feed(event);
  _input_hooks.emit(event);
  if (event.handled) return;
  Collector c;
  c.visible_only = false;
  c.walk(_root.get(), 0, {}, Color::white());
  c.sort();
  // Runs backwards through the draw order, so what is drawn on top is asked first. Visibility and
  // pause are not tested here; an input() handler that cares must check them itself.
  for (auto it = c.items.rbegin(); it != c.items.rend() && !event.handled; ++it) {
    if (it->life.expired() || it->node->tree() != this || it->node->is_queued_for_deletion()) continue;
    it->node->input(event);
  }
}

void NodeTree::draw(Canvas& canvas) {
  Collector c;
  c.visible_only = true;
  c.walk(_root.get(), 0, {}, Color::white());
  c.sort();
  const Vec2 viewport = viewport_size();
  Camera2D* camera = current_camera();
  // A camera may be made current before it enters this tree; until then layer 0 is drawn
  // unshifted.
  const Vec2 view0 = camera && camera->tree() == this ? camera->view_translation(viewport) : Vec2{};

  std::stable_sort(c.lights.begin(), c.lights.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.layer < b.layer; });

  // Lights are added on top of the layer's finished items, with their own modulate and without the
  // layer's tint. Mix blending is restored for what follows.
  auto flush_lights = [&](int layer) {
    for (const auto& l : c.lights) {
      if (l.layer != layer || l.life.expired()) continue;
      const Vec2 view = layer == 0 ? view0 : Vec2{};
      canvas.set_blend(BlendMode::add);
      canvas.set_modulate(l.modulate);
      canvas.set_origin(view + l.origin);
      static_cast<PointLight*>(l.node)->draw_light(canvas);
    }
    canvas.set_blend(BlendMode::mix);
  };

  std::vector<int> layers;
  // The items are sorted by layer, so comparing with the last entry is enough to avoid duplicates.
  // A light's layer may hold no items, hence the full search below.
  for (const auto& item : c.items)
    if (layers.empty() || layers.back() != item.layer) layers.push_back(item.layer);
  for (const auto& l : c.lights)
    if (std::find(layers.begin(), layers.end(), l.layer) == layers.end()) layers.push_back(l.layer);
  std::sort(layers.begin(), layers.end());

  // One cursor passes over the items for all layers, which works only because layers and items are
  // both in ascending layer order.
  std::size_t i = 0;
  for (int layer : layers) {
    const auto tint_it = c.tints.find(layer);
    const Color tint = tint_it == c.tints.end() ? Color::white() : tint_it->second;
    // Only layer 0 moves with the camera. With a view shift of (-100, 0), a node at (150, 20) gets
    // origin (50, 20) there, but (150, 20) on layer 1.
    const Vec2 view = layer == 0 ? view0 : Vec2{};
    canvas.set_blend(BlendMode::mix);
    while (i < c.items.size() && c.items[i].layer == layer) {
      const auto& item = c.items[i++];
      if (item.life.expired() || item.node->tree() != this) continue;
      canvas.set_modulate(tint * item.modulate);
      canvas.set_origin(view + item.origin);
      item.node->draw(canvas);
    }
    flush_lights(layer);
  }
  canvas.set_origin({});
  canvas.set_modulate(Color::white());
  canvas.set_blend(BlendMode::mix);
}

}  // namespace loamridge
