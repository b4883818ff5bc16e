/*
 * Moves the hero, chooses its picture and turns input into signals. HeroNode::process cuts frame
 * time into fixed steps; each step samples the held move actions, runs HeroBody::physics_step,
 * then copies position, depth and art to the node and its sprite. Inside the body a step goes from
 * input to collision-tested motion to pose, and a tool animation advances in the pose part.
 * Signals leave the body synchronously through on_signal, so a handler can change the body in the
 * middle of a step. A growing sprite version tells the node when art must be looked up again.
 */
#include "world/hero.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/assets.hpp"
#include "platform/host.hpp"
#include "platform/input.hpp"
#include "platform/system.hpp"
#include "record/text_format.hpp"
#include "ui/feel.hpp"
#include "world/art_names.hpp"

namespace loamridge {

namespace {

// Motion on an axis below this counts as none, which decides whether a blocked move may slide
// round a corner.
constexpr double ZERO_COMPONENT = 0.00001;
// Compared with squared lengths, so it stands for a length of 0.1, both for input strength and for
// velocity in pixels per second.
constexpr double MOVE_EPSILON_SQ = 0.01;
// Applied to a unit vector: 0.35 is the sine of about 20.5 degrees, so each straight facing covers
// about 41 degrees and each diagonal about 49.
constexpr double FACING_THRESHOLD = 0.35;

}  // namespace

const std::array<FacingDir, 8> DIR_VEC = {{
    {"N", 0, -1},
    {"NE", 1, -1},
    {"E", 1, 0},
    {"SE", 1, 1},
    {"S", 0, 1},
    {"SW", -1, 1},
    {"W", -1, 0},
    {"NW", -1, -1},
}};

// Y grows downward, so positive y is south. (1, 0.2) normalizes to about (0.98, 0.20) and gives E;
// (1, 0.5) gives (0.89, 0.45) and SE. A unit vector cannot have both components under the
// threshold, so the order of the two tests does not matter.
std::optional<std::string_view> facing_from_direction(Vec2 direction) {
  if (direction.length_squared() <= 0.0) return std::nullopt;
  const Vec2 n = direction.normalized();
  if (std::abs(n.x) < FACING_THRESHOLD) return n.y > 0.0 ? "S" : "N";
  if (std::abs(n.y) < FACING_THRESHOLD) return n.x > 0.0 ? "E" : "W";
  if (n.y > 0.0) return n.x > 0.0 ? "SE" : "SW";
  return n.x > 0.0 ? "NE" : "NW";
}

// Diagonals come back as (1, 1), not as a unit vector, so a caller that scales the result gets the
// full amount on both axes.
Vec2 facing_dir_vector(std::string_view facing) {
  for (const FacingDir& d : DIR_VEC) {
    if (d.name == facing) return {static_cast<double>(d.x), static_cast<double>(d.y)};
  }
  return {0.0, 1.0};
}

namespace {

// Draw depth is the foot's whole y; a broken position (NaN, far off) must not overflow it.
int depth_of(double y) {
  // The range test is negated on purpose: NaN fails both comparisons and so ends up here, before
  // the cast.
  if (!(y > -1e9 && y < 1e9)) return 0;
  return static_cast<int>(y);
}

}  // namespace

TilePos foot_tile(PixelPos foot) { return tile_of_pixel({foot.x, foot.y - 1.0}); }

// The target follows the vector, not the facing's name: (0.71, 0.71) rounds to a diagonal step,
// while (0.89, 0.45) is named SE but rounds to (1, 0), the tile to the east.
TilePos target_tile_from(PixelPos foot, Vec2 facing_vector) {
  // The game sets facing_vector directly at times; the target stays the neighbouring tile.
  const auto step = [](double v) { return static_cast<int>(std::clamp(std::round(v), -1.0, 1.0)); };
  const TilePos base = foot_tile(foot);
  return {base.x + step(facing_vector.x), base.y + step(facing_vector.y)};
}

// With amp 1.5 and period 1400, t = 350 is a quarter period: the sine is 1 and 1.5 rounds to 2.
// The zero test guards the division.
int idle_bob_y(double t_ms, double amp, double period_ms) {
  if (period_ms == 0.0) return 0;
  return static_cast<int>(std::round(amp * std::sin(2.0 * std::numbers::pi * t_ms / period_ms)));
}

// Three phases that meet without a jump: the windup eases back to -SWING_BACK_PX while lifting,
// the strike speeds up (q squared) to +SWING_FORWARD_PX while the lift falls to 0, and the rest
// eases home. A duration of zero or less counts as finished and gives no offset.
Vec2 swing_pose(double ms, double duration_ms, std::string_view direction) {
  const double p = duration_ms > 0.0 ? std::clamp(ms / duration_ms, 0.0, 1.0) : 1.0;
  double reach = 0.0;
  double lift = 0.0;
  if (p < Feel::SWING_WINDUP_P) {
    const double q = p / Feel::SWING_WINDUP_P;
    const double e = 1.0 - (1.0 - q) * (1.0 - q);
    reach = -Feel::SWING_BACK_PX * e;
    lift = -Feel::SWING_LIFT_PX * e;
  } else if (p < Feel::SWING_STRIKE_END_P) {
    const double q = (p - Feel::SWING_WINDUP_P) / (Feel::SWING_STRIKE_END_P - Feel::SWING_WINDUP_P);
    reach = -Feel::SWING_BACK_PX + (Feel::SWING_BACK_PX + Feel::SWING_FORWARD_PX) * q * q;
    lift = -Feel::SWING_LIFT_PX * (1.0 - q);
  } else {
    const double q = (p - Feel::SWING_STRIKE_END_P) / (1.0 - Feel::SWING_STRIKE_END_P);
    const double e = 1.0 - (1.0 - q) * (1.0 - q);
    reach = Feel::SWING_FORWARD_PX * (1.0 - e);
  }
  const Vec2 a = facing_dir_vector(direction);
  // Reach follows the facing, but lift always acts on y, where negative is up.
  return {std::round(reach * a.x), std::round(reach * a.y + lift)};
}

// Uses the same phase limits as swing_pose, so the picture changes exactly when the motion does; a
// value on a limit belongs to the later frame.
int tool_frame_at(double p) {
  if (p < Feel::SWING_WINDUP_P) return 0;
  if (p < Feel::SWING_STRIKE_END_P) return 1;
  return 2;
}

std::string_view hero_signal_name(HeroSignal signal) {
  switch (signal) {
    case HeroSignal::tool_requested: return "tool_requested";
    case HeroSignal::interact_requested: return "interact_requested";
    case HeroSignal::sniff_requested: return "sniff_requested";
    case HeroSignal::slot_requested: return "slot_requested";
    case HeroSignal::cycle_requested: return "cycle_requested";
    case HeroSignal::bag_requested: return "bag_requested";
    case HeroSignal::reset_requested: return "reset_requested";
    case HeroSignal::menu_requested: return "menu_requested";
    case HeroSignal::footstep_requested: return "footstep_requested";
    case HeroSignal::deny_requested: return "deny_requested";
    case HeroSignal::tool_animation_contact: return "tool_animation_contact";
    case HeroSignal::tool_animation_finished: return "tool_animation_finished";
  }
  return "";
}

HeroBody::HeroBody() : corner_slide_px(Feel::CORNER_SLIDE_PX) {}

// The handler runs before this returns and may start or end an animation, so callers must settle
// their own state first and not rely on old values afterwards.
void HeroBody::emit(HeroSignal signal, int index, std::string kind) {
  if (on_signal) on_signal(HeroEmit{signal, index, std::move(kind)});
}

// Places the feet without asking can_occupy and leaves facing, walk frame and any running
// animation as they are.
void HeroBody::set_spawn(PixelPos value) {
  position = value;
  depth = depth_of(value.y);
}

// The vector stays in force until the next call, because physics_step reads it without clearing
// it. The limit keeps a long stick vector from exceeding WALK_SPEED.
void HeroBody::set_touch_vector(Vec2 value) { _touch_vector = value.limit_length(1.0); }

// facing_vector is refreshed even when the name stays the same, since target_tile depends on the
// exact direction. Only a new name restarts the walk cycle and asks for new art.
void HeroBody::_set_facing(Vec2 direction) {
  const auto name = facing_from_direction(direction);
  if (!name) return;
  facing_vector = direction.normalized();
  if (facing != *name) {
    facing = std::string(*name);
    _walk_frame = 0;
    ++_sprite_version;
  }
}

// Called on nearly every step, often with the same frame; the early return keeps that from asking
// for art again.
void HeroBody::set_walk_frame(int frame) {
  if (_walk_frame == frame) return;
  _walk_frame = frame;
  ++_sprite_version;
}

// The animation's lock needs no release call: it ends when update_pose drops _anim.
bool HeroBody::movement_locked() const { return input_locked || dialogue_locked || (_anim && _anim->lock); }

// On false nothing has changed and no contact or finished signal will come, so a caller waiting
// for them must check the result. A call during a running animation replaces it from time zero,
// and the replaced one never sends finished. Only frame 0 of the art is probed.
bool HeroBody::play_tool_animation(std::string_view kind, bool lock_movement) {
  if (reduced_motion) return false;
  if (kind != "swing" && kind != "pour") return false;
  const std::string first = ArtNames::hero_tool_art(facing, kind, 0);
  if (!art_exists || !art_exists(first)) return false;
  _anim = ToolAnimation{std::string(kind), 0.0, false, lock_movement};
  // Set here so that art_name shows the tool at once, before the next update_pose.
  _frame_override = 0;
  _render_offset = {};
  ++_sprite_version;
  return true;
}

ToolAnimationState HeroBody::tool_animation_state() const {
  ToolAnimationState s;
  if (!_anim) return s;
  s.active = true;
  s.kind = _anim->kind;
  s.frame = _frame_override.value_or(-1);
  s.elapsed_ms = std::round(_anim->elapsed_ms * 10.0) / 10.0;
  s.contact = _anim->contact;
  return s;
}

std::string HeroBody::art_name() const {
  if (_anim && _frame_override) {
    return ArtNames::hero_tool_art(facing, _anim->kind, *_frame_override);
  }
  return ArtNames::hero_art(facing, _walk_frame);
}

// Signals are sent for many verbs, but only the wheel and the journal consume the event. When one
// event presses several actions, the first match in the chain wins.
bool HeroBody::handle_verb(const HeroVerbEvent& event) {
  if (event.wheel != 0) {
    emit(HeroSignal::cycle_requested, event.wheel < 0 ? -1 : 1);
    return true;
  }
  if (!event.discrete) return false;
  const auto presses = [&](std::string_view action) {
    return std::find(event.actions.begin(), event.actions.end(), action) != event.actions.end();
  };
  if (presses("use")) {
    emit(HeroSignal::tool_requested);
  } else if (presses("interact")) {
    emit(HeroSignal::interact_requested);
  } else if (presses("sniff")) {
    emit(HeroSignal::sniff_requested);
  } else if (presses("bag")) {
    emit(HeroSignal::bag_requested);
  } else if (presses("journal")) {
    emit(HeroSignal::menu_requested);
    return true;
  } else if (event.key_r) {
    // Tested after the named actions but before the slots, so an R key bound to one of those
    // actions does not reset.
    emit(HeroSignal::reset_requested);
  } else {
    for (std::size_t i = 0; i < InputActions::SLOTS.size(); ++i) {
      if (presses(InputActions::SLOTS[i])) {
        emit(HeroSignal::slot_requested, static_cast<int>(i));
        break;
      }
    }
  }
  return false;
}

void HeroBody::physics_step(const HeroMoveInput& input, double delta, double now_ms) {
  // The pose still advances while locked; without that, an animation that locks movement would
  // never end and never give it back.
  if (movement_locked()) {
    velocity = {};
    update_pose(delta, false, now_ms);
    return;
  }

  // Opposite keys cancel out, and the limit turns (1, 1) into about (0.71, 0.71), so walking
  // diagonally is no faster.
  const Vec2 keyboard = Vec2(input.right - input.left, input.down - input.up).limit_length(1.0);
  const bool keyboard_moves = keyboard.length_squared() > MOVE_EPSILON_SQ;
  // The keyboard wins outright; the two inputs are never added together.
  const Vec2 direction = keyboard_moves ? keyboard : _touch_vector;
  const bool touch_moves = !keyboard_moves && _touch_vector.length_squared() > MOVE_EPSILON_SQ;

  const Vec2 dir = direction.limit_length(1.0);
  velocity = {dir.x * WALK_SPEED, dir.y * WALK_SPEED};
  bool moved = false;
  if (velocity.length_squared() > MOVE_EPSILON_SQ) {
    _set_facing(direction);
    // At full input and 60 steps a second this is 144 / 60 = 2.4 pixels.
    moved = move_with_collision({velocity.x * delta, velocity.y * delta});

    // One deny per push: the flag holds back repeats until the hero moves, the stick is released
    // or the keyboard takes over.
    if (touch_moves && !moved) {
      if (!_touch_blocked) {
        _touch_blocked = true;
        emit(HeroSignal::deny_requested);
      }
    } else {
      _touch_blocked = false;
    }

    if (!moved) {
      _walk_clock = 0.0;
      set_walk_frame(0);
    } else if (reduced_motion) {
      // Holding frame 0 also silences footsteps, which are sent only when the frame advances.
      set_walk_frame(0);
    } else {
      _walk_clock += delta;
      if (_walk_clock >= WALK_FRAME_SECONDS) {
        // Keeping the remainder holds the average pace: 0.12 s is 7.2 steps, so a frame changes
        // after 8 steps, then after 7, and so on.
        _walk_clock -= WALK_FRAME_SECONDS;
        set_walk_frame((_walk_frame + 1) % 4);
        // Frames 1 and 3 are the footfalls, so steady walking sends one every 0.24 s.
        if (_walk_frame % 2 == 1) emit(HeroSignal::footstep_requested);
      }
    }
  } else {
    _touch_blocked = false;
    _walk_clock = 0.0;
    set_walk_frame(0);
  }

  update_pose(delta, moved, now_ms);
  // Read after update_pose, so a position set by a signal handler is counted too.
  depth = depth_of(position.y);
}

// The axes are tried one after the other, x first, so a diagonal move into a wall keeps its free
// half and glides along. The result compares real positions, so a corner slide counts as movement.
bool HeroBody::move_with_collision(Vec2 m) {
  const PixelPos start = position;
  if (!can_occupy) {
    position = {position.x + m.x, position.y + m.y};
    return !(position == start);
  }
  const bool x_zero = std::abs(m.x) < ZERO_COMPONENT;
  const bool y_zero = std::abs(m.y) < ZERO_COMPONENT;
  if (!x_zero) {
    const PixelPos next{position.x + m.x, position.y};
    if (occupiable(next)) {
      position = next;
    } else if (y_zero) {
      // Only a straight move slides; a diagonal one still has its other axis to move on.
      corner_slide({m.x, 0.0}, true);
    }
  }
  if (!y_zero) {
    const PixelPos next{position.x, position.y + m.y};
    if (occupiable(next)) {
      position = next;
    } else if (x_zero) {
      corner_slide({0.0, m.y}, false);
    }
  }
  return !(position == start);
}

// Looks for the smallest sideways shift that lets the full forward step through. Blocked at y =
// 100 while moving right, it tries 99, 101, 98, 102 and so on. The shift is made within one step,
// and a corner_slide_px of 0 turns sliding off.
bool HeroBody::corner_slide(Vec2 m, bool side_is_vertical) {
  for (int d = 1; d <= corner_slide_px; ++d) {
    for (const int sign : {-1, 1}) {
      const double side = static_cast<double>(sign * d);
      const PixelPos candidate = side_is_vertical ? PixelPos{position.x + m.x, position.y + m.y + side}
                                                  : PixelPos{position.x + m.x + side, position.y + m.y};
      if (occupiable(candidate)) {
        position = candidate;
        return true;
      }
    }
  }
  return false;
}

void HeroBody::update_pose(double delta, bool moving, double now_ms) {
  const bool had_override = _frame_override.has_value();
  const std::optional<int> old_override = _frame_override;

  if (reduced_motion) {
    if (_anim) {
      const std::string kind = _anim->kind;
      const bool contact_sent = _anim->contact;
      // The animation is dropped before the signals go out, so handlers see an idle body. A
      // contact not yet sent goes first, so listeners still get it before finished.
      _anim.reset();
      _frame_override.reset();
      _render_offset = {};
      if (!contact_sent) emit(HeroSignal::tool_animation_contact, 0, kind);
      emit(HeroSignal::tool_animation_finished, 0, kind);
    }
    _frame_override.reset();
    _render_offset = {};
  } else if (_anim) {
    // Capping the time makes a long step land exactly on p = 1. Such a step can send both contact
    // and finished.
    _anim->elapsed_ms = std::min(static_cast<double>(Feel::SWING_MS), _anim->elapsed_ms + delta * 1000.0);
    const double p = _anim->elapsed_ms / Feel::SWING_MS;
    _render_offset = swing_pose(_anim->elapsed_ms, Feel::SWING_MS, facing);
    _frame_override = tool_frame_at(p);
    if (!_anim->contact && p >= Feel::STRIKE_P) {
      // Marked before the signal: afterwards _anim may already be a new animation, which must
      // still send its own contact.
      _anim->contact = true;
      emit(HeroSignal::tool_animation_contact, 0, _anim->kind);
    }
    // A handler may have started a new animation; only the one that ran here can finish.
    if (_anim && _anim->elapsed_ms >= Feel::SWING_MS && _anim->contact) {
      const std::string kind = _anim->kind;
      _anim.reset();
      _frame_override.reset();
      _render_offset = {};
      emit(HeroSignal::tool_animation_finished, 0, kind);
    }
  } else {
    _frame_override.reset();
    _render_offset = moving ? Vec2{} : Vec2{0.0, static_cast<double>(idle_bob_y(now_ms, Feel::IDLE_BOB_AMP, Feel::IDLE_BOB_MS))};
  }

  // Only a changed frame needs new art; sync_sprite reads the offset on every call anyway.
  if (_frame_override != old_override || (!_anim && had_override)) ++_sprite_version;
}

// ---- the node ----

namespace {

// At most this many physics steps catch up in one frame; a longer stall is dropped.
constexpr int MAX_STEPS_PER_FRAME = 6;

}  // namespace

// Both callbacks capture this node, so the body must not be copied out and used after the node is
// gone.
HeroNode::HeroNode() : Node("Pippo") {
  _sprite = make_child<Sprite>("PippoSprite");
  _sprite->centered = false;
  body.art_exists = [this](const std::string& name) { return art(name) != nullptr; };
  body.on_signal = [this](const HeroEmit& e) { forward(e); };
}

void HeroNode::set_world(const WorldMap* world) {
  _world = world;
  if (world) {
    // The test holds the plain pointer, so the world must outlive it or be replaced through
    // set_world first.
    body.can_occupy = [world](PixelPos p) { return world->can_occupy(p); };
  } else {
    body.can_occupy = nullptr;
  }
}

void HeroNode::set_spawn(PixelPos value) {
  body.set_spawn(value);
  set_position({value.x, value.y});
  set_z_index(body.depth);
  sync_sprite();
}

void HeroNode::_set_facing(Vec2 direction) {
  body._set_facing(direction);
  sync_sprite();
}

void HeroNode::_update_sprite() {
  body._update_sprite();
  sync_sprite();
}

bool HeroNode::play_tool_animation(std::string_view kind, bool lock_movement) {
  const bool started = body.play_tool_animation(kind, lock_movement);
  if (started) sync_sprite();
  return started;
}

AssetStore* HeroNode::assets() const {
  if (_assets) return _assets;
  if (tree()) return &tree()->host().assets();
  return nullptr;
}

// Also answers the body's art_exists, so probing a tool animation loads and caches its first
// picture.
TexturePtr HeroNode::art(const std::string& name) {
  auto it = _art_cache.find(name);
  if (it != _art_cache.end()) return it->second;
  AssetStore* store = assets();
  if (!store) return nullptr;  // nothing to ask yet; do not remember a miss we never probed
  TexturePtr tex = store->texture("assets/art/" + name);
  _art_cache.emplace(name, tex);
  return tex;
}

void HeroNode::forward(const HeroEmit& e) {
  switch (e.signal) {
    case HeroSignal::tool_requested: tool_requested.emit(); break;
    case HeroSignal::interact_requested: interact_requested.emit(); break;
    case HeroSignal::sniff_requested: sniff_requested.emit(); break;
    case HeroSignal::slot_requested: slot_requested.emit(e.index); break;
    case HeroSignal::cycle_requested: cycle_requested.emit(e.index); break;
    case HeroSignal::bag_requested: bag_requested.emit(); break;
    case HeroSignal::reset_requested: reset_requested.emit(); break;
    case HeroSignal::menu_requested: menu_requested.emit(); break;
    case HeroSignal::footstep_requested: footstep_requested.emit(); break;
    case HeroSignal::deny_requested: deny_requested.emit(); break;
    case HeroSignal::tool_animation_contact: tool_animation_contact.emit(e.kind); break;
    case HeroSignal::tool_animation_finished: tool_animation_finished.emit(e.kind); break;
  }
}

void HeroNode::physics_step(double delta) {
  HeroMoveInput in;
  // Outside a tree all strengths stay 0, and only the touch vector can move the hero.
  if (NodeTree* t = tree()) {
    const InputState& held = t->input_state();
    const InputMap& map = t->input_map();
    in.left = held.action_strength(map, Actions::MOVE_LEFT);
    in.right = held.action_strength(map, Actions::MOVE_RIGHT);
    in.up = held.action_strength(map, Actions::MOVE_UP);
    in.down = held.action_strength(map, Actions::MOVE_DOWN);
  }
  body.physics_step(in, delta, static_cast<double>(monotonic_ms()));
  set_position({body.position.x, body.position.y});
  set_z_index(body.depth);
  sync_sprite();
}

// Unused time carries over: a dt of 0.04 runs two steps and leaves about 0.007 s for the next
// frame.
void HeroNode::process(double dt) {
  _step_clock += dt;
  int steps = 0;
  while (_step_clock >= PHYSICS_STEP && steps < MAX_STEPS_PER_FRAME) {
    _step_clock -= PHYSICS_STEP;
    physics_step(PHYSICS_STEP);
    ++steps;
  }
  // After a dt of 0.5, six steps cover 0.1 s and the remaining 0.4 s is discarded here.
  if (_step_clock >= PHYSICS_STEP) _step_clock = 0.0;
}

void HeroNode::input(InputEvent& event) {
  HeroVerbEvent verb;
  if (event.type == InputEventType::mouse_button && event.pressed) {
    if (event.button == MouseButton::wheel_up) verb.wheel = -1;
    if (event.button == MouseButton::wheel_down) verb.wheel = 1;
  }
  verb.discrete = InputActions::is_discrete_press(event);
  if (verb.discrete) {
    verb.key_r = event.type == InputEventType::key && event.key == Key::r;
    // Without a tree there is no key mapping, so only action events that carry the action's own
    // name count.
    const InputMap* map = tree() ? &tree()->input_map() : nullptr;
    for (const std::string& action : InputMap::action_names()) {
      const bool pressed = map ? map->is_action_pressed(event, action)
                               : (event.type == InputEventType::action && event.action == action);
      if (pressed) verb.actions.push_back(action);
    }
  }
  if (body.handle_verb(verb)) event.set_handled();
}

void HeroNode::sync_sprite() {
  // _shown_version starts at a value the body does not begin with, so the first sync loads a
  // picture. While there is no asset store the version stays unshown and is tried again later.
  if (body.sprite_version() != _shown_version && assets()) {
    // A missing picture leaves the current one on screen.
    if (TexturePtr tex = art(body.art_name())) _sprite->texture = std::move(tex);
    _shown_version = body.sprite_version();
  }
  const Vec2 size = _sprite->texture ? _sprite->texture->size() : Vec2{};
  const Vec2 off = body.render_offset();
  // Centres the picture on the foot point with its bottom edge 8 pixels below it: a 32 by 48
  // picture at rest goes to (-16, -40).
  _sprite->set_position({-size.x / 2.0 + off.x, -size.y + 8.0 + off.y});
}

}  // namespace loamridge
