/*
 * Draws 2D shapes, pictures and text through one SDL renderer. Shapes become filled rectangles or
 * indexed triangles, pictures become GPU textures uploaded on first use, and strings become
 * textures rendered by SDL_ttf and kept in a cache. Drawing adds `_origin`, multiplies by
 * `_modulate` and follows `_blend`: begin_frame() resets these, begin_target() saves them and
 * end_target() puts them back, so target calls must nest in pairs. Text passes from resolve_font()
 * through font() to text_texture(), and the frame counter advanced by begin_frame() decides when a
 * cached string is old enough to drop.
 */
#include "platform/sdl/sdl_canvas.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "platform/log.hpp"

namespace loamridge {

namespace {

// What a Texture keeps of its GPU copy: the renderer it belongs to and the texture.
struct SdlTextureHolder {
  // Compared with the canvas's renderer before the texture is used, because an SDL texture only
  // works with the renderer that created it.
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  bool opaque = false;  // every pixel fully covered: drawn without blending
  // Runs when the last owner of the holder lets go. SDL frees a renderer's textures along with it,
  // so holders have to go before their renderer does.
  ~SdlTextureHolder() {
    if (texture) SDL_DestroyTexture(texture);
  }
};

SDL_Color to_sdl(const Color& c) { return {c.r8(), c.g8(), c.b8(), c.a8()}; }

constexpr std::uint64_t TEXT_CACHE_FRAMES = 120;  // unused strings older than this go

// The layout SDL_ttf renders in and window surfaces share: the software renderer copies
// between equal layouts on its fast path.
constexpr Uint32 TEXTURE_FORMAT = SDL_PIXELFORMAT_ARGB8888;

constexpr int UPLOAD_BAND_BYTES = 64 * 1024;  // stays in the cache while it is converted and copied

}  // namespace

// The renderer is borrowed: the destructor leaves it alone, and it must outlive the canvas because
// the cached text textures belong to it.
SdlCanvas::SdlCanvas(SDL_Renderer* renderer, std::string default_font)
    : _renderer(renderer), _default_font(std::move(default_font)) {
  // SDL_ttf counts its initialisations, so it is started only when nobody has done so yet.
  if (!TTF_WasInit()) TTF_Init();
}

// Null entries in both maps stand for strings or fonts that failed, hence the checks.
SdlCanvas::~SdlCanvas() {
  for (auto& [key, entry] : _text_cache)
    if (entry.texture) SDL_DestroyTexture(entry.texture);
  // Open fonts read their glyphs from the bytes in `_font_files`. Closing them in the destructor's
  // body comes before the members, and so those bytes, are destroyed.
  for (auto& [key, f] : _fonts)
    if (f) TTF_CloseFont(f);
}

void SdlCanvas::begin_frame(const Color& clear) {
  ++_frame;
  // Sweeping once in 60 frames keeps the walk over the cache rare. A string last used at frame 59
  // goes at frame 180, being 121 frames old; one last used at frame 60 is exactly 120 old then and
  // stays until frame 240.
  if (_frame % 60 == 0) {
    for (auto it = _text_cache.begin(); it != _text_cache.end();) {
      if (_frame - it->second.last_frame > TEXT_CACHE_FRAMES) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = _text_cache.erase(it);
      } else {
        ++it;
      }
    }
    // Measurements carry no age, so the map is emptied whole once it grows past 4096 entries;
    // strings still in use are simply measured again.
    if (_measure_cache.size() > 4096) _measure_cache.clear();
  }
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(_renderer, clear.r8(), clear.g8(), clear.b8(), clear.a8());
  SDL_RenderClear(_renderer);
  // A shift, tint or blend left over from the previous frame would otherwise carry into this one.
  _origin = {};
  _modulate = Color::white();
  _blend = BlendMode::mix;
}

// A bound target wins, then the logical size. SDL reports 0 by 0 when no logical size is set, and
// the output size divided by the scale is used: 1920 by 1080 at scale 2 gives 960 by 540. The
// floor of 0.01 keeps a zero scale from dividing by zero.
Vec2 SdlCanvas::size() const {
  if (!_targets.empty()) return _target_size;
  int w = 0, h = 0;
  SDL_RenderGetLogicalSize(_renderer, &w, &h);
  if (w <= 0 || h <= 0) {
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    float sx = 1, sy = 1;
    SDL_RenderGetScale(_renderer, &sx, &sy);
    return {w / std::max(sx, 0.01f), h / std::max(sy, 0.01f)};
  }
  return {static_cast<double>(w), static_cast<double>(h)};
}

// Only remembered here. Each draw hands the mode to SDL itself, because a texture carries its own
// blend mode apart from the renderer's.
void SdlCanvas::set_blend(BlendMode mode) { _blend = mode; }

// Sets the renderer's own mode, which governs filled rectangles and untextured geometry but not
// texture copies.
void SdlCanvas::apply_draw_blend() {
  SDL_SetRenderDrawBlendMode(_renderer, _blend == BlendMode::add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
}

// The shared end of the circle, ring, polygon and line draws. `indices` holds three entries per
// triangle, each a position in `points`; the origin and tint are applied here, so callers pass
// untouched canvas coordinates and colours.
void SdlCanvas::fill_triangles(const std::vector<Vec2>& points, const std::vector<int>& indices, const Color& color) {
  if (points.empty() || indices.empty()) return;
  const Color c = color * _modulate;
  if (c.a <= 0.0f) return;
  const SDL_Color sc = to_sdl(c);
  std::vector<SDL_Vertex> verts(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    verts[i].position = {static_cast<float>(points[i].x + _origin.x), static_cast<float>(points[i].y + _origin.y)};
    verts[i].color = sc;
    verts[i].tex_coord = {0, 0};
  }
  apply_draw_blend();
  SDL_RenderGeometry(_renderer, nullptr, verts.data(), static_cast<int>(verts.size()), indices.data(),
                     static_cast<int>(indices.size()));
}

// Under add, even an opaque colour goes through blending, since a copy would replace what lies
// beneath instead of adding to it.
void SdlCanvas::draw_rect(const Rect2& r, const Color& color) {
  if (!r.has_area()) return;
  const Color c = color * _modulate;
  if (c.a <= 0.0f) return;
  // An opaque mix gives the same pixels as a copy, and a software renderer copies far faster
  // than it blends.
  if (_blend == BlendMode::mix && c.a8() == 255) SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  else apply_draw_blend();
  SDL_SetRenderDrawColor(_renderer, c.r8(), c.g8(), c.b8(), c.a8());
  const SDL_FRect rect{static_cast<float>(r.x + _origin.x), static_cast<float>(r.y + _origin.y),
                       static_cast<float>(r.w), static_cast<float>(r.h)};
  SDL_RenderFillRectF(_renderer, &rect);
}

// The border lies inside the rectangle, as four bars that do not overlap, so a translucent colour
// is not blended twice at the corners. For 10 by 6 with width 2, the top and bottom bars are 10 by
// 2 and the sides 2 by 2 between them. The width is capped at half the shorter side, where the
// bars meet in the middle.
void SdlCanvas::draw_rect_outline(const Rect2& r, const Color& color, double width) {
  if (!r.has_area() || width <= 0) return;
  const double w = std::min({width, r.w / 2, r.h / 2});
  draw_rect({r.x, r.y, r.w, w}, color);
  draw_rect({r.x, r.bottom() - w, r.w, w}, color);
  draw_rect({r.x, r.y + w, w, r.h - 2 * w}, color);
  draw_rect({r.right() - w, r.y + w, w, r.h - 2 * w}, color);
}

void SdlCanvas::draw_circle(Vec2 center, double radius, const Color& color) {
  if (radius <= 0) return;
  // Bigger circles get more segments within limits: radius 4 gives 6, raised to 12; radius 20
  // gives 30; radius 100 gives 150, cut to 128.
  const int segments = std::clamp(static_cast<int>(radius * 1.5), 12, 128);
  std::vector<Vec2> pts;
  std::vector<int> idx;
  pts.reserve(segments + 1);
  pts.push_back(center);
  for (int i = 0; i < segments; ++i) {
    const double a = 2 * std::numbers::pi * i / segments;
    pts.push_back(center + Vec2{std::cos(a), std::sin(a)} * radius);
  }
  // A fan around point 0, the centre, with the rim at 1 and up. The modulo closes it: with 12
  // segments the last triangle is 0, 12, 1.
  for (int i = 0; i < segments; ++i) idx.insert(idx.end(), {0, 1 + i, 1 + (i + 1) % segments});
  fill_triangles(pts, idx, color);
}

// Builds a band from pairs of points, inner then outer, at `segments` + 1 angles, so the last pair
// lies on `a1` itself. `segments` must be positive, as the angle step divides by it; draw_arc()
// passes at least 2.
void SdlCanvas::ring(Vec2 center, double inner, double outer, double a0, double a1, int segments, const Color& color) {
  std::vector<Vec2> pts;
  std::vector<int> idx;
  for (int i = 0; i <= segments; ++i) {
    const double a = a0 + (a1 - a0) * i / segments;
    const Vec2 dir{std::cos(a), std::sin(a)};
    pts.push_back(center + dir * inner);
    pts.push_back(center + dir * outer);
  }
  for (int i = 0; i < segments; ++i) {
    // Point 2i is the inner one at angle i and 2i + 1 the outer. Segment 1 therefore uses points 2
    // to 5, as triangles 2, 3, 5 and 2, 5, 4.
    const int k = 2 * i;
    idx.insert(idx.end(), {k, k + 1, k + 3, k, k + 3, k + 2});
  }
  fill_triangles(pts, idx, color);
}

// `points` counts positions along the curve, so 16 points make 15 segments. The angles are in
// radians, and the width is centred on the radius: radius 10 with width 4 covers 8 to 12. The
// inner edge stops at 0 when the width exceeds twice the radius.
void SdlCanvas::draw_arc(Vec2 center, double radius, double start_angle, double end_angle, int points,
                         const Color& color, double width) {
  if (radius <= 0 || width <= 0) return;
  const int segments = std::max(2, points - 1);
  ring(center, std::max(0.0, radius - width / 2), radius + width / 2, start_angle, end_angle, segments, color);
}

// When triangulation yields no indices, fill_triangles() returns early and nothing is drawn.
void SdlCanvas::draw_polygon(const std::vector<Vec2>& points, const Color& color) {
  fill_triangles(points, triangulate_polygon(points), color);
}

// The line is a quad pushed half the width to either side of its direction. From (0, 0) to (10, 0)
// with width 2 the normal is (0, 1), so the quad spans y from -1 to 1. A line of no length has no
// direction and is skipped.
void SdlCanvas::draw_line(Vec2 from, Vec2 to, const Color& color, double width) {
  const Vec2 d = to - from;
  if (d.length_squared() <= 0 || width <= 0) return;
  const Vec2 n = Vec2{-d.y, d.x}.normalized() * (width / 2);
  fill_triangles({from + n, to + n, to - n, from - n}, {0, 1, 2, 0, 2, 3}, color);
}

// Returns this renderer's copy of the picture, uploading it when there is none or when the present
// one belongs to another renderer. A render target has no image to upload from, so without a
// matching holder it gives null. The holder keeps ownership of the returned texture; callers must
// not destroy it.
SDL_Texture* SdlCanvas::backend_texture(const Texture& texture) {
  auto* holder = static_cast<SdlTextureHolder*>(texture.backend.get());
  if (holder && holder->renderer == _renderer) return holder->texture;
  if (texture.is_render_target() || !texture.image() || texture.image()->empty()) return nullptr;
  const Image& img = *texture.image();
  SDL_Texture* t = SDL_CreateTexture(_renderer, TEXTURE_FORMAT, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
  if (!t) return nullptr;
  // A band of rows at a time through one buffer kept for every upload: a whole picture's
  // copy would be fresh memory each time, every page of it a fault.
  const int pitch = img.width * 4;
  // A picture 1024 pixels wide has rows of 4096 bytes, so 16 go in a band. Above 16384 pixels a
  // single row exceeds the band size and the division gives 0, hence the minimum of one row.
  const int rows = std::max(1, UPLOAD_BAND_BYTES / pitch);
  // The buffer grows but does not shrink, so a small picture after a large one needs no
  // allocation.
  _upload_band.resize(std::max(_upload_band.size(), static_cast<std::size_t>(rows) * pitch));
  for (int y = 0; y < img.height; y += rows) {
    // The last band may be shorter: 100 rows in bands of 16 end with one of 4.
    const int band = std::min(rows, img.height - y);
    SDL_ConvertPixels(img.width, band, SDL_PIXELFORMAT_RGBA32, img.rgba.data() + static_cast<std::size_t>(y) * pitch,
                      pitch, TEXTURE_FORMAT, _upload_band.data(), pitch);
    const SDL_Rect area{0, y, img.width, band};
    SDL_UpdateTexture(t, &area, _upload_band.data(), pitch);
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  // Filtering is set only at upload, so a later change of `smooth` has no effect while this copy
  // is in use.
  SDL_SetTextureScaleMode(t, texture.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  const bool opaque = img.opaque();
  auto fresh = std::make_shared<SdlTextureHolder>();
  fresh->renderer = _renderer;
  fresh->texture = t;
  fresh->opaque = opaque;
  const_cast<Texture&>(texture).backend = fresh;  // the GPU copy is a cache, not state
  return t;
}

// A `source` without area means the whole texture. Alpha, colour and blend settings stay on the
// SDL texture between draws, so each call sets them afresh.
void SdlCanvas::draw_texture(const Texture& texture, const Rect2& dest, const Rect2& source, const Color& modulate) {
  if (!dest.has_area()) return;
  SDL_Texture* t = backend_texture(texture);
  if (!t) return;
  const Color m = modulate * _modulate;
  const float alpha = std::clamp(m.a, 0.0f, 1.0f);
  if (alpha <= 0.0f) return;
  SDL_Rect src;
  const SDL_Rect* src_ptr = nullptr;
  if (source.has_area()) {
    // SDL takes the source in whole pixels, so fractions are cut off here, while the destination
    // keeps them.
    src = {static_cast<int>(source.x), static_cast<int>(source.y), static_cast<int>(source.w),
           static_cast<int>(source.h)};
    src_ptr = &src;
  }
  const SDL_FRect dst{static_cast<float>(dest.x + _origin.x), static_cast<float>(dest.y + _origin.y),
                      static_cast<float>(dest.w), static_cast<float>(dest.h)};
  SDL_SetTextureAlphaMod(t, static_cast<Uint8>(std::lround(alpha * 255)));
  // Channels above 1 brighten: the base draw carries up to 1, added draws the rest.
  float r = std::max(0.0f, m.r), g = std::max(0.0f, m.g), b = std::max(0.0f, m.b);
  // The cast result can be used without a null check: backend_texture() returned a texture, which
  // it does only with a holder in place.
  const bool opaque = static_cast<SdlTextureHolder*>(texture.backend.get())->opaque && alpha >= 1.0f;
  SDL_SetTextureBlendMode(t, _blend == BlendMode::add ? SDL_BLENDMODE_ADD
                             : opaque                 ? SDL_BLENDMODE_NONE
                                                      : SDL_BLENDMODE_BLEND);
  bool first = true;
  // A tint of (2.5, 1, 0.5) takes three passes: (1, 1, 0.5), then (1, 0, 0) and (0.5, 0, 0) added
  // on top. `first` makes a black tint draw once, and the limit of 8 passes caps the brightening
  // at 8 times.
  for (int pass = 0; pass < 8 && (first || r > 0.002f || g > 0.002f || b > 0.002f); ++pass) {
    const Color part{std::min(r, 1.0f), std::min(g, 1.0f), std::min(b, 1.0f)};
    SDL_SetTextureColorMod(t, part.r8(), part.g8(), part.b8());
    SDL_RenderCopyF(_renderer, t, src_ptr, &dst);
    r -= part.r;
    g -= part.g;
    b -= part.b;
    if (first) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_ADD);
    first = false;
  }
}

// Tries a font once at a small size and remembers whether it loaded, failure included. The probe
// is closed at once, as font() opens its own copy at the size wanted. The default path is returned
// untested, so callers still have to handle a null font.
std::string SdlCanvas::resolve_font(std::string_view font) {
  if (font.empty()) return _default_font;
  auto it = _font_ok.find(font);
  if (it == _font_ok.end()) {
    TTF_Font* probe = open_font(font, 12);
    const bool ok = probe != nullptr;
    if (probe) TTF_CloseFont(probe);
    it = _font_ok.emplace(std::string(font), ok).first;
  }
  return it->second ? std::string(font) : _default_font;
}

bool SdlCanvas::has_font(std::string_view font) {
  // The default font is the fallback for every other, so only loading it tells.
  if (font.empty()) return !_default_font.empty() && this->font(_default_font, 12, 0) != nullptr;
  return resolve_font(font) == font;
}

// Opens a font once for each path, size and outline, and keeps it until the canvas is destroyed,
// so callers must not close it. Outline is a setting on the font object, which is why outlined and
// plain text use separate ones. A failure is stored as null too, so its warning is logged once per
// key.
TTF_Font* SdlCanvas::font(std::string_view path, int size, int outline) {
  const std::string key = std::string(path) + "|" + std::to_string(size) + "|" + std::to_string(outline);
  auto it = _fonts.find(key);
  if (it != _fonts.end()) return it->second;
  TTF_Font* f = open_font(path, size);
  if (f && outline > 0) TTF_SetFontOutline(f, outline);
  if (!f && !path.empty()) Log::warning("font failed to load: " + std::string(path));
  _fonts.emplace(key, f);
  return f;
}

// The caller owns the font returned. The file's bytes must stay in `_font_files` while a font is
// open on them; adding other files is fine, since map entries do not move.
TTF_Font* SdlCanvas::open_font(std::string_view path, int size) {
  if (path.empty()) return nullptr;
  auto it = _font_files.find(path);
  if (it == _font_files.end()) it = _font_files.emplace(std::string(path), read_file_bytes(std::string(path))).first;
  SDL_RWops* source = it->second.stream();
  // The 1 hands the stream to SDL_ttf, which closes it with the font, or at once if opening fails.
  return source ? TTF_OpenFontRW(source, 1, std::max(1, size)) : nullptr;
}

// The entry returned stays valid while others are added, since an unordered_map keeps its elements
// in place; draw_text() relies on this by holding the fill's entry while fetching the outline's.
// It lasts until begin_frame() sweeps it out.
const SdlCanvas::TextEntry* SdlCanvas::text_texture(std::string_view text, std::string_view font_path, int size,
                                                    int outline, const Color& color) {
  std::string key;
  key.reserve(font_path.size() + text.size() + 32);
  key.append(font_path).append("|").append(std::to_string(size)).append("|").append(std::to_string(outline));
  // The colour goes into the key as three raw bytes, a fixed length ahead of the text. Alpha is
  // left out, so a string fading in or out keeps using one texture.
  const char rgb[3] = {static_cast<char>(color.r8()), static_cast<char>(color.g8()), static_cast<char>(color.b8())};
  key.append("|").append(rgb, 3).append(text);
  auto it = _text_cache.find(key);
  if (it != _text_cache.end()) {
    it->second.last_frame = _frame;
    return &it->second;
  }
  // The entry is stored even when rendering fails, so a string that cannot be drawn is not tried
  // again each frame.
  TextEntry entry;
  entry.last_frame = _frame;
  if (TTF_Font* f = font(font_path, size, outline)) {
    // SDL_ttf needs a terminated string, which a string_view does not promise.
    const std::string owned(text);
    if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, owned.c_str(), SDL_Color{color.r8(), color.g8(), color.b8(), 255})) {
      SDL_Surface* argb = s->format->format == TEXTURE_FORMAT ? s : SDL_ConvertSurfaceFormat(s, TEXTURE_FORMAT, 0);
      entry.texture = argb ? SDL_CreateTextureFromSurface(_renderer, argb) : nullptr;
      // `argb` is either `s` itself or a converted copy. Only a copy is freed here, because the
      // size is still read from `s` below.
      if (argb && argb != s) SDL_FreeSurface(argb);
      entry.w = s->w;
      entry.h = s->h;
      SDL_FreeSurface(s);
      if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
      ++_text_renders;
    }
  }
  return &_text_cache.emplace(std::move(key), entry).first->second;
}

// The height is that of the font, the same for any string at this size. Without a usable font the
// answer is width 0 and the nominal size as height.
Vec2 SdlCanvas::measure_text(std::string_view text, std::string_view font_name, int size) {
  const std::string path = resolve_font(font_name);
  std::string key = path + "|" + std::to_string(size) + "|" + std::string(text);
  auto it = _measure_cache.find(key);
  if (it != _measure_cache.end()) return it->second;
  Vec2 out{0, static_cast<double>(size)};
  if (TTF_Font* f = font(path, size, 0)) {
    int w = 0, h = 0;
    TTF_SizeUTF8(f, std::string(text).c_str(), &w, &h);
    out = {static_cast<double>(w), static_cast<double>(TTF_FontHeight(f))};
  }
  _measure_cache.emplace(std::move(key), out);
  return out;
}

// SDL_ttf gives the descent as a negative number below the baseline, so it is negated. Without a
// font the size is split 80 to 20: 20 gives 16 above and 4 below.
FontMetrics SdlCanvas::font_metrics(std::string_view font_name, int size) {
  if (TTF_Font* f = font(resolve_font(font_name), size, 0))
    return {static_cast<double>(TTF_FontAscent(f)), static_cast<double>(-TTF_FontDescent(f))};
  return {size * 0.8, size * 0.2};
}

void SdlCanvas::draw_text(Vec2 baseline, std::string_view text, const TextStyle& style) {
  if (text.empty() || style.size <= 0) return;
  const std::string path = resolve_font(style.font);
  TTF_Font* f = font(path, style.size, 0);
  if (!f) return;
  const TextEntry* fill = text_texture(text, path, style.size, 0, style.color);
  double x = baseline.x;
  // A negative width means there is no box to align in. In a box 200 wide, text of 80 moves right
  // by 60 when centred and by 120 when set to the right.
  if (style.width >= 0 && style.align != HAlign::left) {
    // The rendered line is exactly as wide as measuring it would say, without shaping it twice.
    const double width = fill && fill->texture ? fill->w : measure_text(text, style.font, style.size).x;
    x += style.align == HAlign::center ? (style.width - width) / 2 : style.width - width;
  }
  // The rendered picture starts one ascent above the baseline: baseline 100 with ascent 15 puts
  // its top at 85.
  const double top = baseline.y - TTF_FontAscent(f);
  // Whole pixels keep glyphs crisp.
  const double px = std::round(x + _origin.x) - _origin.x;
  // Rounding includes the origin, which is then taken off because `blit` adds it again. A top of
  // 10.5 under an origin of 0.25 becomes 11 - 0.25 = 10.75 and lands on row 11.
  const double py = std::round(top + _origin.y) - _origin.y;
  // The text's own colour is already in the texture, so only the canvas tint goes in as colour
  // modulation; the style's opacity comes in through alpha.
  auto blit = [&](const TextEntry* e, double at_x, double at_y, const Color& color) {
    if (!e || !e->texture) return;
    const float alpha = color.a * _modulate.a;
    if (alpha <= 0) return;
    SDL_SetTextureColorMod(e->texture, _modulate.r8(), _modulate.g8(), _modulate.b8());
    SDL_SetTextureAlphaMod(e->texture, Color(1, 1, 1, alpha).a8());
    SDL_SetTextureBlendMode(e->texture, _blend == BlendMode::add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    const SDL_FRect dst{static_cast<float>(at_x + _origin.x), static_cast<float>(at_y + _origin.y),
                        static_cast<float>(e->w), static_cast<float>(e->h)};
    SDL_RenderCopyF(_renderer, e->texture, nullptr, &dst);
  };
  // The outline is drawn first so the fill covers its middle. Its picture is larger by the outline
  // size on each side, so it starts that many pixels further up and left to line up with the fill.
  if (style.outline_size > 0 && style.outline_color.a > 0) {
    const int o = style.outline_size;
    blit(text_texture(text, path, style.size, o, style.outline_color), px - o, py - o, style.outline_color);
  }
  blit(fill, px, py, style.color);
}

TexturePtr SdlCanvas::create_render_target(int width, int height) {
  auto tex = std::make_shared<Texture>(width, height, "render-target", true);
  SDL_Texture* t = SDL_CreateTexture(_renderer, TEXTURE_FORMAT, SDL_TEXTUREACCESS_TARGET, std::max(1, width),
                                     std::max(1, height));
  if (!t) {
    Log::warning(std::string("render target failed: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  // From here the holder owns the SDL texture and destroys it together with the last reference to
  // the target.
  auto holder = std::make_shared<SdlTextureHolder>();
  holder->renderer = _renderer;
  holder->texture = t;
  tex->backend = holder;
  // Starts transparent.
  SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
  // A new target's contents are undefined until cleared. The target bound before is put back
  // afterwards, so one can be created in the middle of other drawing.
  SDL_SetRenderTarget(_renderer, t);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
  SDL_RenderClear(_renderer);
  SDL_SetRenderTarget(_renderer, previous);
  return tex;
}

// The current state is saved before anything changes, so targets can nest. Drawing then starts at
// the target's own top left, untinted and in mix mode.
void SdlCanvas::begin_target(Texture& target) {
  auto* holder = static_cast<SdlTextureHolder*>(target.backend.get());
  if (!holder || holder->renderer != _renderer) {
    // Still balance end_target(); draws then go where they went before.
    _targets.push_back({SDL_GetRenderTarget(_renderer), _origin, _modulate, _blend, _target_size});
    return;
  }
  _targets.push_back({SDL_GetRenderTarget(_renderer), _origin, _modulate, _blend, _target_size});
  SDL_SetRenderTarget(_renderer, holder->texture);
  _target_size = target.size();
  _origin = {};
  _modulate = Color::white();
  _blend = BlendMode::mix;
}

// Restores what the matching begin_target() saved; a saved null target means the window. A call
// without a matching begin does nothing.
void SdlCanvas::end_target() {
  if (_targets.empty()) return;
  const Saved s = _targets.back();
  _targets.pop_back();
  SDL_SetRenderTarget(_renderer, s.target);
  _origin = s.origin;
  _modulate = s.modulate;
  _blend = s.blend;
  _target_size = s.size;
}

Image SdlCanvas::read_pixels(const Texture* target) {
  SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
  int w = 0, h = 0;
  if (target) {
    auto* holder = static_cast<SdlTextureHolder*>(target->backend.get());
    // Returns an empty image before the bound target has been changed, so there is nothing to put
    // back.
    if (!holder || holder->renderer != _renderer) return {};
    SDL_SetRenderTarget(_renderer, holder->texture);
    w = target->width();
    h = target->height();
  } else {
    // With no target given the window is read, even while a render target is bound.
    SDL_SetRenderTarget(_renderer, nullptr);
    SDL_GetRendererOutputSize(_renderer, &w, &h);
  }
  Image img(w, h, target ? "render-target" : "window");
  // Read the whole output in device pixels: no viewport or scale in the way.
  SDL_Rect all{0, 0, w, h};
  if (!target) {
    SDL_Rect vp;
    SDL_RenderGetViewport(_renderer, &vp);
    float sx = 1, sy = 1;
    SDL_RenderGetScale(_renderer, &sx, &sy);
    SDL_RenderSetScale(_renderer, 1, 1);
    SDL_RenderSetViewport(_renderer, nullptr);
    SDL_RenderReadPixels(_renderer, &all, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), w * 4);
    // Scale goes back before the viewport, because SDL measures the viewport in scaled units. At
    // scale 2 a saved width of 100 means 200 device pixels; set at scale 1 it would shrink to 100.
    SDL_RenderSetScale(_renderer, sx, sy);
    SDL_RenderSetViewport(_renderer, &vp);
  } else {
    SDL_RenderReadPixels(_renderer, &all, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), w * 4);
  }
  SDL_SetRenderTarget(_renderer, previous);
  return img;
}

}  // namespace loamridge
