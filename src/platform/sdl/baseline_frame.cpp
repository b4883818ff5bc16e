/*
 * Draws one opaque black frame in a hidden window with SDL's software renderer and saves the
 * pixels it reads back as a PNG. Every path after a successful SDL_Init runs through one cleanup
 * block.
 */
#include "platform/sdl/baseline_frame.hpp"

#include <SDL.h>
#include <SDL_image.h>

namespace loamridge {

int write_cleared_frame(const std::filesystem::path& file, int width, int height) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  IMG_Init(IMG_INIT_PNG);
  // Stays 1 unless both the readback and the save succeed, so a missing renderer or surface falls
  // through to the cleanup.
  int code = 1;
  SDL_Window* window = SDL_CreateWindow("baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (renderer && frame) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, frame->pixels, frame->pitch) == 0 &&
        IMG_SavePNG(frame, file.string().c_str()) == 0)
      code = 0;
  }
  if (frame) SDL_FreeSurface(frame);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  IMG_Quit();
  SDL_Quit();
  return code;
}

}  // namespace loamridge
