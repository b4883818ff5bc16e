// The villagers, resident dogs and ambient actors on the current map: where each one's
// schedule puts them, their sprites with frames and the idle bob, walks between places,
// arrivals and departures through doors, circuits and sleepers' markers.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.hpp"
#include "platform/camera.hpp"
#include "platform/geometry.hpp"
#include "platform/json.hpp"
#include "record/content_db.hpp"
#include "record/map_data.hpp"

namespace loamridge {

inline constexpr double NPC_WALK_TILES_PER_SEC = 3.0;

namespace Villagers {

// A map or anchor name as the schedules write it, resolved to the one the maps use.
std::string alias_map(std::string_view map);
// The names written for a map, in the alias table's order.
std::vector<std::string> map_aliases_of(std::string_view map);
std::string alias_anchor(std::string_view resolved_map, std::string_view anchor);
// {map, x, y} in tiles for a tile or anchor reference. A tile reference that names no map
// lies on the map of the slot it comes from.
Json resolve_position(const ContentDb& content, const Json& at, std::string_view slot_map = "farm");
// Frames of a villager's facing present in the game data, 0 to 8.
int available_frames(AssetStore& assets, std::string_view id, std::string_view facing);
// "E"/"W" when the move is mostly sideways, else "S" down and "N" up (or still).
std::string leg_facing(Vec2 from, Vec2 to);
// Where a villager stands on a tile: the same foot point the world gives anchors.
Vec2 foot_point(int x, int y);

}  // namespace Villagers

// One villager on the map, named "NPC_<id>", carrying the villager's id as metadata.
class VillagerSprite : public Node {
 public:
  VillagerSprite(std::string id, std::string prop, AssetStore& assets);

  const std::string& villager_id() const { return _id; }
  std::string facing = "S";
  int frame = 0;
  int bob = 0;
  bool walking = false;
  bool patrolling = false;
  bool departing = false;
  // The place whose circuit is running, so the clock can tell the same circuit from a new one.
  Json patrol_place;

  // A one-way walk over the given foot points.
  void walk(std::deque<Vec2> points);
  // The same points, over and over, for the given place.
  void patrol(std::deque<Vec2> points, Json place = Json::object());
  void stop_patrol();
  void put_at(Vec2 foot);
  TilePos tile() const;
  bool walk_animating() const { return _walk_anim; }

 protected:
  void process(double dt) override;
  void draw(Canvas& canvas) override;

 private:
  void start_walk_animation();
  void stop_walk_animation(bool take_up_idle);
  void face(const std::string& f);
  void arrive();

  std::string _id;
  std::string _prop_file;
  AssetStore& _assets;
  std::deque<Vec2> _legs;
  std::deque<Vec2> _circuit;
  bool _idling = true;
  bool _walk_anim = false;
  double _idle_ms = 0.0;
  double _walk_clock = 0.0;
  int _walk_frames = 1;
};

}  // namespace loamridge
