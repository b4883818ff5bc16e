// The world's two sprite layers mirrored from their descriptions, and the lights and panes
// they carry, switched by the hour every frame.
#include <algorithm>
#include <cmath>

#include "platform/assets.hpp"
#include "record/game_state.hpp"
#include "world/art_names.hpp"
#include "world/world.hpp"

namespace loamridge {

// With no game attached this is false, so sway and hen movement run at full.
bool World::reduced_motion() const {
  return _game && json::truthy(json::at(json::at(_game->data, "settings"), "reduced_motion"));
}

SpriteContext World::sprite_context(const MineAuthorshipPlan* plan) {
  SpriteContext ctx;
  ctx.map_id = map_id();
  ctx.map = &map_data();
  ctx.record = record();
  ctx.content = _content;
  ctx.art = [this](const std::string& file) { return _texture(file); };
  ctx.plan = plan;
  ctx.windows = [this](const std::string& prop, const std::string& file, const Texture& art) {
    return facade_windows(prop, file, art);
  };
  return ctx;
}

// Scanning a picture walks its pixels, so each result is kept under prop and art path together.
// The prop belongs in the key because glass colours and fill threshold are chosen by prop. An
// empty result is cached too, and _facade_scans counts cache misses alone.
std::vector<Rect2> World::facade_windows(const std::string& prop, const std::string& file, const Texture& art) {
  const std::string key = prop + "|" + ArtNames::art_path(file);
  if (auto it = _region_cache.find(key); it != _region_cache.end()) return it->second;
  ++_facade_scans;
  auto windows = facade_glass_regions(art.image().get(), prop);
  _region_cache.emplace(key, windows);
  return windows;
}

void World::_clear_light_registries() {
  _lights.clear();
  _panes.clear();
}

// The gradient texture is made on the first call and shared by later lights. It is 128 pixels
// across, so its radius is 64 and a reach of 96 becomes a scale of 1.5. Width and height scale
// apart, which allows an oval light.
PointLight* World::make_light(Node* parent, const SpriteLight& l) {
  if (!_light_texture) {
    auto image = make_radial_gradient(128, {{0.0, Color(1, 1, 1, 1)}, {0.68, Color(1.0f, 0.83f, 0.5f, 0.52f)},
                                            {1.0, Color(1.0f, 0.72f, 0.35f, 0.0f)}});
    _light_texture = std::make_shared<Texture>(std::shared_ptr<const Image>(image));
    _light_texture->smooth = true;
  }
  auto light = std::make_unique<PointLight>(l.name);
  light->texture = _light_texture;
  light->set_position(l.center);
  light->texture_scale = {l.reach.x / 64.0, l.reach.y / 64.0};
  light->energy = l.energy;
  light->color = l.color;
  light->enabled = l.starts_on;
  PointLight* raw = parent->add_child(std::move(light));
  // The parent owns the light; the registry holds a raw pointer beside a lifetime token. Check
  // that the token has not expired before using the pointer, since clearing a layer can destroy
  // the node first.
  _lights.push_back({raw->lifetime(), raw, l.kind});
  return raw;
}

// Adds nodes in description order. A light on a sprite becomes its child and is placed in the
// sprite's own pixels, while a description with an empty file puts its lights straight on the
// layer.
void World::mirror(Node* layer, const std::vector<SpriteDesc>& descs) {
  for (const SpriteDesc& d : descs) {
    if (d.file.empty()) {
      // A light of its own, placed in map pixels (the restored kitchen).
      for (const SpriteLight& l : d.lights) {
        SpriteLight on = l;
        // The description is const, so a copy takes the starting state for the current hour.
        on.starts_on = ordinary_light_on(record(), map_id());
        make_light(layer, on);
      }
      continue;
    }
    auto sprite = std::make_unique<WorldSprite>(d, _texture(d.file));
    WorldSprite* raw = layer->add_child(std::move(sprite));
    for (std::size_t i = 0; i < d.panes.size(); ++i) {
      WindowPane* pane = raw->make_child<WindowPane>("FacadeWindow_" + std::to_string(i), d.panes[i]);
      // Panes start hidden; update_layers shows them while the window lights are on.
      pane->set_visible(false);
      _panes.push_back({pane->lifetime(), pane});
    }
    for (const SpriteLight& l : d.lights) make_light(raw, l);
  }
}

void World::_rebuild_props() {
  _clear_children(_props);
  // The context keeps a pointer to this local plan, so it must not be used after the function
  // returns.
  const MineAuthorshipPlan plan = mine_plan();
  const SpriteContext ctx = sprite_context(&plan);
  // The map's pictures decode side by side while the first of them are placed.
  if (AssetStore* store = assets()) {
    std::vector<std::string> paths;
    // Pictures already in the texture cache are left out of the prefetch.
    for (const std::string& file : decor_art_files(ctx))
      if (!_texture_cache.contains(file)) paths.push_back(ArtNames::art_path(file));
    store->prefetch_images(paths);
  }
  _prop_descs = build_props(ctx);
  mirror(_props, _prop_descs);
}

void World::_rebuild_state() {
  _clear_children(_state);
  // Placements are refilled in description order, the order in which mirror adds the sprites.
  // update_layers pairs hens and placements by that order alone.
  hen_placements.clear();
  const MineAuthorshipPlan plan = mine_plan();
  _state_descs = build_state_sprites(sprite_context(&plan));
  mirror(_state, _state_descs);
  for (const SpriteDesc& d : _state_descs)
    if (!d.hen_id.empty()) hen_placements.push_back({d.hen_id, {d.top_left.x, d.top_left.y}});
}

// Converts the plan's light from tiles to pixels, so a radius of 3 tiles reaches 96. A radius of
// zero or less adds nothing, and an energy of zero or less becomes 0.66. The light hangs on the
// state layer, so it has to be added again after that layer is cleared.
void World::_add_mine_scene_light() {
  const MineAuthorshipPlan plan = mine_plan();
  if (!plan.scene_light) return;
  const MineSceneLight& s = *plan.scene_light;
  if (s.radius_tiles <= 0 || s.radius_y_tiles <= 0) return;
  SpriteLight l;
  l.name = "MineModifierSceneLight";
  l.kind = LightKind::scene;
  l.center = {s.center.x * 32, s.center.y * 32};
  l.reach = {s.radius_tiles * 32, s.radius_y_tiles * 32};
  l.energy = s.energy > 0 ? s.energy : 0.66;
  l.color = Color(static_cast<float>(s.color[0] / 255), static_cast<float>(s.color[1] / 255),
                  static_cast<float>(s.color[2] / 255), 1.0f);
  l.starts_on = true;
  make_light(_state, l);
}

// Entries whose node is gone are passed over here but stay in the registry.
std::vector<PointLight*> World::registered_lights() const {
  std::vector<PointLight*> out;
  for (const auto& e : _lights)
    if (!e.life.expired()) out.push_back(e.light);
  return out;
}

std::vector<WindowPane*> World::registered_panes() const {
  std::vector<WindowPane*> out;
  for (const auto& e : _panes)
    if (!e.life.expired()) out.push_back(e.pane);
  return out;
}

void World::update_layers() {
  const bool still = reduced_motion();
  for (std::size_t i = 0; i < _props->child_count(); ++i) {
    auto* s = dynamic_cast<WorldSprite*>(_props->child(i));
    if (!s || !s->desc.sway) continue;
    // The offset is added to the resting place, not to the current position, so the sway cannot
    // drift.
    s->set_position(s->rest + sway_offset(_clock, s->desc.sway_phase, still));
  }
  if (map_id() == "coop") {
    std::size_t h = 0;
    for (std::size_t i = 0; i < _state->child_count(); ++i) {
      auto* s = dynamic_cast<WorldSprite*>(_state->child(i));
      if (!s || s->desc.hen_id.empty()) continue;
      const HenPose pose = hen_pose(_clock, s->desc.hen_phase, still);
      // If the frame has no picture, the hen keeps the one it had.
      if (TexturePtr t = _texture(ArtNames::hen_art(pose.frame))) s->texture = t;
      const Vec2 at = s->rest + pose.offset;
      s->set_position(at);
      // Sorted by the feet, like every other body: the bottom edge in whole pixels.
      const double height = s->texture ? s->texture->height() : 0.0;
      s->set_z_index(static_cast<int>(std::floor(at.y + height)));
      if (h < hen_placements.size()) hen_placements[h++].top_left = {at.x, at.y};
    }
  }
  // Both switches are worked out once per call, then applied by kind: window lights follow one,
  // and lamp, state and scene lights the other.
  const bool ordinary = ordinary_light_on(record(), map_id());
  const bool window = window_light_on(record());
  for (const auto& e : _lights)
    if (!e.life.expired()) e.light->enabled = e.kind == LightKind::window ? window : ordinary;
  for (const auto& e : _panes)
    if (!e.life.expired()) e.pane->set_visible(window);
}

}  // namespace loamridge
