// The hoe, the seeds and the watering can on the map: the world's soil checks, the stroke
// over a tool's area pattern, who pays the energy, and the line the player reads.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/json.hpp"
#include "sim/action_result.hpp"
#include "record/map_data.hpp"

namespace loamridge {

class GameState;

class FarmTools {
 public:
  // `refresh_state` rebuilds the world's drawn state after a change; it may be empty.
  FarmTools(const WorldMap& world, GameState* game, std::function<void()> refresh_state = {});

  // One use of a tool on one tile. The result carries `message` always and `ok` once the
  // farming rules answered.
  ActionResult try_use_tool(std::string_view tool, TilePos tile, std::string_view item_id = "seed_pawsnip",
                            bool no_energy = false, const Json& quality = Json(),
                            const Json& src_crop = Json());

  // One stroke from the target tile in the facing direction over the tool's area pattern.
  ActionResult try_use_tool_area(std::string_view tool, TilePos tile, std::string_view facing,
                                 std::string_view item_id = "seed_pawsnip",
                                 const Json& quality = Json(),
                                 const Json& src_crop = Json());

  // The player's line for a refusal code.
  std::string error_message(std::string_view code) const;
  // The player's line for a successful result.
  std::string result_message(const ActionResult& result) const;

 private:
  bool in_greenhouse() const;
  // The crop record on the tile in the current map's plot, or null.
  const Json& crop_at(TilePos tile) const;
  void refresh() const;

  const WorldMap& _world;
  GameState* _game;
  std::function<void()> _refresh_state;
};

}  // namespace loamridge
