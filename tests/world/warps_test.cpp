/*
 * Checks which warp a tile triggers on small maps built in memory. Each case goes through hit,
 * which turns the result of warp_at into the name of the destination, so hits and misses compare
 * as plain strings. The cases cover how far a door reaches beyond its own tile and which warp wins
 * when two cover the same one.
 */
#include "world/warps.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/json.hpp"

namespace loamridge {
namespace {

MapData map_with_warps(int w, int h, Json warps) {
  return MapData(Json{{"id", "room"}, {"w", w}, {"h", h}, {"warps", std::move(warps)}});
}

// The presentation key is left out when empty, so the plain warp case also covers a record without
// that field.
Json warp(int x, int y, const std::string& to, const std::string& presentation = "") {
  Json j = {{"x", x}, {"y", y}, {"to", to}, {"anchor", "start"}};
  if (!presentation.empty()) j["presentation"] = presentation;
  return j;
}

// Which warp (by its `to`) each tile triggers; "" for none.
std::string hit(const MapData& map, int x, int y) {
  const MapWarp* w = warp_at(map, {x, y});
  return w ? w->to : "";
}

TEST(WarpTest, DoorsWidenAlongTheirWall) {
  struct Case {
    const char* name;
    Json warp;
    std::vector<TilePos> hits;
    std::vector<TilePos> misses;
  };
  // On this 10 x 10 map an interior door widens sideways at y 0, 1 or 9 and up and down at x 0 or
  // 9; y 8 is too far in. A corner door does both but gains no diagonal tile. The exterior door at
  // (20, 15) lies off the map and still widens, so its reach does not depend on the map size.
  const Case cases[] = {
      {"interior door on the top wall", warp(5, 0, "a", "interior_door"),
       {{4, 0}, {5, 0}, {6, 0}}, {{5, 1}, {3, 0}, {7, 0}, {4, 1}}},
      {"interior door one row in still counts as the top wall", warp(5, 1, "a", "interior_door"),
       {{4, 1}, {5, 1}, {6, 1}}, {{5, 0}, {5, 2}}},
      {"interior door on the bottom wall", warp(5, 9, "a", "interior_door"),
       {{4, 9}, {6, 9}}, {{5, 8}}},
      {"interior door one row above the bottom", warp(5, 8, "a", "interior_door"),  // h - 2: not an edge
       {{5, 8}}, {{4, 8}, {6, 8}}},
      {"interior door on the west wall", warp(0, 6, "a", "interior_door"),
       {{0, 5}, {0, 6}, {0, 7}}, {{1, 6}, {0, 4}, {0, 8}}},
      {"interior door on the east wall", warp(9, 6, "a", "interior_door"),
       {{9, 5}, {9, 7}}, {{8, 6}}},
      {"interior door in the middle of the room", warp(5, 4, "a", "interior_door"),
       {{5, 4}}, {{4, 4}, {6, 4}, {5, 3}, {5, 5}}},
      {"interior door in a corner matches both walls", warp(0, 0, "a", "interior_door"),
       {{0, 0}, {1, 0}, {0, 1}}, {{1, 1}, {-1, -1}}},
      {"exterior door anywhere", warp(20, 15, "a", "exterior_door"),
       {{19, 15}, {20, 15}, {21, 15}}, {{20, 14}, {20, 16}, {18, 15}}},
      {"plain warp", warp(5, 0, "a"), {{5, 0}}, {{4, 0}, {6, 0}}},
      {"unknown presentation is a plain warp", warp(5, 0, "a", "porch"), {{5, 0}}, {{4, 0}}},
  };
  for (const Case& c : cases) {
    const MapData map = map_with_warps(10, 10, Json::array({c.warp}));
    for (const TilePos& t : c.hits) EXPECT_EQ(hit(map, t.x, t.y), "a") << c.name << " at " << t.x << "," << t.y;
    for (const TilePos& t : c.misses) EXPECT_EQ(hit(map, t.x, t.y), "") << c.name << " at " << t.x << "," << t.y;
  }
}

TEST(WarpTest, AnEarlierWidenedMatchWinsOverALaterExactTile) {
  // The exterior door at x 10 covers x 9 to 11, so both warps claim (11, 5) and list order
  // decides.
  const MapData map = map_with_warps(30, 30, Json::array({warp(10, 5, "first", "exterior_door"), warp(11, 5, "second")}));
  EXPECT_EQ(hit(map, 11, 5), "first");
  EXPECT_EQ(hit(map, 12, 5), "");
  const MapData swapped = map_with_warps(30, 30, Json::array({warp(11, 5, "second"), warp(10, 5, "first", "exterior_door")}));
  EXPECT_EQ(hit(swapped, 11, 5), "second");
}

TEST(WarpTest, NoWarpsNoMatch) {
  EXPECT_EQ(warp_at(MapData(), {0, 0}), nullptr);
  EXPECT_EQ(warp_at(map_with_warps(10, 10, Json::array()), {0, 0}), nullptr);
}

}  // namespace
}  // namespace loamridge
