/*
 * Turns a screen point into a ray, intersects the ray with an element's plane and carries the hit
 * into the element's local space, where it can be tested against the rectangle. Each conversion
 * builds on the one before it and passes a failure on as false, with its output already set to
 * zero. WorldToScreenPoint goes the opposite way. No state is kept between calls.
 */
#include "platform/engine/ui/rect_transform_utility.h"

#include <cmath>

#include "platform/engine/ui/rect_transform.h"

namespace engine {

Ray RectTransformUtility::ScreenPointToRay(const Camera* cam, Vector2 screenPoint) {
  if (cam) return cam->ScreenPointToRay(Vector3{screenPoint.x, screenPoint.y, 0});
  return Ray{Vector3{screenPoint.x, screenPoint.y, 0}, Vector3::forward()};
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* cam, Vector3& worldPoint) {
  worldPoint = Vector3::zero();
  if (!rect) return false;
  const Ray ray = ScreenPointToRay(cam, screenPoint);
  // The normal's sign does not matter, since it enters both the dividend and the divisor of t. For
  // an unrotated overlay element at z = 5, along is -1, the dividend is -5 and t is 5.
  const Vector3 normal = rect->rotation() * Vector3::back();
  const float along = Vector3::Dot(normal, ray.direction);
  if (std::fabs(along) < 1e-6f) return false;
  const float t = Vector3::Dot(normal, rect->position() - ray.origin) / along;
  // An overlay has no eye: any element on the screen's axis is seen, in front of z = 0 or behind it.
  if (cam && t < 0) return false;
  worldPoint = ray.GetPoint(t);
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* cam, Vector2& localPoint) {
  localPoint = Vector2::zero();
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, world)) return false;
  // The hit lies in the element's plane, so the local z dropped here is zero apart from rounding.
  localPoint = Vector2(rect->InverseTransformPoint(world));
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                                        const Camera* cam) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local)) return false;
  return rect->rect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, Vector3 worldPoint) {
  if (!cam) return Vector2{worldPoint.x, worldPoint.y};
  return Vector2(cam->WorldToScreenPoint(worldPoint));
}

}  // namespace engine
