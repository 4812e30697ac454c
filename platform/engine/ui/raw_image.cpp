/*
 * Sizes the element to the shown part of its texture and lists its serialized fields.
 */
#include "platform/engine/ui/raw_image.h"

#include <cmath>

#include "platform/engine/ui/rect_transform.h"

namespace engine {

void RawImage::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!texture_ || !rt) return;
  const float w = std::round(static_cast<float>(texture_->width()) * uv_rect_.width);
  const float h = std::round(static_cast<float>(texture_->height()) * uv_rect_.height);
  // With both anchors equal the parent adds nothing to the size, so the size delta below is the
  // whole size.
  rt->set_anchorMax(rt->anchorMin());
  rt->set_sizeDelta(Vector2{w, h});
}

void RawImage::Fields(FieldList<RawImage>& f) {
  f.Inherit<Graphic>();
  f("texture", &RawImage::texture, &RawImage::set_texture);
  f("uvRect", &RawImage::uvRect, &RawImage::set_uvRect);
}

}  // namespace engine
