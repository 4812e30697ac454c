#pragma once
// Reads a texture's pixels for drawing: nearest or bilinear by the texture's filter mode, addressed
// within a region (a sprite's rectangle, clamped so that neighbours in an atlas never bleed in) or over
// the whole texture by its wrap mode (raw images, whose uv rectangle may repeat the texture). Internal
// to platform/engine/render.
#include <cstdint>
#include <span>

#include "platform/engine/math/color.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/render/detail/raster.h"

namespace engine::detail {

class TextureSampler {
 public:
  // Over the whole texture, addressed by its wrap mode.
  explicit TextureSampler(const Texture2D& texture);
  // Over the texels `region` touches, clamped to its edge texels (and to the texture).
  TextureSampler(const Texture2D& texture, const Rect& region);

  // The texels [x0, x1) x [y0, y1) samples may read (every texel over the whole texture).
  struct Region {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
  };
  Region region() const { return {x0_, y0_, x1_, y1_}; }

  // False when the texture keeps no pixels (made non-readable): there is nothing to draw.
  bool readable() const { return !pixels_.empty(); }
  // The colour at (x, y) in texel units of the texture (texel i spans [i, i + 1)). Needs `readable()`.
  Color Sample(float x, float y) const { return SampleAt(Column(x), Row(y)); }

  // Where a sample falls along one axis: the two texels it reads, already addressed, and the weight
  // of the second (0 and one texel for nearest). A painter works these out once per column and once
  // per row of an axis-aligned rectangle instead of once per pixel; the colour is the one `Sample`
  // gives at the same coordinates.
  struct Axis {
    int i0 = 0;
    int i1 = 0;
    float t = 0.0f;
  };
  Axis Column(float x) const { return Along(x, x0_, x1_); }
  Axis Row(float y) const { return Along(y, y0_, y1_); }
  [[gnu::always_inline]] Color SampleAt(const Axis& column, const Axis& row) const {
    if (!bilinear_) return Texel(column.i0, row.i0);
    const Color bottom = Color::LerpUnclamped(Texel(column.i0, row.i0), Texel(column.i1, row.i0), column.t);
    const Color top = Color::LerpUnclamped(Texel(column.i0, row.i1), Texel(column.i1, row.i1), column.t);
    return Color::LerpUnclamped(bottom, top, row.t);
  }

  // Every texel the sample at (column, row) reads has alpha 0: whatever the tint, it draws nothing.
  bool Transparent(const Axis& column, const Axis& row) const {
    if (Alpha(column.i0, row.i0) != 0) return false;
    if (!bilinear_) return true;
    return Alpha(column.i1, row.i0) == 0 && Alpha(column.i0, row.i1) == 0 && Alpha(column.i1, row.i1) == 0;
  }

 private:
  std::uint8_t Alpha(int x, int y) const {
    return pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4 + 3];
  }
  // The texel at addressed coordinates.
  Color Texel(int x, int y) const {
    const std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
    return Color{kByteUnit[p[0]], kByteUnit[p[1]], kByteUnit[p[2]], kByteUnit[p[3]]};
  }
  Axis Along(float v, int lo, int hi) const;
  int Address(int i, int lo, int hi) const;

  std::span<const std::uint8_t> pixels_;
  int width_ = 0;
  bool bilinear_ = false;
  bool clamp_ = false;
  TextureWrapMode wrap_ = TextureWrapMode::Repeat;
  // The addressable texels [x0, x1) x [y0, y1).
  int x0_ = 0;
  int y0_ = 0;
  int x1_ = 0;
  int y1_ = 0;
};

}  // namespace engine::detail
