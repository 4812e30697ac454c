#pragma once
// A component that can veto UI raycast hits on its object and every descendant.
#include "platform/engine/math/vector2.h"

namespace engine {

class Camera;

class ICanvasRaycastFilter {
 public:
  virtual ~ICanvasRaycastFilter() = default;
  // False when a hit at `screenPoint` (pixels) on this object or below must not count. `eventCamera` is
  // the camera of the raycasting canvas, null for overlay canvases.
  virtual bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) = 0;
};

}  // namespace engine
