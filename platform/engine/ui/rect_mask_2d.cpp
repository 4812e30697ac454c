/*
 * Computes the padded clip of a mask, carries it into the root canvas's space and intersects it
 * with those of other masks. `canvasRect` and `IsRaycastLocationValid` both start from
 * `localClipRect`, but the hit test stays in local space, so it follows a rotated mask exactly
 * while `canvasRect` gives only the bounds.
 */
#include "platform/engine/ui/rect_mask_2d.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/rect_transform_utility.h"

namespace engine {

RectTransform* RectMask2D::rectTransform() const {
  return dynamic_cast<RectTransform*>(transform());
}

Rect RectMask2D::localClipRect() const {
  const RectTransform* rt = rectTransform();
  if (!rt) return Rect{};
  const Rect r = rt->rect();
  return Rect::MinMaxRect(r.xMin() + padding_.x, r.yMin() + padding_.y, r.xMax() - padding_.z,
                          r.yMax() - padding_.w);
}

Rect RectMask2D::canvasRect() const {
  const Rect local = localClipRect();
  const Transform* t = transform();
  const Canvas* canvas = nullptr;
  // Stops at the nearest active canvas and takes its root from there; inactive ones are passed
  // over.
  for (const Transform* p = t; p && !canvas; p = p->parent())
    if (auto* c = p->gameObject()->GetComponent<Canvas>(); c && c->isActiveAndEnabled())
      canvas = c->rootCanvas();
  const Transform* space = canvas ? canvas->transform() : t;
  const Matrix4x4 m = space->worldToLocalMatrix() * t->localToWorldMatrix();
  // Inverted infinities let the first corner set both bounds. All four corners are needed because
  // a rotation can make any of them the extreme.
  Vector2 lo = Vector2::positiveInfinity(), hi = Vector2::negativeInfinity();
  for (Vector2 corner :
       {local.min(), Vector2{local.xMin(), local.yMax()}, local.max(), Vector2{local.xMax(), local.yMin()}}) {
    const Vector2 p = Vector2(m.MultiplyPoint3x4(Vector3{corner.x, corner.y, 0}));
    lo = Vector2::Min(lo, p);
    hi = Vector2::Max(hi, p);
  }
  return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

std::optional<Rect> RectMask2D::ClipRectFor(const Transform* t) {
  std::optional<Rect> clip;
  // Starts at the parent, which leaves out masks on the object itself.
  for (const Transform* p = t ? t->parent() : nullptr; p; p = p->parent()) {
    for (const RectMask2D* m : p->gameObject()->GetComponents<RectMask2D>()) {
      if (!m->isActiveAndEnabled()) continue;
      const Rect r = m->canvasRect();
      if (!clip) {
        clip = r;
        continue;
      }
      const float x0 = std::max(clip->xMin(), r.xMin()), y0 = std::max(clip->yMin(), r.yMin());
      // Clamping to `x0` keeps the width from going negative when masks do not overlap: 0 to 10
      // against 20 to 30 gives `x0` 20 and `x1` 20, an empty clip instead of nullopt.
      const float x1 = std::max(x0, std::min(clip->xMax(), r.xMax()));
      const float y1 = std::max(y0, std::min(clip->yMax(), r.yMax()));
      clip = Rect::MinMaxRect(x0, y0, x1, y1);
    }
  }
  return clip;
}

bool RectMask2D::IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) {
  if (!isActiveAndEnabled()) return true;
  Vector2 local;
  // A point that cannot be projected onto the rectangle's plane counts as outside.
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), screenPoint, eventCamera,
                                                                local))
    return false;
  return localClipRect().Contains(local);
}

void RectMask2D::Fields(FieldList<RectMask2D>& f) {
  f("padding", &RectMask2D::padding, &RectMask2D::set_padding);
}

}  // namespace engine
