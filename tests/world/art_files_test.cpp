// The shipped art against the list the game's own code makes: every name exists, decodes at
// its size and keeps the rules the lights, the ground and the sprite layers rely on.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/json.hpp"
#include "platform/sdl/sdl_assets.hpp"
#include "record/content_db.hpp"
#include "world/art_catalog.hpp"
#include "world/art_names.hpp"

namespace loamridge {
namespace {

namespace fs = std::filesystem;

// The build supplies this path as a macro, so the tests find the art from any working directory.
// Catalog paths are relative and must be joined to it before they reach the file system.
const fs::path ROOT = LOAMRIDGE_SOURCE_DIR;

// One line per listed file that is not shipped, naming what asks for it.
std::vector<std::string> missing_files(const ArtCatalog& catalog, const fs::path& root) {
  // Keeps the catalog's order and yields text ready to print. A missing glass_bead icon gives
  // "assets/art/item.glass_bead.png: item glass_bead", and further askers follow after commas.
  std::vector<std::string> out;
  for (const ArtEntry& e : catalog.entries) {
    if (fs::exists(root / e.path)) continue;
    std::string line = e.path + ": ";
    for (std::size_t i = 0; i < e.askers.size(); ++i) line += (i ? ", " : "") + e.askers[i];
    out.push_back(line);
  }
  return out;
}

// Holds the loaded content, the catalog built from it, the palette and a cache of decoded
// pictures. Tests share one instance, so they must treat the content and catalog as read-only.
struct Shipped {
  ContentDb content{ROOT};
  ArtCatalog catalog;
  std::map<std::string, std::shared_ptr<Image>> pictures;
  std::set<std::uint32_t> palette;

  Shipped() {
    // The result is not tested here because a constructor cannot use a fatal assertion. Load
    // errors stay in content.errors, which the first test asserts on. The content has to be loaded
    // before the catalog is built from it.
    content.load_all();
    catalog = build_art_catalog(content);
    std::ifstream in(ROOT / "assets/manifest.json");
    std::stringstream text;
    text << in.rdbuf();
    const auto manifest = json::parse(text.str());
    // A manifest that does not parse leaves the palette empty. The palette test requires more than
    // 40 colours before it looks at a pixel, so that case ends as a failure there.
    if (manifest) {
      for (const Json& c : json::get_arr(*manifest, "palette")) {
        // Drops the leading mark and reads the rest as hexadecimal: "#5e5a56" becomes 0x5e5a56,
        // the same layout rgb_at returns, so the two compare directly.
        palette.insert(static_cast<std::uint32_t>(std::stoul(c.get<std::string>().substr(1), nullptr, 16)));
      }
    }
  }

  // Decodes each path at most once. The loader's result is stored even when it is null, so a
  // failed load is not retried and callers must check for null. The returned pointer stays valid
  // because the map keeps the shared owner and nothing erases it.
  const Image* picture(const std::string& path) {
    auto it = pictures.find(path);
    if (it == pictures.end()) it = pictures.emplace(path, load_image_file(ROOT / path)).first;
    return it->second.get();
  }

  // The pointers refer into catalog.entries, so they hold only while that vector is left
  // unchanged. Catalog order is kept, and a class with no entries simply gives an empty result.
  std::vector<const ArtEntry*> of_class(std::initializer_list<std::string_view> classes) const {
    std::vector<const ArtEntry*> out;
    for (const ArtEntry& e : catalog.entries) {
      if (std::find(classes.begin(), classes.end(), e.cls) != classes.end()) out.push_back(&e);
    }
    return out;
  }
};

// Built on the first call and then kept for the whole run, which spares each test the cost of
// loading the content and decoding the pictures again.
Shipped& shipped() {
  static Shipped s;
  return s;
}

// Pixels are four bytes each, row by row, and the first three are packed as 0xRRGGBB. Alpha is
// ignored, so a transparent pixel still returns a colour. The caller must keep x and y inside the
// picture.
std::uint32_t rgb_at(const Image& im, int x, int y) {
  const std::uint8_t* p = &im.rgba[(static_cast<std::size_t>(y) * im.width + x) * 4];
  return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}
int alpha_at(const Image& im, int x, int y) { return im.rgba[(static_cast<std::size_t>(y) * im.width + x) * 4 + 3]; }

// Counts partly transparent pixels as well as solid ones, since any alpha above zero qualifies.
int opaque_count(const Image& im) {
  int n = 0;
  for (int y = 0; y < im.height; ++y) {
    for (int x = 0; x < im.width; ++x) n += alpha_at(im, x, y) > 0;
  }
  return n;
}

// ---- names ----

TEST(ArtFiles, EveryListedPictureIsShippedByClass) {
  Shipped& s = shipped();
  // Fatal on purpose: content that failed to load could give a short catalog, and the counts below
  // would then mislead.
  ASSERT_TRUE(s.content.errors.empty()) << s.content.error_summary();
  EXPECT_TRUE(s.catalog.errors.empty()) << s.catalog.errors.front();
  // At least the classes every part of the game draws from.
  std::map<std::string, int> per_class;
  for (const ArtEntry& e : s.catalog.entries) ++per_class[e.cls];
  // A check for missing files alone would pass on an empty catalog, so these floors prove that the
  // list itself is long enough. They are minimums, and adding art does not break them.
  const std::pair<const char*, int> least[] = {
      {"ground", 12}, {"transition", 90}, {"tilled", 30}, {"minebed", 12}, {"minewall", 8}, {"prop", 120},
      {"facade", 12}, {"building", 2}, {"crop", 70}, {"state", 30}, {"hero", 80}, {"villager", 96},
      {"hen", 4}, {"item", 107}, {"mine_motif", 12}, {"landmark", 6}, {"modifier_scene", 32}, {"title", 2}};
  // Indexing creates a zero for a class the catalog lacks, so an absent class fails its floor
  // instead of being skipped.
  for (const auto& [cls, n] : least) EXPECT_GE(per_class[cls], n) << cls;
  for (const std::string& line : missing_files(s.catalog, ROOT)) ADD_FAILURE() << line;
}

TEST(ArtFiles, AMissingFileIsNamedWithWhatAsksForIt) {
  // Uses its own database because the test edits the content, and the shared one must stay as
  // shipped for the other tests.
  ContentDb content(ROOT);
  ASSERT_TRUE(content.load_all());
  content.maps["farm"]["decor"].push_back({{"prop", "windmill"}, {"x", 3}, {"y", 3}});
  // Two stageDays entries mean three pictures: stages 0 and 1 while growing, and stage 2 when
  // ripe. That is why the expected list names three moonmelon files.
  content.data["crops"]["crops"].push_back({{"id", "moonmelon"}, {"seed", "seed_moonmelon"}, {"stageDays", {1, 2}}});
  content.data["items"]["items"].push_back({{"id", "glass_bead"}, {"category", "gem"}});
  const std::vector<std::string> missing = missing_files(build_art_catalog(content), ROOT);
  const std::vector<std::string> want = {
      "assets/art/crop.moonmelon.0.png: crop moonmelon at stage 0",
      "assets/art/crop.moonmelon.1.png: crop moonmelon at stage 1",
      "assets/art/crop.moonmelon.2.png: crop moonmelon at stage 2",
      "assets/art/item.glass_bead.png: item glass_bead",
  };
  for (const std::string& w : want) EXPECT_NE(std::find(missing.begin(), missing.end(), w), missing.end()) << w;
  bool windmill = false;
  // Finding the text at position 0 is a prefix test, so whatever follows "windmill on farm" in the
  // line does not matter.
  for (const std::string& m : missing) windmill |= m.rfind("assets/art/prop.windmill.png: windmill on farm", 0) == 0;
  EXPECT_TRUE(windmill);
  // The four listed files plus the windmill make five. An exact count also shows that the edits
  // caused no other file to be reported.
  EXPECT_EQ(missing.size(), want.size() + 1);
}

TEST(ArtFiles, SeasonalNamesAreListedWithTheirAskers) {
  // The catalog is keyed by the resolved file name, while the asker keeps the map's own prop name:
  // tree3 on the forest map in fall becomes oak_fall.2.
  const ArtEntry* e = shipped().catalog.find("assets/art/prop.oak_fall.2.png");
  ASSERT_NE(e, nullptr);
  EXPECT_NE(std::find(e->askers.begin(), e->askers.end(), "tree3 on forest in fall"), e->askers.end());
  // Fallbacks asked for only when the preferred file is missing are not listed.
  EXPECT_EQ(shipped().catalog.find("assets/art/prop.fencepost.png"), nullptr);
}

// ---- decoding ----

TEST(ArtFiles, EveryPictureDecodesAtItsListedSize) {
  Shipped& s = shipped();
  for (const ArtEntry& e : s.catalog.entries) {
    const Image* im = s.picture(e.path);
    ASSERT_NE(im, nullptr) << e.path;
    EXPECT_EQ(im->width, e.w) << e.path;
    EXPECT_EQ(im->height, e.h) << e.path;
  }
}

TEST(ArtFiles, EveryPixelIsInThePaletteOrTheFixedColours) {
  Shipped& s = shipped();
  ASSERT_GT(s.palette.size(), 40u);
  for (const ArtEntry& e : s.catalog.entries) {
    // JPEG compression is lossy and shifts colours slightly, so these pictures cannot be held to
    // an exact palette.
    if (e.path.size() > 4 && e.path.substr(e.path.size() - 4) == ".jpg") continue;
    const Image* im = s.picture(e.path);
    // A picture that fails to load is already reported by the decoding test, so it is passed over
    // here.
    if (!im) continue;
    for (int y = 0; y < im->height; ++y) {
      for (int x = 0; x < im->width; ++x) {
        // Fully transparent pixels may hold any colour, because it does not show.
        if (alpha_at(*im, x, y) == 0 || s.palette.count(rgb_at(*im, x, y))) continue;
        ADD_FAILURE() << e.path << ": colour off the palette at " << x << "," << y;
        // Ends the outer loop as well as the inner one, so a picture is reported once, at its
        // first bad pixel, and not once per row.
        y = im->height;
        break;
      }
    }
  }
}

// ---- facades ----

struct GlassRegion {
  // The bounds are inclusive, so a region's width is x1 - x0 + 1. The count is of glass pixels,
  // which can be fewer than the area of the box.
  int count, x0, y0, x1, y1;
};

// Flood fill with an explicit stack over pixels whose colour is in the glass list. Only the four
// side neighbours connect, so two panes that touch at a corner are separate regions. Regions come
// out in the order a row by row scan first meets them.
std::vector<GlassRegion> glass_regions(const Image& im, std::span<const std::uint32_t> glass) {
  std::vector<GlassRegion> out;
  std::vector<char> seen(static_cast<std::size_t>(im.width) * im.height, 0);
  auto is_glass = [&](int x, int y) {
    return std::find(glass.begin(), glass.end(), rgb_at(im, x, y)) != glass.end();
  };
  for (int y = 0; y < im.height; ++y) {
    for (int x = 0; x < im.width; ++x) {
      if (seen[y * im.width + x] || !is_glass(x, y)) continue;
      GlassRegion r{0, x, y, x, y};
      std::vector<std::pair<int, int>> stack{{x, y}};
      seen[y * im.width + x] = 1;
      while (!stack.empty()) {
        auto [cx, cy] = stack.back();
        stack.pop_back();
        ++r.count;
        r.x0 = std::min(r.x0, cx), r.y0 = std::min(r.y0, cy), r.x1 = std::max(r.x1, cx), r.y1 = std::max(r.y1, cy);
        const int nb[4][2] = {{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}};
        for (const auto& n : nb) {
          if (n[0] < 0 || n[1] < 0 || n[0] >= im.width || n[1] >= im.height) continue;
          if (seen[n[1] * im.width + n[0]] || !is_glass(n[0], n[1])) continue;
          // Marked when pushed, not when popped. Otherwise a pixel reached from two neighbours
          // would go on the stack twice and be counted twice.
          seen[n[1] * im.width + n[0]] = 1;
          stack.push_back({n[0], n[1]});
        }
      }
      out.push_back(r);
    }
  }
  return out;
}

// A window needs at least four pixels, two in each direction, and enough of its box filled. Six
// glass pixels in a 6 by 5 box fill 0.2, which passes the greenhouse threshold of 0.18; five
// pixels fill 0.167 and fail.
bool is_window(const GlassRegion& r, double threshold) {
  const int w = r.x1 - r.x0 + 1, h = r.y1 - r.y0 + 1;
  return r.count >= 4 && w >= 2 && h >= 2 && static_cast<double>(r.count) / (w * h) >= threshold;
}

TEST(ArtFiles, FacadesShowWindowsOnlyInTheirGlassAndDoorsOnTheWarpColumn) {
  Shipped& s = shipped();
  int facades = 0;
  for (const ArtEntry* e : s.of_class({"facade", "building"})) {
    const Image* im = s.picture(e->path);
    ASSERT_NE(im, nullptr) << e->path;
    const std::string building = json::get_str(e->params, "prop");
    const auto glass = ArtNames::facade_glass(building);
    // A building with no glass colours skips the window check but still goes through the door
    // check below.
    if (!glass.empty()) {
      ++facades;
      const auto regions = glass_regions(*im, glass);
      int windows = 0;
      for (const GlassRegion& r : regions) {
        if (is_window(r, ArtNames::facade_fill_threshold(building))) {
          ++windows;
        } else {
          ADD_FAILURE() << e->path << ": glass outside a window at " << r.x0 << "," << r.y0;
        }
      }
      EXPECT_GE(windows, 1) << e->path;
    }
    // The door's threshold step lies under the door on the bottom row, in the warp's column.
    ASSERT_TRUE(e->params.contains("door_column")) << e->path << " has no door warp";
    const int column = e->params["door_column"].get<int>();
    // The fourth pixel row from the bottom, so a picture 128 high is sampled at y 124.
    const int row = im->height - 4;
    std::vector<int> runs;  // centres of threshold runs
    for (int x = 0; x < im->width;) {
      if (rgb_at(*im, x, row) != 0x5e5a56 || alpha_at(*im, x, row) == 0) {
        ++x;
        continue;
      }
      int end = x;
      while (end < im->width && rgb_at(*im, end, row) == 0x5e5a56) ++end;
      // Shorter runs of the same colour are ignored, so a few matching pixels do not count as a
      // step. The end is exclusive: a run from 64 to 96 has its centre at 80, and 80 / 32 is
      // column 2.
      if (end - x >= 16) runs.push_back((x + end) / 2);
      x = end;
    }
    ASSERT_EQ(runs.size(), 1u) << e->path;
    EXPECT_EQ(runs[0] / 32, column) << e->path;
  }
  EXPECT_EQ(facades, 12);  // nine facades with the shelter twice, the greenhouse and the coop
}

TEST(ArtFiles, FarmBuildingsAreClearOverTheirOpenCells) {
  Shipped& s = shipped();
  for (const ArtEntry* e : s.of_class({"building"})) {
    const Image* im = s.picture(e->path);
    ASSERT_NE(im, nullptr);
    // The mask has one string per row of 32 pixel cells and one character per cell. A '.' cell
    // must be completely clear, a '#' cell needs at least one visible pixel, and other characters
    // are not checked.
    const Json& mask = e->params["mask"];
    for (std::size_t ty = 0; ty < mask.size(); ++ty) {
      const std::string row = mask[ty].get<std::string>();
      for (std::size_t tx = 0; tx < row.size(); ++tx) {
        int opaque = 0;
        for (int y = 0; y < 32; ++y) {
          for (int x = 0; x < 32; ++x) opaque += alpha_at(*im, tx * 32 + x, ty * 32 + y) > 0;
        }
        if (row[tx] == '.') {
          EXPECT_EQ(opaque, 0) << e->path << " cell " << tx << "," << ty;
        }
        if (row[tx] == '#') {
          EXPECT_GT(opaque, 0) << e->path << " cell " << tx << "," << ty;
        }
      }
    }
  }
}

// ---- ground ----

TEST(ArtFiles, VariantsOfASetShareTheirBorder) {
  Shipped& s = shipped();
  for (std::string_view set : {"grass", "water", "dirt", "plaza_paving"}) {
    // Grass and water have three variants and the others two. Each is compared with variant 0, so
    // matching borders there mean that the variants also match one another.
    const int n = set == "grass" || set == "water" ? 3 : 2;
    const Image* first = s.picture(ArtNames::art_path(ArtNames::tile_art(set, 0)));
    ASSERT_NE(first, nullptr) << set;
    for (int v = 1; v < n; ++v) {
      const Image* other = s.picture(ArtNames::art_path(ArtNames::tile_art(set, v)));
      ASSERT_NE(other, nullptr);
      for (int i = 0; i < 32; ++i) {
        // Covers all four sides: i runs along the edge while b picks the first or last row and
        // then the first or last column.
        for (int b : {0, 31}) {
          EXPECT_EQ(rgb_at(*first, i, b), rgb_at(*other, i, b)) << set << "." << v;
          EXPECT_EQ(rgb_at(*first, b, i), rgb_at(*other, b, i)) << set << "." << v;
        }
      }
    }
  }
}

// Each mask bit decides whether a quadrant shows the top or the base terrain, in the order top
// left, top right, bottom left, bottom right. Mask 5 sets bits 0 and 2, so the left half is top
// terrain and the right half is base.
TEST(ArtFiles, TransitionQuadrantsContinueTheirTerrainAtTheCellEdge) {
  Shipped& s = shipped();
  int checked = 0;
  for (const ArtEntry* e : s.of_class({"transition"})) {
    const Image* im = s.picture(e->path);
    ASSERT_NE(im, nullptr);
    const int mask = e->params["mask"].get<int>();
    const bool interior = e->params["interior"].get<bool>();
    // The test for recolouring takes a bare file name, so the directory prefix is cut off first.
    const bool recolour = ArtNames::is_water_recolored(e->path.substr(ArtNames::ART_DIR.size()));
    for (int q = 0; q < 4; ++q) {
      const int bit = 1 << q;
      const std::string terrain = json::get_str(e->params, (mask & bit) ? "top" : "base");
      std::string full;
      if (terrain == "wall") {
        if (!interior) continue;  // the cliff outdoors is painted by the world
        full = std::string(ArtNames::INTERIOR_WALL_ART);
      } else {
        full = ArtNames::tile_art(terrain, 0);
      }
      const Image* tile = s.picture(ArtNames::art_path(full));
      ASSERT_NE(tile, nullptr) << full;
      // Bit 0 of q moves right and bit 1 moves down, so quadrant 3 starts at 16,16.
      const int qx = (q & 1) * 16, qy = (q >> 1) * 16;
      // The quadrant's two outer edges, away from the middle lines where terrains meet.
      for (int i = 0; i < 16; ++i) {
        const int x = qx + i, y = qy + i;
        if (x >= 13 && x <= 18) continue;
        const int ey = qy == 0 ? 0 : 31, ex = qx == 0 ? 0 : 31;
        for (auto [px, py] : {std::pair{x, ey}, std::pair{ex, qy + i}}) {
          if ((py >= 13 && py <= 18) || (px >= 13 && px <= 18)) continue;
          std::uint32_t got = rgb_at(*im, px, py);
          // Recolouring comes before the comparison because the full tile already has the final
          // water colours: 0x16677C in the transition counts as 0x0CB1BE.
          if (recolour) got = ArtNames::water_recolor(got);
          EXPECT_EQ(got, rgb_at(*tile, px, py)) << e->path << " quadrant " << q << " at " << px << "," << py;
          ++checked;
        }
        (void)y;
      }
    }
  }
  // Some quadrants and pixels are skipped, so this guards against the test passing with almost
  // nothing compared.
  EXPECT_GT(checked, 1000);
}

// ---- sprites ----

TEST(ArtFiles, StandingPropsReachTheirBottomRowAndTrunksStandOnTheBlockingTile) {
  Shipped& s = shipped();
  for (const ArtEntry* e : s.of_class({"prop", "facade"})) {
    if (e->params.contains("flat")) continue;
    const Image* im = s.picture(e->path);
    ASSERT_NE(im, nullptr);
    int bottom = 0;
    // Looks at the last three rows together, so a prop whose lowest pixel is one or two rows up
    // still counts as standing.
    for (int y = im->height - 3; y < im->height; ++y) {
      for (int x = 0; x < im->width; ++x) bottom += alpha_at(*im, x, y) > 0;
    }
    EXPECT_GT(bottom, 0) << e->path << " floats above its foot tile";
    if (e->params.contains("trunk_tile")) {
      const int tx = e->params["trunk_tile"][0].get<int>(), ty = e->params["trunk_tile"][1].get<int>();
      // Samples the middle of the tile, two rows above its lower edge. Trunk tile 1,3 is tested at
      // pixel 48,126.
      EXPECT_GT(alpha_at(*im, tx * 32 + 16, ty * 32 + 30), 0) << e->path << ": no trunk on the blocking tile";
      EXPECT_EQ(alpha_at(*im, 2, im->height - 2), 0) << e->path << ": the trunk tile must be the only one at the foot";
    }
  }
}

TEST(ArtFiles, CropStagesGrowAndRipeShowsMore) {
  Shipped& s = shipped();
  for (const Json& crop : json::get_arr(s.content.section("crops"), "crops")) {
    const std::string id = json::get_str(crop, "id");
    const int stages = static_cast<int>(json::get_arr(crop, "stageDays").size());
    int last = 0;
    const Image* before = nullptr;
    for (int st = 0; st <= stages; ++st) {
      const Image* im = s.picture(ArtNames::art_path(ArtNames::crop_art(id, st)));
      ASSERT_NE(im, nullptr) << id << " " << st;
      const int n = opaque_count(*im);
      // Equal counts are allowed between stages, because a plant may change shape without gaining
      // pixels. The ripe picture must also differ in its actual bytes from the one before.
      EXPECT_GE(n, last) << id << " shrinks at stage " << st;
      last = n;
      if (st == stages && before) {
        EXPECT_NE(im->rgba, before->rgba) << id << ": ripe looks like the stage before";
      }
      before = im;
    }
  }
}

TEST(ArtFiles, ItemIconsAndVillagersAreAllDistinct) {
  Shipped& s = shipped();
  // Keyed by the whole pixel buffer, so a failed insert means an identical picture and the entry
  // already there names the earlier file.
  std::map<std::vector<std::uint8_t>, std::string> seen;
  for (const ArtEntry* e : s.of_class({"item"})) {
    const Image* im = s.picture(e->path);
    ASSERT_NE(im, nullptr);
    auto [it, fresh] = seen.emplace(im->rgba, e->path);
    EXPECT_TRUE(fresh) << e->path << " looks exactly like " << it->second;
  }
  // Icons and characters are compared separately. The map is not cleared again before the pups, so
  // they must differ from the villagers as well as from one another.
  seen.clear();
  for (const Json& npc : json::get_arr(s.content.section("npcs"), "npcs")) {
    const std::string path = ArtNames::art_path(ArtNames::villager_art(json::get_str(npc, "id"), "S", 0));
    const Image* im = s.picture(path);
    ASSERT_NE(im, nullptr) << path;
    auto [it, fresh] = seen.emplace(im->rgba, path);
    EXPECT_TRUE(fresh) << path << " looks exactly like " << it->second;
  }
  for (int i = 0; i < ArtNames::PUP_COUNT; ++i) {
    const std::string path = ArtNames::art_path(ArtNames::pup_art(i));
    const Image* im = s.picture(path);
    ASSERT_NE(im, nullptr) << path;
    EXPECT_TRUE(seen.emplace(im->rgba, path).second) << path;
  }
}

TEST(ArtFiles, CharactersEndEightPixelsBelowTheirFeetAndHensStayShort) {
  Shipped& s = shipped();
  for (const ArtEntry* e : s.of_class({"hero", "villager", "hen"})) {
    const Image* im = s.picture(e->path);
    ASSERT_NE(im, nullptr);
    // Starting at -1 makes a picture with no solid pixel fail the lower bound. For a picture 64
    // high, the lowest solid row must be between 55 and 58.
    int lowest = -1;  // the lowest row of solid pixels (the baked shadow is see-through)
    for (int y = 0; y < im->height; ++y) {
      for (int x = 0; x < im->width; ++x) {
        if (alpha_at(*im, x, y) == 255) lowest = y;
      }
    }
    if (e->cls == "hen") {
      EXPECT_LT(im->height, 30) << e->path;
      continue;
    }
    EXPECT_GE(lowest, im->height - 9) << e->path;
    EXPECT_LE(lowest, im->height - 6) << e->path;
  }
}

// ---- drift ----

std::string python() { return fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

// Runs the art generator in check mode and expects exit status zero. The test is skipped, not
// failed, when the list tool was not built or Pillow cannot be imported, since neither says
// anything about the art.
TEST(ArtFiles, RegeneratingMatchesTheManifest) {
#ifndef LOAMRIDGE_ARTLIST
  GTEST_SKIP() << "built without the artlist tool";
#else
  if (std::system((python() + " -c 'import PIL' 2>/dev/null").c_str()) != 0) GTEST_SKIP() << "Pillow is not installed";
  // The single quotes keep a path with spaces together as one shell argument.
  const std::string command = python() + " '" + (ROOT / "tools/art/generate.py").string() + "' --check --only art --artlist '" +
                              LOAMRIDGE_ARTLIST + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << "run tools/art/generate.py and commit its output";
#endif
}

}  // namespace
}  // namespace loamridge
