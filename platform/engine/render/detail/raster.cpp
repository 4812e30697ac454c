#include "platform/engine/render/detail/raster.h"

#include "platform/engine/render/detail/band_workers.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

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

Raster::Raster(int width, int height, Color fill, std::vector<Color32> storage, BandWorkers* workers)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(std::move(storage)),
      workers_(workers) {
  const Color32 c{ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
  const std::size_t count = static_cast<std::size_t>(width_) * height_;
  if (pixels_.size() != count) pixels_.resize(count);
  PaintBands(workers_, 0, height_, static_cast<std::int64_t>(count), [&](int y0, int y1) {
    std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(y0) * width_,
              pixels_.begin() + static_cast<std::ptrdiff_t>(y1) * width_, c);
  });
}

void Raster::BlendRow(int y, int x0, int x1, Color color) {
  if (x1 <= x0 || Clamp01(color.a) <= 0.0f) return;
  Color32* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
  // One colour over a run of pixels: the result depends on the pixel below alone, and runs of one
  // colour below are the rule (backgrounds, panels), so the last result is reused while it lasts.
  Color32 below = row[x0];
  Color32 above = below;
  BlendOnto(above, color);
  for (int x = x0; x < x1; ++x) {
    if (row[x] != below) {
      below = row[x];
      above = below;
      BlendOnto(above, color);
    }
    row[x] = above;
  }
}

}  // namespace engine::detail
