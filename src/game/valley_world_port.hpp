// The world node seen through the controller's port: every call goes straight to `World`.
#pragma once

#include "game/ports.hpp"
#include "world/world.hpp"

namespace loamridge {

// Holds a plain reference and owns nothing, so the World must outlive the port. The port adds no
// state and no checks: arguments, results and refusals pass through as they are.
class ValleyWorldPort : public WorldPort {
 public:
  explicit ValleyWorldPort(World& world) : _world(world) {}
  Node& node() override { return _world; }
  // Hands back the concrete type to callers that need more of the World than the WorldPort
  // interface offers.
  World& world() { return _world; }
  void configure(const ContentDb* content, GameState* game) override { _world.configure(content, game); }
  bool load_map(std::string_view id) override { return _world.load_map(id); }
  const WorldMap& map() const override { return _world.world_map(); }
  ActionResult try_use_tool_area(std::string_view tool, TilePos tile, std::string_view facing,
                                 std::string_view item_id, const Json& quality, const Json& src_crop) override {
    return _world.try_use_tool_area(tool, tile, facing, item_id, quality, src_crop);
  }
  void refresh_state() override { _world.refresh_state(); }
  void set_target_highlight(TilePos tile, bool visible, bool valid) override {
    _world.set_target_highlight(tile, visible, valid);
  }

 private:
  World& _world;
};

}  // namespace loamridge
