#include "platform/sdl/sdl_assets.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace loamridge {

FileBytes read_file_bytes(const std::filesystem::path& file) {
  FileBytes out;
  void* data = SDL_LoadFile(file.string().c_str(), &out.size);
  out.data = {data, SDL_free};
  if (out.size > static_cast<std::size_t>(std::numeric_limits<int>::max())) out.data.reset();
  return out;
}

SDL_RWops* FileBytes::stream() const { return data ? SDL_RWFromConstMem(data.get(), static_cast<int>(size)) : nullptr; }

std::shared_ptr<Image> load_image_file(const std::filesystem::path& file) {
  // Read whole, then decoded from memory: telling the format from a file stream cost a seek
  // for every format SDL_image knows, each a system call.
  const FileBytes bytes = read_file_bytes(file);
  SDL_RWops* source = bytes.stream();
  SDL_Surface* loaded = source ? IMG_Load_RW(source, 1) : nullptr;
  if (!loaded) return nullptr;
  std::shared_ptr<Image> image;
  if (!loaded->format->palette && !SDL_HasColorKey(loaded)) {
    // Straight into the picture's own pixels: a full-size picture (the title's) otherwise
    // took two more copies of itself, each on fresh pages.
    image = std::make_shared<Image>(loaded->w, loaded->h, file.filename().string());
    SDL_LockSurface(loaded);
    const bool converted = SDL_ConvertPixels(loaded->w, loaded->h, loaded->format->format, loaded->pixels,
                                             loaded->pitch, SDL_PIXELFORMAT_RGBA32, image->rgba.data(),
                                             loaded->w * 4) == 0;
    SDL_UnlockSurface(loaded);
    SDL_FreeSurface(loaded);
    return converted ? image : nullptr;
  }
  // A palette or a colour key: the surface conversion turns the key into transparency.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return nullptr;
  image = std::make_shared<Image>(rgba->w, rgba->h, file.filename().string());
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(image->rgba.data() + static_cast<std::size_t>(y) * rgba->w * 4,
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                static_cast<std::size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return image;
}

namespace {

// Bytes R, G, B and an unused fourth, as in `Image::rgba`.
constexpr Uint32 RGBX_BYTES = SDL_BYTEORDER == SDL_BIG_ENDIAN ? SDL_PIXELFORMAT_RGBX8888 : SDL_PIXELFORMAT_XBGR8888;

// The encoder writes through stdio-like callbacks that drop late errors (a full disk is only
// seen at close), so the picture is encoded into memory and written out with every result checked.
std::size_t append_to_vector(SDL_RWops* rw, const void* data, std::size_t size, std::size_t count) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(rw->hidden.unknown.data1);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size * count);
  return count;
}

bool write_all(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes, std::string& error) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? std::strerror(errno) : "nothing written";
      ::close(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

bool save_png(const Image& image, const std::filesystem::path& file, std::string* error) {
  std::string reason;
  const auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (image.empty()) return fail("the frame is empty");
  // A picture without a see-through pixel (every frame of the window) is stored without its
  // alpha: the encoder has a quarter less to filter and deflate, and the file reads the same.
  const bool opaque = image.opaque();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                      image.height, 32, image.width * 4,
                                                      opaque ? RGBX_BYTES : Uint32{SDL_PIXELFORMAT_RGBA32});
  if (!s) return fail(SDL_GetError());
  std::vector<std::uint8_t> bytes;
  SDL_RWops* sink = SDL_AllocRW();
  if (!sink) {
    SDL_FreeSurface(s);
    return fail(SDL_GetError());
  }
  sink->type = SDL_RWOPS_UNKNOWN;
  sink->write = append_to_vector;
  sink->hidden.unknown.data1 = &bytes;
  const bool encoded = IMG_SavePNG_RW(s, sink, 0) == 0;
  SDL_FreeRW(sink);
  SDL_FreeSurface(s);
  if (!encoded) return fail(SDL_GetError());
  if (!write_all(file, bytes, reason)) return fail(reason);
  return true;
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
  std::shared_ptr<Image> loaded;
  if (auto pending = _decoding.find(path); pending != _decoding.end()) {
    loaded = pending->second.batch.get()[pending->second.slot];
    _decoding.erase(pending);
  } else if (exists(path)) {
    loaded = load_image_file(_root / path);
  }
  if (loaded) loaded->name = path;
  _images.emplace(path, loaded);
  return loaded;
}

void SdlAssetStore::prefetch_images(const std::vector<std::string>& paths) {
  constexpr std::size_t MAX_DECODERS = 4;
  std::vector<std::string> wanted;
  for (const std::string& path : paths)
    if (!_images.contains(path) && !_decoding.contains(path) && exists(path) &&
        std::find(wanted.begin(), wanted.end(), path) == wanted.end())
      wanted.push_back(path);
  const std::size_t decoders = std::min(wanted.size(), MAX_DECODERS);
  for (std::size_t d = 0; d < decoders; ++d) {
    std::vector<std::filesystem::path> files;
    for (std::size_t i = d; i < wanted.size(); i += decoders) files.push_back(_root / wanted[i]);
    try {
      auto batch = std::async(std::launch::async, [files = std::move(files)] {
                     std::vector<std::shared_ptr<Image>> decoded;
                     decoded.reserve(files.size());
                     for (const auto& file : files) decoded.push_back(load_image_file(file));
                     return decoded;
                   }).share();
      for (std::size_t i = d, slot = 0; i < wanted.size(); i += decoders, ++slot)
        _decoding.emplace(wanted[i], Decoding{batch, slot});
    } catch (const std::system_error&) {
      // No thread to spare: image() decodes these when asked, as without the hint.
    }
  }
}

std::string SdlAssetStore::full_path(const std::string& path) const { return (_root / path).string(); }

}  // namespace loamridge
