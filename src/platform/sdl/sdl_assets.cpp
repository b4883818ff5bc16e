#include "platform/sdl/sdl_assets.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace loamridge {

std::shared_ptr<Image> load_image_file(const std::filesystem::path& file) {
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  if (!loaded) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return nullptr;
  auto image = std::make_shared<Image>(rgba->w, rgba->h, file.filename().string());
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(image->rgba.data() + static_cast<std::size_t>(y) * rgba->w * 4,
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                static_cast<std::size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return image;
}

bool save_png(const Image& image, const std::filesystem::path& file) {
  if (image.empty()) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                      image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  const bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

bool SdlAssetStore::exists(const std::string& path) {
  auto it = _exists.find(path);
  if (it != _exists.end()) return it->second;
  std::error_code ec;
  const bool found = std::filesystem::is_regular_file(_root / path, ec);
  _exists.emplace(path, found);
  return found;
}

std::shared_ptr<const Image> SdlAssetStore::image(const std::string& path) {
  auto it = _images.find(path);
  if (it != _images.end()) return it->second;
  std::shared_ptr<const Image> img;
  if (exists(path)) {
    auto loaded = load_image_file(_root / path);
    if (loaded) loaded->name = path;
    img = loaded;
  }
  _images.emplace(path, img);
  return img;
}

std::string SdlAssetStore::full_path(const std::string& path) const { return (_root / path).string(); }

}  // namespace loamridge
