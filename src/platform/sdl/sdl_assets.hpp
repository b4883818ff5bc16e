// Game data files under a data root; pictures decoded by SDL2_image into readable RGBA.
#pragma once

#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets.hpp"

struct SDL_RWops;

namespace loamridge {

// A whole file read into memory by SDL; null `data` when it could not be read (or is too large
// for SDL's streams).
struct FileBytes {
  std::unique_ptr<void, void (*)(void*)> data{nullptr, nullptr};
  std::size_t size = 0;
  // A stream over the bytes, closed by whoever takes it; null without them.
  SDL_RWops* stream() const;
};
FileBytes read_file_bytes(const std::filesystem::path& file);

// Decodes a PNG (or any format SDL2_image reads) into RGBA8; null when unreadable.
std::shared_ptr<Image> load_image_file(const std::filesystem::path& file);
// Writes RGBA8 pixels as a PNG; false on failure, with the reason in `error` when given.
bool save_png(const Image& image, const std::filesystem::path& file, std::string* error = nullptr);

class SdlAssetStore : public AssetStore {
 public:
  explicit SdlAssetStore(std::filesystem::path data_root) : _root(std::move(data_root)) {}
  bool exists(const std::string& path) override;
  std::shared_ptr<const Image> image(const std::string& path) override;
  // Decodes on up to four other threads; image(path) then waits for its picture instead of
  // decoding it.
  void prefetch_images(const std::vector<std::string>& paths) override;
  std::string full_path(const std::string& path) const override;
  const std::filesystem::path& root() const { return _root; }

 private:
  std::filesystem::path _root;
  std::map<std::string, std::shared_ptr<const Image>, std::less<>> _images;  // null for a miss
  std::map<std::string, bool, std::less<>> _exists;
  // A picture on its way: its place among what one decoding thread was given.
  struct Decoding {
    std::shared_future<std::vector<std::shared_ptr<Image>>> batch;
    std::size_t slot = 0;
  };
  std::map<std::string, Decoding, std::less<>> _decoding;
};

}  // namespace loamridge
