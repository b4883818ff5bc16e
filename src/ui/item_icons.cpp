/*
 * Resolves an item id to a texture through a map that is consulted before the store, so remembered
 * ids resolve even when assets is null.
 */
#include "ui/item_icons.hpp"

#include "platform/assets.hpp"
#include "world/art_names.hpp"

namespace loamridge {

TexturePtr ItemIcons::get(AssetStore* assets, const std::string& id) {
  if (auto it = _icons.find(id); it != _icons.end()) return it->second;
  if (!assets) return nullptr;
  const std::string path = ArtNames::item_icon_path(id);
  TexturePtr texture = assets->exists(path) ? assets->texture(path) : nullptr;
  _icons.emplace(id, texture);
  return texture;
}

}  // namespace loamridge
