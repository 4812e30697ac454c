/*
 * Converts float edges and colours to whole pixels and bytes, and holds the frame they end up in.
 * Painters build a PixelBox with Covering, narrow it with Intersect and then call Blend for the
 * pixels inside it. Blend does no bounds check, so that clipping has to come first.
 */
#include "platform/engine/render/detail/raster.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

float Clamp01(float v) {
  return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Adding a half rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128.
std::uint8_t ToByte(float v) {
  return static_cast<std::uint8_t>(Clamp01(v) * 255.0f + 0.5f);
}

// The first pixel whose centre is at or past `edge`. Far off-screen (or broken) geometry must not
// overflow the int conversion.
int FirstCentreFrom(float edge) {
  // Pixel i has its centre at i + 0.5, so an edge at 2.5 gives 2 and an edge at 2.6 gives 3. The
  // limit leaves values that int can hold.
  constexpr float kLimit = 1.0e8f;
  if (std::isnan(edge)) return 0;
  return static_cast<int>(std::ceil(std::clamp(edge, -kLimit, kLimit) - 0.5f));
}

}  // namespace

// Boxes that do not overlap give an end below its start. That counts as empty, and loops over it
// simply do not run.
PixelBox PixelBox::Intersect(const PixelBox& other) const {
  return {std::max(x0, other.x0), std::max(y0, other.y0), std::min(x1, other.x1), std::min(y1, other.y1)};
}

PixelBox PixelBox::Covering(float x_min, float y_min, float x_max, float y_max) {
  return {FirstCentreFrom(x_min), FirstCentreFrom(y_min), FirstCentreFrom(x_max), FirstCentreFrom(y_max)};
}

Raster::Raster(int width, int height, Color fill) : width_(std::max(1, width)), height_(std::max(1, height)) {
  const Color32 c{ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
  pixels_.assign(static_cast<std::size_t>(width_) * height_, c);
}

void Raster::Blend(int x, int y, Color color) {
  const float sa = Clamp01(color.a);
  if (sa <= 0.0f) return;
  Color32& dst = pixels_[static_cast<std::size_t>(y) * width_ + x];
  if (sa >= 1.0f) {
    dst = {ToByte(color.r), ToByte(color.g), ToByte(color.b), 255};
    return;
  }
  const float da = dst.a / 255.0f;
  // What remains of the old pixel. White at alpha 0.5 over opaque black gives keep 0.5 and out_a
  // 1, so each colour channel becomes 0.5, stored as 128. Dividing by out_a is fine because sa is
  // above zero here.
  const float keep = da * (1.0f - sa);
  const float out_a = sa + keep;
  auto mix = [&](float s, std::uint8_t d) { return (Clamp01(s) * sa + (d / 255.0f) * keep) / out_a; };
  dst = {ToByte(mix(color.r, dst.r)), ToByte(mix(color.g, dst.g)), ToByte(mix(color.b, dst.b)),
         ToByte(out_a)};
}

}  // namespace engine::detail
