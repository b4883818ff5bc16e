// Pictures and other files from the read-only game data, by path under the data root
// ("assets/art/prop.lamp.png"). Decoded pixels stay readable; everything is cached by name.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.hpp"

namespace loamridge {

class AssetStore {
 public:
  virtual ~AssetStore() = default;
  // Whether the file is there, without loading it.
  virtual bool exists(const std::string& path) = 0;
  // The decoded picture, or null when missing or unreadable. Cached, misses included.
  virtual std::shared_ptr<const Image> image(const std::string& path) = 0;
  // A hint that image(path) will be asked for soon for each path: a store may start decoding
  // them meanwhile.
  virtual void prefetch_images(const std::vector<std::string>& paths) { (void)paths; }
  // A texture over image(path), cached; null when the picture is missing.
  TexturePtr texture(const std::string& path);
  // The full file-system path of a data file (for fonts and sounds).
  virtual std::string full_path(const std::string& path) const = 0;
  void clear_cache() { _textures.clear(); }

 private:
  std::map<std::string, TexturePtr, std::less<>> _textures;
};

// Pictures held in memory, for tests and for art made in code.
class MemoryAssetStore : public AssetStore {
 public:
  void add_image(const std::string& path, std::shared_ptr<Image> image) { _images[path] = std::move(image); }
  void add_file(const std::string& path) { _files[path] = true; }
  bool exists(const std::string& path) override {
    ++_exists_asks[path];
    return _images.count(path) || _files.count(path);
  }
  std::shared_ptr<const Image> image(const std::string& path) override {
    ++_image_asks[path];
    auto it = _images.find(path);
    return it == _images.end() ? nullptr : it->second;
  }
  std::string full_path(const std::string& path) const override { return path; }

  // How often a path was asked after, so tests can show a caller caches what it looked up.
  int exists_asks(const std::string& path) const { return count(_exists_asks, path); }
  int image_asks(const std::string& path) const { return count(_image_asks, path); }
  // Every path asked after by `exists` or `image`, with the number of asks of both kinds.
  std::map<std::string, int, std::less<>> asks() const {
    auto all = _exists_asks;
    for (const auto& [path, n] : _image_asks) all[path] += n;
    return all;
  }

 private:
  static int count(const std::map<std::string, int, std::less<>>& asks, const std::string& path) {
    auto it = asks.find(path);
    return it == asks.end() ? 0 : it->second;
  }
  std::map<std::string, int, std::less<>> _exists_asks;
  std::map<std::string, int, std::less<>> _image_asks;
  std::map<std::string, std::shared_ptr<Image>, std::less<>> _images;
  std::map<std::string, bool, std::less<>> _files;
};

}  // namespace loamridge
