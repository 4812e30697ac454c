#pragma once
// A sprite: a rectangle of a texture with a pivot and a scale to world units.
//
// Sizes are in texture pixels; `pixelsPerUnit` maps them to world units for `bounds`. The sprite shares
// its texture (a texture outlives every sprite made over it).
#include <memory>
#include <string_view>

#include "platform/engine/math/bounds.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector4.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/object.h"

namespace engine {

class Sprite final : public Object {
 public:
  // A sprite over `rect` of `texture` (in pixels, from the bottom-left), pivot normalised to the rect
  // ((0.5, 0.5) is its centre). `border` (left, bottom, right, top, in pixels) marks the edges that keep
  // their size when the sprite is drawn sliced. Null with an error line when the texture is null, the
  // rect is empty or not inside the texture, `pixelsPerUnit` is not positive or the borders overlap.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                        float pixelsPerUnit = 100.0f);
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                        float pixelsPerUnit, Vector4 border);

  std::string_view TypeName() const override { return "Sprite"; }

  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  // The sprite's rectangle in its texture, in pixels. (`textureRect` is the same: sprites are not packed.)
  Rect rect() const { return rect_; }
  Rect textureRect() const { return rect_; }
  // The pivot in pixels from the rect's bottom-left corner (Create takes it normalised).
  Vector2 pivot() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
  Vector2 normalizedPivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixels_per_unit_; }
  Vector4 border() const { return border_; }
  // The sprite's box in world units around its pivot (z extent 0).
  Bounds bounds() const;

  // Use Create.
  Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit, Vector4 border);

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_;
  float pixels_per_unit_ = 100.0f;
  Vector4 border_;
};

}  // namespace engine
