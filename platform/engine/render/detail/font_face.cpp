/*
 * Reads a TrueType file into memory, answers size questions by scaling its font units to pixels,
 * and rasterises glyphs on demand into a cache. `Load` must succeed before the other calls, which
 * pass the font info on unchecked. Callers turn a code point into a glyph number first; advances,
 * kerning and bitmaps take that number.
 */
#include "platform/engine/render/detail/font_face.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine::detail {

// Defined here because `unique_ptr` needs the complete `stbtt_fontinfo` to delete it, and the
// header only declares it.
FontFace::FontFace() = default;
FontFace::~FontFace() = default;

bool FontFace::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "can't open " + path;
    return false;
  }
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const int offset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
  auto info = std::make_unique<stbtt_fontinfo>();
  if (offset < 0 || !stbtt_InitFont(info.get(), data.data(), offset)) {
    error = path + " is not a TrueType font";
    return false;
  }
  // The font info points into the bytes; moving the vector keeps its buffer.
  data_ = std::move(data);
  info_ = std::move(info);
  // Glyph numbers belong to one font, so bitmaps of the former one can't be kept.
  bitmaps_.clear();
  return true;
}

float FontFace::Scale(float size) const {
  return stbtt_ScaleForMappingEmToPixels(info_.get(), size);
}

LineMetrics FontFace::Metrics(float size) const {
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(info_.get(), &ascent, &descent, &gap);
  const float s = Scale(size);
  return {static_cast<float>(ascent) * s, static_cast<float>(-descent) * s, static_cast<float>(gap) * s};
}

int FontFace::GlyphIndex(char32_t code_point) const {
  return stbtt_FindGlyphIndex(info_.get(), static_cast<int>(code_point));
}

float FontFace::Advance(int glyph, float size) const {
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(info_.get(), glyph, &advance, &bearing);
  return static_cast<float>(advance) * Scale(size);
}

float FontFace::Kerning(int first, int second, float size) const {
  return static_cast<float>(stbtt_GetGlyphKernAdvance(info_.get(), first, second)) * Scale(size);
}

const GlyphBitmap& FontFace::Bitmap(int glyph, float size) {
  // Sizes in hundredths of a pixel: close enough that equal labels share their glyphs.
  const auto size_key = static_cast<std::uint64_t>(std::lround(size * 100.0f));
  // Size 14 puts 1400 in the upper half and the glyph number in the lower.
  const std::uint64_t key = (size_key << 32) | static_cast<std::uint32_t>(glyph);
  // References into an `unordered_map` survive rehashing, so a returned bitmap stays valid as more
  // are added, until `Load` clears the map.
  auto [it, inserted] = bitmaps_.try_emplace(key);
  if (!inserted) return it->second;
  GlyphBitmap& out = it->second;
  const float s = Scale(size);
  unsigned char* pixels =
      stbtt_GetGlyphBitmap(info_.get(), s, s, glyph, &out.width, &out.height, &out.left, &out.top);
  if (pixels) {
    out.coverage.assign(pixels, pixels + static_cast<std::size_t>(out.width) * out.height);
    stbtt_FreeBitmap(pixels, nullptr);
  } else {
    // A glyph without pixels, such as a space, is cached as an empty bitmap and not rasterised
    // again.
    out.width = out.height = 0;
  }
  return out;
}

}  // namespace engine::detail
