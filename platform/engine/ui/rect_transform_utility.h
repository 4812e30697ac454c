#pragma once
// Screen, world and rectangle conversions for UI. A null camera means an overlay canvas, whose world
// units are screen pixels: a screen point is the world point (x, y) seen straight along +z.
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/ui/camera.h"

namespace engine {

class RectTransform;

class RectTransformUtility {
 public:
  // The ray from the camera (or straight into an overlay) through a screen point.
  static Ray ScreenPointToRay(const Camera* cam, Vector2 screenPoint);
  // Where the ray through `screenPoint` meets the plane of `rect`; false when it runs parallel to the
  // plane or, for a camera, meets it behind the camera.
  static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                 const Camera* cam, Vector3& worldPoint);
  // The same point in `rect`'s local space (its rectangle's origin is the pivot).
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                 const Camera* cam, Vector2& localPoint);
  // Whether the point falls in `rect`'s rectangle (lower and left edges inside, upper and right not).
  static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                           const Camera* cam = nullptr);
  static Vector2 WorldToScreenPoint(const Camera* cam, Vector3 worldPoint);
};

}  // namespace engine
