/*
 * Derives an image's scale, natural size and covered rectangle from its active sprite, its canvas
 * and its settings. pixelsPerUnit is the base: the preferred sizes divide by it, and SetNativeSize
 * writes those sizes to the rectangle. Values are computed at each call, so a swapped sprite or
 * canvas needs no update step.
 */
#include "platform/engine/ui/image.h"

#include <algorithm>

#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"

namespace engine {

void Image::set_fillMethod(FillMethod method) {
  if (fill_method_ != method) fill_origin_ = 0;
  fill_method_ = method;
}

void Image::set_fillAmount(float amount) {
  fill_amount_ = Mathf::Clamp01(amount);
}

void Image::set_pixelsPerUnitMultiplier(float value) {
  // The lower bound keeps the factor positive, since the preferred sizes divide by a product
  // containing it.
  pixels_per_unit_multiplier_ = std::max(0.01f, value);
}

float Image::pixelsPerUnit() const {
  const auto& s = activeSprite();
  const float sprite_ppu = s ? s->pixelsPerUnit() : 100.0f;
  const Canvas* c = canvas();
  const float reference = c ? c->referencePixelsPerUnit() : 100.0f;
  // A 200 ppu sprite on a canvas with reference 100 gives 2 at multiplier 1, so 64 sprite pixels
  // span 32 units.
  return sprite_ppu / reference * pixels_per_unit_multiplier_;
}

bool Image::hasBorder() const {
  const auto& s = activeSprite();
  if (!s) return false;
  const Vector4 b = s->border();
  return b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0;
}

float Image::preferredWidth() const {
  const auto& s = activeSprite();
  return s ? s->rect().width / pixelsPerUnit() : 0.0f;
}

float Image::preferredHeight() const {
  const auto& s = activeSprite();
  return s ? s->rect().height / pixelsPerUnit() : 0.0f;
}

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!activeSprite() || !rt) return;
  // Comes with the size because sizeDelta is relative to the anchors' spread; it equals the size
  // once they coincide.
  rt->set_anchorMax(rt->anchorMin());
  rt->set_sizeDelta(Vector2{preferredWidth(), preferredHeight()});
}

Rect Image::drawingRect() const {
  const RectTransform* rt = rectTransform();
  Rect r = rt ? rt->rect() : Rect{};
  const auto& s = activeSprite();
  if (!preserve_aspect_ || !s || (type_ != Type::Simple && type_ != Type::Filled)) return r;
  if (s->rect().height <= 0 || r.height <= 0) return r;
  const float sprite_aspect = s->rect().width / s->rect().height;
  const float rect_aspect = r.width / r.height;
  const Vector2 centre = r.center();
  // A 200x100 sprite in a 100x100 rectangle has aspect 2 against 1, so the width stays and the
  // height becomes 50.
  if (sprite_aspect > rect_aspect) {
    r.height = r.width / sprite_aspect;
  } else {
    r.width = r.height * sprite_aspect;
  }
  r.SetCenter(centre);
  return r;
}

void Image::Fields(FieldList<Image>& f) {
  f.Inherit<Graphic>();
  f("sprite", &Image::sprite, &Image::set_sprite);
  f("type", &Image::type, &Image::set_type);
  // Must stay ahead of fillOrigin: its setter can reset the origin to 0, which would lose an
  // origin applied earlier.
  f("fillMethod", &Image::fillMethod, &Image::set_fillMethod);
  f("fillOrigin", &Image::fillOrigin, &Image::set_fillOrigin);
  f("fillAmount", &Image::fillAmount, &Image::set_fillAmount);
  f("fillClockwise", &Image::fillClockwise, &Image::set_fillClockwise);
  f("fillCenter", &Image::fillCenter, &Image::set_fillCenter);
  f("preserveAspect", &Image::preserveAspect, &Image::set_preserveAspect);
  f("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier, &Image::set_pixelsPerUnitMultiplier);
}

}  // namespace engine
