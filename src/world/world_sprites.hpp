// What stands on the map: the decor props and the sprites of the record's live state, built
// as plain descriptions (pure), then mirrored by the world as nodes in one depth space.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/camera.hpp"
#include "platform/canvas.hpp"
#include "platform/json.hpp"
#include "record/map_data.hpp"

namespace loamridge {

class ContentDb;
struct MineAuthorshipPlan;

struct SpriteMarker {
  std::string text;
  Rect2 box;  // relative to the sprite's top-left corner
  int size = 16;
  Color color;
};

enum class LightKind { lamp, state, window, scene };

struct SpriteLight {
  std::string name;
  LightKind kind = LightKind::lamp;
  Vec2 center;  // relative to the sprite's top-left corner (state and scene lights: map pixels)
  Vec2 reach;   // pixels across and up and down
  double energy = 0.72;
  Color color;
  bool starts_on = false;
};

struct SpriteDesc {
  std::string name;
  std::string file;
  Vec2 top_left;  // exact, in map pixels; drawn at whole pixels
  int depth = 0;
  double scale = 1.0;
  Color modulate = Color::white();
  double opacity = 1.0;
  std::vector<SpriteMarker> markers;
  bool shadow = false;
  Vec2 shadow_center;  // in the sprite's own pixels
  double shadow_rx = 0.0;
  double shadow_ry = 0.0;
  bool sway = false;
  double sway_phase = 0.0;
  std::vector<SpriteLight> lights;
  std::vector<Rect2> panes;  // in the sprite's own pixels
  std::string hen_id;
  double hen_phase = 0.0;
};

// What the builders read; `art` answers the world's texture lookup (null for a miss).
struct SpriteContext {
  std::string_view map_id;
  const MapData* map = nullptr;
  const Json* record = nullptr;
  const ContentDb* content = nullptr;
  std::function<TexturePtr(const std::string&)> art;
  const MineAuthorshipPlan* plan = nullptr;
  // Windows found in a building's art, cached by the caller ("prop|path"); may be empty.
  std::function<std::vector<Rect2>(const std::string& prop, const std::string& file, const Texture& art)> windows;
};

std::vector<SpriteDesc> build_props(const SpriteContext& ctx);
// The pictures build_props will ask for by the map's decor (fences aside), each once.
std::vector<std::string> decor_art_files(const SpriteContext& ctx);
std::vector<SpriteDesc> build_state_sprites(const SpriteContext& ctx);

// Mask of fence rows among `decor` around the tile: 1 above, 2 right, 4 below, 8 left.
int fence_neighbor_mask(TilePos tile, const std::vector<MapDecor>& decor);
bool north_wall_shelf_needs_lift(std::string_view prop, int tile_y);
// The fence asset of a tile: the map's fences plus, on the farm, the placed ones.
std::string fence_asset_for(const SpriteContext& ctx, TilePos tile);
// Shadow, sway marks and the light step of a prop-like sprite.
void decorate_prop_sprite(SpriteDesc& sprite, std::string_view prop, const Texture& art, const SpriteContext& ctx);

// Window rectangles of a facade building's art.
std::vector<Rect2> facade_glass_regions(const Image* image, std::string_view prop);

// The hen's frame, offset from rest and depth at a time of the world's clock.
struct HenPose {
  int frame = 0;
  Vec2 offset;
};
HenPose hen_pose(double t, double phase, bool reduced_motion);
// The sway offset of a tree.
Vec2 sway_offset(double t, double phase, bool reduced_motion);

// Lamps and state lights: on with a record in the mine, or from 18:00 to before 07:00.
bool ordinary_light_on(const Json* record, std::string_view map_id);
// Windows: on with a record from 19:00, or at 06:00 and before.
bool window_light_on(const Json* record);

// A sprite of the layers: its art at whole pixels, with its shadow behind and its markers.
class WorldSprite : public Sprite {
 public:
  explicit WorldSprite(const SpriteDesc& desc, TexturePtr art);
  SpriteDesc desc;
  Vec2 rest;  // the exact rest position

 protected:
  void draw(Canvas& canvas) override;
};

// A lit pane over a facade window, drawn just in front of its building.
class WindowPane : public Node {
 public:
  WindowPane(std::string name, Rect2 rect) : Node(std::move(name)), rect(rect) {}
  Rect2 rect;

 protected:
  void draw(Canvas& canvas) override;
};

}  // namespace loamridge
