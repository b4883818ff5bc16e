// Which tile TALK and the action prompt are about: the neighbour search around the paws,
// the test whether a tile answers TALK, and the cone that reaches a villager standing
// between tiles. Plain functions over the map and the record, so tests need no display.
#pragma once

#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/json.hpp"
#include "record/map_data.hpp"
#include "world/tile_queries.hpp"

namespace loamridge {
class ContentDb;
}

namespace loamridge::Targeting {

inline constexpr double NPC_NEAREST_PX = 12.0;
inline constexpr double NPC_REACH_PX = 58.0;
inline constexpr double NPC_MIN_DOT = 0.25;
inline constexpr double NPC_MIN_FACING_LENGTH_SQ = 0.01;
// Dot products closer than this are the same direction, so float noise never reorders them.
inline constexpr double DOT_TIE = 0.00001;

// The paw tile's neighbours in the order that breaks the last ties.
extern const std::array<TilePos, 8> NEIGHBOUR_OFFSETS;
extern const std::array<std::string_view, 17> INTERACTIVE_PROPS;
extern const std::array<std::string_view, 12> INTERACTIVE_ANCHORS;

// (floor(x / 32), floor((y - 1) / 32)): a foot on a tile's top edge stands on the tile above.
TilePos tile_of_point(Vec2 p);
bool is_interactive_prop(std::string_view prop);
// One of the named anchors, or a market stall ("stall_...").
bool is_interactive_anchor(std::string_view anchor);

using TileTest = std::function<bool(TilePos)>;

// The paw tile's neighbours other than the target tile, best aligned with the facing first.
std::vector<TilePos> neighbour_order(TilePos paw, TilePos target, Vec2 facing);

// The target tile when it answers; else the first answering neighbour; else the paw tile
// when it answers and no villager stands on it; else the target tile.
TilePos resolve_interaction_target(TilePos paw, TilePos target, Vec2 facing, const TileTest& has_interaction,
                                   const TileTest& villager_on);

// True when a villager at `npc` lies in the cone ahead of a hero at `hero`.
bool npc_fallback_eligible(Vec2 hero, Vec2 npc, Vec2 facing, double reach = NPC_REACH_PX);

// What the interaction test reads of the running game.
struct Scene {
  const WorldMap* world = nullptr;
  const Json* record = nullptr;
  const ContentDb* content = nullptr;
  const std::vector<HenPlacement>* hens = nullptr;
  // The tiles of the villager nodes on the layer.
  std::vector<TilePos> villager_tiles;
};

bool tile_has_interaction(const Scene& scene, TilePos tile);

// The running festival's race flags (empty outside a race), read from its content row.
const Json& festival_flags(const Json& record, const ContentDb& content);
// {x, y} with two whole numbers, else nothing; an empty object is no tile.
std::optional<TilePos> tile_of(const Json& value);

}  // namespace loamridge::Targeting
