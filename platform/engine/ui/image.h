#pragma once
// A graphic that shows a sprite: whole (Simple), with fixed-size borders (Sliced), repeated (Tiled), or
// partly, by a fill amount along a direction or around a centre (Filled).
#include <memory>
#include <string_view>

#include "platform/engine/math/rect.h"
#include "platform/engine/media/sprite.h"
#include "platform/engine/serialization.h"
#include "platform/engine/ui/graphic.h"

namespace engine {

class Image : public Graphic {
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
  // Where filling starts, per method (the values of `fillOrigin`).
  enum class OriginHorizontal { Left = 0, Right = 1 };
  enum class OriginVertical { Bottom = 0, Top = 1 };
  enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
  enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
  enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

  Image() = default;
  std::string_view TypeName() const override { return "Image"; }

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void set_sprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
  // Shown in place of `sprite` while set (selectables' sprite swaps use it).
  const std::shared_ptr<Sprite>& overrideSprite() const { return override_sprite_; }
  void set_overrideSprite(std::shared_ptr<Sprite> sprite) { override_sprite_ = std::move(sprite); }
  // The sprite drawn: the override, else `sprite`.
  const std::shared_ptr<Sprite>& activeSprite() const {
    return override_sprite_ ? override_sprite_ : sprite_;
  }

  Type type() const { return type_; }
  void set_type(Type type) { type_ = type; }
  FillMethod fillMethod() const { return fill_method_; }
  // Resets `fillOrigin` to 0 when the method changes, since origins mean different things per method.
  void set_fillMethod(FillMethod method);
  int fillOrigin() const { return fill_origin_; }
  void set_fillOrigin(int origin) { fill_origin_ = origin; }
  // The filled part, clamped to [0, 1].
  float fillAmount() const { return fill_amount_; }
  void set_fillAmount(float amount);
  bool fillClockwise() const { return fill_clockwise_; }
  void set_fillClockwise(bool on) { fill_clockwise_ = on; }
  bool fillCenter() const { return fill_center_; }
  void set_fillCenter(bool on) { fill_center_ = on; }
  bool preserveAspect() const { return preserve_aspect_; }
  void set_preserveAspect(bool on) { preserve_aspect_ = on; }
  float pixelsPerUnitMultiplier() const { return pixels_per_unit_multiplier_; }
  void set_pixelsPerUnitMultiplier(float value);

  // Sprite pixels per canvas unit: the sprite's pixels per unit over the canvas's reference pixels per
  // unit, times the multiplier.
  float pixelsPerUnit() const;
  bool hasBorder() const;
  // The sprite's size in canvas units (0 without a sprite).
  float preferredWidth() const;
  float preferredHeight() const;
  // Makes the rectangle the sprite's size (anchors collapsed to `anchorMin`).
  void SetNativeSize() override;
  // The local rectangle the sprite covers: the whole rectangle, or with `preserveAspect` (Simple and
  // Filled) the largest centred part of it with the sprite's aspect.
  Rect drawingRect() const;

  static void Fields(FieldList<Image>& f);

 private:
  std::shared_ptr<Sprite> sprite_;
  std::shared_ptr<Sprite> override_sprite_;
  Type type_ = Type::Simple;
  FillMethod fill_method_ = FillMethod::Radial360;
  int fill_origin_ = 0;
  float fill_amount_ = 1.0f;
  bool fill_clockwise_ = true;
  bool fill_center_ = true;
  bool preserve_aspect_ = false;
  float pixels_per_unit_multiplier_ = 1.0f;
};

}  // namespace engine
