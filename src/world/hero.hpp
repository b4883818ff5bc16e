// The hero's body: movement against the world's tiles, the eight-way facing, walking and
// tool animations, and the verbs a press turns into. HeroBody is plain code driven by an
// input snapshot and a time step; HeroNode puts it in the node tree and draws it.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/camera.hpp"
#include "platform/geometry.hpp"
#include "platform/node.hpp"
#include "platform/signal.hpp"
#include "record/map_data.hpp"

namespace loamridge {

inline constexpr double WALK_SPEED = 144.0;        // pixels per second at full input
inline constexpr double WALK_FRAME_SECONDS = 0.12;  // seconds per walk frame

struct FacingDir {
  std::string_view name;
  int x;
  int y;
};

// The eight facings and their unit-less vectors.
extern const std::array<FacingDir, 8> DIR_VEC;

// The facing of a direction; nothing for a zero vector, which has none.
std::optional<std::string_view> facing_from_direction(Vec2 direction);
// DIR_VEC of a name, (0, 1) for a name not in the table.
Vec2 facing_dir_vector(std::string_view facing);

// The tile under the paws: the row is taken one pixel above the foot point, so a foot on a
// tile's top edge belongs to the tile above.
TilePos foot_tile(PixelPos foot);
// The paw tile plus the facing vector's components rounded (halves away from zero), one
// step at most.
TilePos target_tile_from(PixelPos foot, Vec2 facing_vector);

// Vertical idle bob in whole pixels.
int idle_bob_y(double t_ms, double amp = 1.5, double period_ms = 1400.0);

// The tool animation's sprite offset at a time, in whole pixels.
Vec2 swing_pose(double ms, double duration_ms, std::string_view direction);

// Tool frame 0, 1 or 2 for a fraction of the animation.
int tool_frame_at(double p);

// What the body tells the game; `index` carries the slot (0 to 4) or the wheel step (-1, +1),
// `kind` the tool animation's kind.
enum class HeroSignal {
  tool_requested,
  interact_requested,
  sniff_requested,
  slot_requested,
  cycle_requested,
  bag_requested,
  reset_requested,
  menu_requested,
  footstep_requested,
  deny_requested,
  tool_animation_contact,
  tool_animation_finished,
};

struct HeroEmit {
  HeroSignal signal;
  int index = 0;
  std::string kind;
  bool operator==(const HeroEmit&) const = default;
};

std::string_view hero_signal_name(HeroSignal signal);

// One physics step's movement input: the strengths (0 to 1) of the four move actions.
struct HeroMoveInput {
  double left = 0.0;
  double right = 0.0;
  double up = 0.0;
  double down = 0.0;
};

// One input event as the verb handler sees it.
struct HeroVerbEvent {
  int wheel = 0;             // a pressed wheel step: -1 up, +1 down, 0 none
  bool discrete = false;     // a non-repeat key press or a pressed action event
  bool key_r = false;        // a key event for the R key
  std::vector<std::string> actions;  // the input actions the event presses
};

struct ToolAnimationState {
  bool active = false;
  std::string kind;
  int frame = -1;
  double elapsed_ms = 0.0;
  bool contact = false;
};

class HeroBody {
 public:
  using OccupyTest = std::function<bool(PixelPos)>;
  using ArtTest = std::function<bool(const std::string&)>;
  using SignalSink = std::function<void(const HeroEmit&)>;

  // The world's foot-box test; without one the body moves freely.
  OccupyTest can_occupy;
  // Whether an art file is available; without one no tool animation can start.
  ArtTest art_exists;
  // Receives every signal at once, in the order it is sent.
  SignalSink on_signal;

  PixelPos position;
  Vec2 velocity;
  int depth = 0;
  std::string facing = "S";
  Vec2 facing_vector{0.0, 1.0};
  bool input_locked = false;
  bool dialogue_locked = false;
  bool reduced_motion = false;
  int corner_slide_px;

  HeroBody();

  void set_spawn(PixelPos value);
  void set_touch_vector(Vec2 value);
  Vec2 touch_vector() const { return _touch_vector; }
  TilePos target_tile() const { return target_tile_from(position, facing_vector); }

  // Turns the hero toward a direction; a zero vector changes nothing.
  void _set_facing(Vec2 direction);
  // Asks for the art to be chosen again (after `facing` was set directly).
  void _update_sprite() { ++_sprite_version; }

  bool play_tool_animation(std::string_view kind, bool lock_movement = false);
  bool play_swing() { return play_tool_animation("swing"); }
  ToolAnimationState tool_animation_state() const;

  // Turns one input event into at most one signal; true when the event is consumed.
  bool handle_verb(const HeroVerbEvent& event);

  // One fixed physics step of `delta` seconds; `now_ms` is the program clock for the idle bob.
  void physics_step(const HeroMoveInput& input, double delta, double now_ms);

  // What the sprite shows: the art name, and its offset from the rest place.
  std::string art_name() const;
  Vec2 render_offset() const { return _render_offset; }
  int walk_frame() const { return _walk_frame; }
  std::optional<int> frame_override() const { return _frame_override; }
  bool movement_locked() const;
  // Grows every time the art must be chosen again.
  unsigned sprite_version() const { return _sprite_version; }

 private:
  struct ToolAnimation {
    std::string kind;
    double elapsed_ms = 0.0;
    bool contact = false;
    bool lock = false;
  };

  void emit(HeroSignal signal, int index = 0, std::string kind = {});
  bool move_with_collision(Vec2 motion);
  bool corner_slide(Vec2 motion, bool side_is_vertical);
  bool occupiable(PixelPos p) const { return !can_occupy || can_occupy(p); }
  void update_pose(double delta, bool moving, double now_ms);
  void set_walk_frame(int frame);

  Vec2 _touch_vector;
  int _walk_frame = 0;
  double _walk_clock = 0.0;
  std::optional<ToolAnimation> _anim;
  Vec2 _render_offset;
  std::optional<int> _frame_override;
  bool _touch_blocked = false;
  unsigned _sprite_version = 0;
};

class AssetStore;

// The hero in the node tree, named "Pippo": reads the held move actions and the touch stick,
// runs the body at a fixed 60 steps a second, turns input events into its signals and shows
// the body's art on its child sprite "PippoSprite".
class HeroNode : public Node {
 public:
  static constexpr double PHYSICS_STEP = 1.0 / 60.0;

  HeroNode();

  HeroBody body;

  // The world whose foot-box test moves are checked against; null moves freely.
  void set_world(const WorldMap* world);
  const WorldMap* world() const { return _world; }
  // Where the art comes from; without one the tree's host assets are used.
  void set_assets(AssetStore* assets) { _assets = assets; }

  void set_spawn(PixelPos value);
  void set_touch_vector(Vec2 value) { body.set_touch_vector(value); }
  TilePos target_tile() const { return body.target_tile(); }
  void _set_facing(Vec2 direction);
  void _update_sprite();
  bool play_tool_animation(std::string_view kind, bool lock_movement = false);
  bool play_swing() { return play_tool_animation("swing"); }
  ToolAnimationState tool_animation_state() const { return body.tool_animation_state(); }

  // One physics step with the move actions as the tree holds them now.
  void physics_step(double delta);

  Sprite* sprite() const { return _sprite; }

  Signal<> tool_requested;
  Signal<> interact_requested;
  Signal<> sniff_requested;
  Signal<int> slot_requested;
  Signal<int> cycle_requested;
  Signal<> bag_requested;
  Signal<> reset_requested;
  Signal<> menu_requested;
  Signal<> footstep_requested;
  Signal<> deny_requested;
  Signal<std::string> tool_animation_contact;
  Signal<std::string> tool_animation_finished;

 protected:
  void process(double dt) override;
  void input(InputEvent& event) override;

 private:
  void forward(const HeroEmit& e);
  // The texture of an art name under assets/art, a miss remembered as null.
  TexturePtr art(const std::string& name);
  AssetStore* assets() const;
  void sync_sprite();

  const WorldMap* _world = nullptr;
  AssetStore* _assets = nullptr;
  Sprite* _sprite = nullptr;
  std::map<std::string, TexturePtr, std::less<>> _art_cache;
  unsigned _shown_version = ~0u;
  double _step_clock = 0.0;
};

}  // namespace loamridge
