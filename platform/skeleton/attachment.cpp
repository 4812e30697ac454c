/*
 * Computes a region's corners in bone space and in texture space, in matching order, so that index
 * i means the same corner in both arrays.
 */
#include "platform/skeleton/attachment.h"

#include <cmath>
#include <numbers>

namespace skeleton {

std::array<engine::Vector2, 4> RegionAttachment::LocalCorners() const {
  const float hw = width * scaleX * 0.5f;
  const float hh = height * scaleY * 0.5f;
  const float radians = rotation * std::numbers::pi_v<float> / 180.0f;
  const float cos = std::cos(radians);
  const float sin = std::sin(radians);
  const std::array<engine::Vector2, 4> box = {{{-hw, -hh}, {-hw, hh}, {hw, hh}, {hw, -hh}}};
  std::array<engine::Vector2, 4> out{};
  // Turns each corner about the centre, then moves it: for a 4 x 2 region at the origin rotated 90
  // degrees, (-2, -1) lands on (1, -2).
  for (std::size_t i = 0; i < box.size(); ++i)
    out[i] = {x + box[i].x * cos - box[i].y * sin, y + box[i].x * sin + box[i].y * cos};
  return out;
}

std::array<engine::Vector2, 4> RegionAttachment::UvCorners() const {
  const float x0 = uvs.x;
  const float y0 = uvs.y;
  const float x1 = uvs.x + uvs.width;
  const float y1 = uvs.y + uvs.height;
  return {{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}};
}

}  // namespace skeleton
