// The canvas over an SDL renderer: primitives as triangle geometry, textures with nearest
// filtering, text through SDL_ttf with a cache of rendered strings.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/sdl/sdl_assets.hpp"

struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;

namespace loamridge {

class SdlCanvas : public Canvas {
 public:
  // `default_font` is the font file used when a style names none or one that will not load.
  SdlCanvas(SDL_Renderer* renderer, std::string default_font);
  ~SdlCanvas() override;
  SdlCanvas(const SdlCanvas&) = delete;
  SdlCanvas& operator=(const SdlCanvas&) = delete;

  SDL_Renderer* renderer() const { return _renderer; }

  // Clears to `clear` and ages the text cache; call once before drawing a frame.
  void begin_frame(const Color& clear = Color::black());
  // The size drawing works in: the renderer's logical size, or the bound target's.
  Vec2 size() const override;

  void set_blend(BlendMode mode) override;
  void draw_rect(const Rect2& rect, const Color& color) override;
  void draw_rect_outline(const Rect2& rect, const Color& color, double width = 1.0) override;
  void draw_circle(Vec2 center, double radius, const Color& color) override;
  void draw_arc(Vec2 center, double radius, double start_angle, double end_angle, int points, const Color& color,
                double width = 1.0) override;
  void draw_polygon(const std::vector<Vec2>& points, const Color& color) override;
  void draw_line(Vec2 from, Vec2 to, const Color& color, double width = 1.0) override;
  void draw_texture(const Texture& texture, const Rect2& dest, const Rect2& source = {},
                    const Color& modulate = Color::white()) override;
  void draw_text(Vec2 baseline, std::string_view text, const TextStyle& style) override;
  Vec2 measure_text(std::string_view text, std::string_view font, int size) override;
  FontMetrics font_metrics(std::string_view font, int size) override;
  bool has_font(std::string_view font) override;
  TexturePtr create_render_target(int width, int height) override;
  void begin_target(Texture& target) override;
  void end_target() override;

  // The pixels of a render target, or of the window when `target` is null.
  Image read_pixels(const Texture* target = nullptr);

  std::size_t cached_text_count() const { return _text_cache.size(); }
  // How many strings were rasterised since the canvas was made (a cache miss each).
  std::uint64_t text_renders() const { return _text_renders; }

 private:
  struct TextEntry {
    SDL_Texture* texture = nullptr;
    int w = 0;
    int h = 0;
    std::uint64_t last_frame = 0;
  };
  SDL_Texture* backend_texture(const Texture& texture);
  _TTF_Font* font(std::string_view path, int size, int outline);
  // Opens `path` at `size` from its bytes in memory, quietly null when it will not load.
  _TTF_Font* open_font(std::string_view path, int size);
  // Rendered in its colour (opacity aside), so the frame's copy needs no colour modulation.
  const TextEntry* text_texture(std::string_view text, std::string_view font_path, int size, int outline,
                                const Color& color);
  void fill_triangles(const std::vector<Vec2>& points, const std::vector<int>& indices, const Color& color);
  void ring(Vec2 center, double inner, double outer, double a0, double a1, int segments, const Color& color);
  void apply_draw_blend();
  std::string resolve_font(std::string_view font);

  SDL_Renderer* _renderer;
  std::string _default_font;
  std::map<std::string, _TTF_Font*, std::less<>> _fonts;  // "path|size|outline"
  std::map<std::string, bool, std::less<>> _font_ok;
  // Each font file read once: every size opens from these bytes, and a glyph never waits on a
  // seek and a read of the disk.
  std::map<std::string, FileBytes, std::less<>> _font_files;
  std::unordered_map<std::string, TextEntry> _text_cache;
  std::unordered_map<std::string, Vec2> _measure_cache;
  std::vector<std::uint8_t> _upload_band;  // a picture's rows in the texture's layout, on their way
  std::uint64_t _frame = 0;
  std::uint64_t _text_renders = 0;
  struct Saved {
    SDL_Texture* target;
    Vec2 origin;
    Color modulate;
    BlendMode blend;
    Vec2 size;
  };
  std::vector<Saved> _targets;
  Vec2 _target_size;
};

}  // namespace loamridge
