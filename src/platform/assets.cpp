/*
 * Wraps decoded pictures as textures, kept by path so that repeat requests share one until the
 * cache is cleared.
 */
#include "platform/assets.hpp"

namespace loamridge {

TexturePtr AssetStore::texture(const std::string& path) {
  auto it = _textures.find(path);
  if (it != _textures.end()) return it->second;
  auto img = image(path);
  if (!img) return nullptr;  // image() caches the miss itself
  auto tex = std::make_shared<Texture>(img);
  _textures.emplace(path, tex);
  return tex;
}

}  // namespace loamridge
