/*
 * Reads colours from a texture's raw RGBA bytes at positions given in texels. Sample picks one
 * texel, or mixes four, through Texel, and Address first folds each index into the permitted
 * range. That range is the whole texture under its wrap mode, or a region that clamps at its
 * borders. Callers should check readable() before sampling, as PaintMesh does, because Texel
 * indexes the pixel data directly.
 */
#include "platform/engine/render/detail/texture_sampler.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

// The % operator keeps the sign of `a`: -1 % 4 is -1, which becomes 3 here, the last texel of the
// previous repeat.
int PositiveModulo(int a, int n) {
  const int m = a % n;
  return m < 0 ? m + n : m;
}

}  // namespace

TextureSampler::TextureSampler(const Texture2D& texture)
    : pixels_(texture.GetRawTextureData()),
      width_(texture.width()),
      bilinear_(texture.filterMode != FilterMode::Point),
      wrap_(texture.wrapMode),
      x1_(texture.width()),
      y1_(texture.height()) {}

TextureSampler::TextureSampler(const Texture2D& texture, const Rect& region) : TextureSampler(texture) {
  // Overrides the texture's wrap mode, so filtering at the region's border does not pick up texels
  // from beyond it.
  clamp_ = true;
  // Partly covered texels are included: a region from 2.3 to 5.1 gives x0_ = 2 and x1_ = 6. The
  // end is kept at least one past the start, so Address always has a texel to return.
  x0_ = std::clamp(static_cast<int>(std::floor(region.xMin())), 0, texture.width() - 1);
  y0_ = std::clamp(static_cast<int>(std::floor(region.yMin())), 0, texture.height() - 1);
  x1_ = std::clamp(static_cast<int>(std::ceil(region.xMax())), x0_ + 1, texture.width());
  y1_ = std::clamp(static_cast<int>(std::ceil(region.yMax())), y0_ + 1, texture.height());
}

int TextureSampler::Address(int i, int lo, int hi) const {
  const int n = hi - lo;
  if (clamp_) return std::clamp(i, lo, hi - 1);
  switch (wrap_) {
    case TextureWrapMode::Clamp:
      return std::clamp(i, lo, hi - 1);
    case TextureWrapMode::Repeat:
      return lo + PositiveModulo(i - lo, n);
    case TextureWrapMode::Mirror: {
      // Every second repeat runs backwards. With n = 4, index 4 gives 7 - 4 = 3 and index 5 gives
      // 2, while -1 becomes m = 7 and gives 0.
      const int m = PositiveModulo(i - lo, 2 * n);
      return lo + (m < n ? m : 2 * n - 1 - m);
    }
    case TextureWrapMode::MirrorOnce: {
      // Reflects once around the low edge, so -1 gives 0 and -2 gives 1, then holds the last
      // texel.
      const int m = i - lo < 0 ? -(i - lo) - 1 : i - lo;
      return lo + std::min(m, n - 1);
    }
  }
  return std::clamp(i, lo, hi - 1);
}

Color TextureSampler::Texel(int x, int y) const {
  const std::size_t at = (static_cast<std::size_t>(Address(y, y0_, y1_)) * width_ +
                          static_cast<std::size_t>(Address(x, x0_, x1_))) *
                         4;
  return Color{pixels_[at] / 255.0f, pixels_[at + 1] / 255.0f, pixels_[at + 2] / 255.0f,
               pixels_[at + 3] / 255.0f};
}

Color TextureSampler::Sample(float x, float y) const {
  // A uv rectangle may reach far out; keep the texel arithmetic inside int.
  constexpr float kLimit = 1.0e8f;
  x = std::isfinite(x) ? std::clamp(x, -kLimit, kLimit) : 0.0f;
  y = std::isfinite(y) ? std::clamp(y, -kLimit, kLimit) : 0.0f;
  if (!bilinear_) return Texel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
  // Texel centres sit at half-integers.
  const float fx = x - 0.5f;
  const float fy = y - 0.5f;
  // Floor, not a plain cast, which would round negative positions towards zero and leave tx
  // negative.
  const int ix = static_cast<int>(std::floor(fx));
  const int iy = static_cast<int>(std::floor(fy));
  const float tx = fx - static_cast<float>(ix);
  const float ty = fy - static_cast<float>(iy);
  // At x = 2.0, fx is 1.5, so texels 1 and 2 are mixed half and half; at x = 2.5, tx is 0 and
  // texel 2 comes through unchanged. Each neighbour goes through Address separately, so repeating
  // textures filter across their seam.
  const Color bottom = Color::LerpUnclamped(Texel(ix, iy), Texel(ix + 1, iy), tx);
  const Color top = Color::LerpUnclamped(Texel(ix, iy + 1), Texel(ix + 1, iy + 1), tx);
  return Color::LerpUnclamped(bottom, top, ty);
}

}  // namespace engine::detail
