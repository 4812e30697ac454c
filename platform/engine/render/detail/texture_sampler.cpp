/*
 * Maps texel coordinates to the one or two texels a sample reads along an axis. The constructors
 * fix the addressable range, Along splits a coordinate into texels and a weight, and Address
 * brings each index into the range by clamping or by the wrap mode.
 */
#include "platform/engine/render/detail/texture_sampler.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

// The remainder takes the sign of `a` in C++, so -1 % 4 is -1 and needs n added to give 3.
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
  clamp_ = true;
  x0_ = std::clamp(static_cast<int>(std::floor(region.xMin())), 0, texture.width() - 1);
  y0_ = std::clamp(static_cast<int>(std::floor(region.yMin())), 0, texture.height() - 1);
  // The lower bound x0_ + 1 keeps at least one texel in the range, even for a region of no width
  // or one outside the texture.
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
      // With n = 4, index 4 gives m = 4 and reads texel 3, and index -1 gives m = 7 and reads
      // texel 0, so edge texels repeat at each fold.
      const int m = PositiveModulo(i - lo, 2 * n);
      return lo + (m < n ? m : 2 * n - 1 - m);
    }
    case TextureWrapMode::MirrorOnce: {
      const int m = i - lo < 0 ? -(i - lo) - 1 : i - lo;
      return lo + std::min(m, n - 1);
    }
  }
  return std::clamp(i, lo, hi - 1);
}

TextureSampler::Axis TextureSampler::Along(float v, int lo, int hi) const {
  // A uv rectangle may reach far out; keep the texel arithmetic inside int.
  constexpr float kLimit = 1.0e8f;
  v = std::isfinite(v) ? std::clamp(v, -kLimit, kLimit) : 0.0f;
  if (!bilinear_) {
    const int i = Address(static_cast<int>(std::floor(v)), lo, hi);
    return {i, i, 0.0f};
  }
  // Texel centres sit at half-integers.
  const float f = v - 0.5f;
  // For v = 2.25, f is 1.75: texels 1 and 2 are read, the second with weight 0.75.
  const int i = static_cast<int>(std::floor(f));
  return {Address(i, lo, hi), Address(i + 1, lo, hi), f - static_cast<float>(i)};
}

}  // namespace engine::detail
