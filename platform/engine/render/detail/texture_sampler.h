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

namespace engine::detail {

class TextureSampler {
 public:
  // Over the whole texture, addressed by its wrap mode.
  explicit TextureSampler(const Texture2D& texture);
  // Over the texels `region` touches, clamped to its edge texels (and to the texture).
  TextureSampler(const Texture2D& texture, const Rect& region);

  // False when the texture keeps no pixels (made non-readable): there is nothing to draw.
  bool readable() const { return !pixels_.empty(); }
  // The colour at (x, y) in texel units of the texture (texel i spans [i, i + 1)). Needs `readable()`.
  Color Sample(float x, float y) const;

 private:
  Color Texel(int x, int y) const;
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
