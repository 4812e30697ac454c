/*
 * Maps local rectangles and points through an element's world matrix and a camera to screen
 * pixels, and derives from them the area a graphic may paint. The mapping functions all go through
 * ScreenPoint, so painted content and the masks that clip it land by the same arithmetic. ClipFor
 * applies that mapping to each ancestor that masks and intersects the boxes. ScreenQuad then
 * answers the reverse question, where a pixel lies within the rectangle.
 */
#include "platform/engine/render/detail/screen_geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/math/matrix4x4.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/camera.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/mask.h"
#include "platform/engine/ui/rect_mask_2d.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/rect_transform_utility.h"

namespace engine::detail {
namespace {

Vector2 ScreenPoint(const Matrix4x4& to_world, const Camera* cam, float x, float y) {
  return RectTransformUtility::WorldToScreenPoint(cam, to_world.MultiplyPoint3x4(Vector3{x, y, 0}));
}

}  // namespace

float ScreenQuad::FractionX(int x) const {
  // Measured at the pixel centre: in a box from 10 to 20, pixel 12 gives (12.5 - 10) / 10 = 0.25,
  // or 0.75 when mirrored. A box without width gives 0 before mirroring instead of dividing by
  // zero.
  const float f = width() > 0 ? (static_cast<float>(x) + 0.5f - x0) / width() : 0.0f;
  return mirror_x ? 1.0f - f : f;
}

float ScreenQuad::FractionY(int y) const {
  const float f = height() > 0 ? (static_cast<float>(y) + 0.5f - y0) / height() : 0.0f;
  return mirror_y ? 1.0f - f : f;
}

ScreenQuad ToScreen(const Transform& t, const Rect& local, const Camera* cam) {
  const Matrix4x4 m = t.localToWorldMatrix();
  // Lower left, upper left, upper right, lower right, so indices 0 and 2 are opposite corners. The
  // mirror tests below depend on this order.
  const Vector2 corners[4] = {
      ScreenPoint(m, cam, local.xMin(), local.yMin()), ScreenPoint(m, cam, local.xMin(), local.yMax()),
      ScreenPoint(m, cam, local.xMax(), local.yMax()), ScreenPoint(m, cam, local.xMax(), local.yMin())};
  // Starts as a point at the first corner and grows to hold all four, which also keeps x0 <= x1
  // and y0 <= y1 under negative scales.
  ScreenQuad q{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const Vector2& c : corners) {
    q.x0 = std::min(q.x0, c.x);
    q.y0 = std::min(q.y0, c.y);
    q.x1 = std::max(q.x1, c.x);
    q.y1 = std::max(q.y1, c.y);
  }
  // Opposite corners tell which way the local axes run on the screen.
  q.mirror_x = corners[2].x < corners[0].x;
  q.mirror_y = corners[2].y < corners[0].y;
  return q;
}

Vector2 LocalToScreen(const Transform& t, Vector2 local, const Camera* cam) {
  return ScreenPoint(t.localToWorldMatrix(), cam, local.x, local.y);
}

float PixelsPerUnit(const Transform& t, const Camera* cam, float fallback) {
  const Matrix4x4 m = t.localToWorldMatrix();
  // The screen distance between local (0, 0) and (0, 1). Subtracting the two points cancels the
  // position, so only scale, rotation and projection count.
  const Vector2 d = ScreenPoint(m, cam, 0, 1) - ScreenPoint(m, cam, 0, 0);
  const float length = d.magnitude();
  // A scale of zero or a broken projection would give text a useless size, so those cases take the
  // fallback.
  return std::isfinite(length) && length > 1e-6f ? length : fallback;
}

PixelBox ClipFor(const Graphic& graphic, const Camera* cam, const PixelBox& screen) {
  PixelBox clip = screen;
  if (cam) {
    // With a camera the viewport is a further limit; an overlay has just the screen.
    const Rect view = cam->pixelRect();
    clip = clip.Intersect(PixelBox::Covering(view.xMin(), view.yMin(), view.xMax(), view.yMax()));
  }
  // A mask clips what is below it, never its own object.
  for (const Transform* p = graphic.transform()->parent(); p && !clip.empty(); p = p->parent()) {
    // Each mask is mapped with the transform of its own ancestor, not the graphic's. Boxes only
    // shrink, so the walk can stop as soon as nothing is left.
    const GameObject* go = p->gameObject();
    for (const RectMask2D* m : go->GetComponents<RectMask2D>())
      if (m->isActiveAndEnabled()) clip = clip.Intersect(ToScreen(*p, m->localClipRect(), cam).pixels());
    for (const Mask* m : go->GetComponents<Mask>())
      if (m->MaskEnabled())
        if (const RectTransform* rt = m->rectTransform())
          clip = clip.Intersect(ToScreen(*p, rt->rect(), cam).pixels());
  }
  return clip;
}

bool IsHiddenMaskGraphic(const Graphic& graphic) {
  // The pointer comparison limits the hiding to the one graphic the mask uses; others on the same
  // object still draw.
  for (const Mask* m : graphic.gameObject()->GetComponents<Mask>())
    if (m->isActiveAndEnabled() && !m->showMaskGraphic() && m->graphic() == &graphic) return true;
  return false;
}

}  // namespace engine::detail
