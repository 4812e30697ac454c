/*
 * Validates a texture, rect, scale and border before building a sprite over them, and converts the
 * pixel rect to world units. Both Create forms end in the one that takes a border, which holds the
 * checks; the constructor stores its arguments unchecked, and bounds() divides by the scale.
 */
#include "platform/engine/media/sprite.h"

#include <cmath>

#include "platform/engine/log.h"

namespace engine {

Sprite::Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
               Vector4 border)
    : texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      pixels_per_unit_(pixelsPerUnit),
      border_(border) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
  return Create(std::move(texture), rect, pivot, pixelsPerUnit, Vector4{});
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit, Vector4 border) {
  auto refuse = [](const std::string& why) {
    Debug::LogError("Sprite.Create: " + why);
    return std::shared_ptr<Sprite>();
  };
  if (!texture) return refuse("no texture");
  // Phrased as a negated "greater than" so that a NaN size is refused too; an infinite one fails
  // the xMax or yMax test below.
  if (!(rect.width > 0 && rect.height > 0) || !std::isfinite(rect.x) || !std::isfinite(rect.y))
    return refuse("empty rect " + rect.ToString());
  if (rect.x < 0 || rect.y < 0 || rect.xMax() > texture->width() || rect.yMax() > texture->height())
    return refuse("rect " + rect.ToString() + " is outside the " + std::to_string(texture->width()) + "x" +
                  std::to_string(texture->height()) + " texture");
  if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) return refuse("pixelsPerUnit must be positive");
  // Opposite borders may meet exactly, leaving no middle, but not overlap.
  if (border.x < 0 || border.y < 0 || border.z < 0 || border.w < 0 || border.x + border.z > rect.width ||
      border.y + border.w > rect.height)
    return refuse("borders do not fit the rect");
  // The texture is copied, not moved, because its name is read on the next line.
  auto sprite = std::make_shared<Sprite>(texture, rect, pivot, pixelsPerUnit, border);
  sprite->set_name(texture->name());
  return sprite;
}

Bounds Sprite::bounds() const {
  const Vector2 size{rect_.width / pixels_per_unit_, rect_.height / pixels_per_unit_};
  // A 200x100 rect at 100 pixels a unit with pivot (0, 0) has size (2, 1) and centre (1, 0.5).
  const Vector3 center{(0.5f - pivot_.x) * size.x, (0.5f - pivot_.y) * size.y, 0.0f};
  return Bounds::FromCenterSize(center, Vector3{size.x, size.y, 0.0f});
}

}  // namespace engine
