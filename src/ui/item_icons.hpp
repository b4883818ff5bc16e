// Item pictures for the screens that draw stacks: each looked up in the asset store once,
// misses remembered too, so a frame never asks the disk again.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>

#include "platform/canvas.hpp"

namespace loamridge {

class AssetStore;

class ItemIcons {
 public:
  // Null when the item has no picture or no store is at hand yet; only a store's answer is kept.
  TexturePtr get(AssetStore* assets, const std::string& id);
  std::size_t lookups() const { return _icons.size(); }

 private:
  std::map<std::string, TexturePtr, std::less<>> _icons;
};

}  // namespace loamridge
