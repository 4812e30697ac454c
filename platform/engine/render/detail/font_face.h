#pragma once
// One TrueType font file, rasterised through stb_truetype, with its glyph bitmaps cached by size.
// Internal to platform/engine/render.
//
// stb_truetype trusts the file it reads: load only font files the app ships or the system installs,
// never downloaded ones.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct stbtt_fontinfo;

namespace engine::detail {

// A glyph's coverage, rows top-down, placed relative to the pen on the baseline (y down).
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;  // from the pen to the bitmap's left column
  int top = 0;   // from the baseline to the bitmap's top row; negative above the baseline
  std::vector<std::uint8_t> coverage;
};

// Vertical metrics at one size, in pixels: ascent above the baseline, descent below it (positive).
struct LineMetrics {
  float ascent = 0;
  float descent = 0;
  float line_gap = 0;
  float height() const { return ascent + descent + line_gap; }
};

class FontFace {
 public:
  FontFace();
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // Reads the font at `path`; false with the reason in `error`.
  bool Load(const std::string& path, std::string& error);

  // Sizes are pixels per em: a size-14 font at scale 1 is 14 pixels to the em.
  LineMetrics Metrics(float size) const;
  // The glyph for a code point; 0 (the font's missing-glyph box) when it has none.
  int GlyphIndex(char32_t code_point) const;
  float Advance(int glyph, float size) const;
  // The pair adjustment to add to `first`'s advance when `second` follows it.
  float Kerning(int first, int second, float size) const;
  // The glyph's bitmap at `size`, rendered once and kept while the face lives.
  const GlyphBitmap& Bitmap(int glyph, float size);

 private:
  float Scale(float size) const;

  std::vector<unsigned char> data_;
  std::unique_ptr<stbtt_fontinfo> info_;
  std::unordered_map<std::uint64_t, GlyphBitmap> bitmaps_;
};

}  // namespace engine::detail
