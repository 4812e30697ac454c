#pragma once
// Hits the graphics of the canvas on its object: those whose nearest enabled canvas is that canvas
// (a nested canvas needs a raycaster of its own). A graphic is hit when it is enabled on an active
// object, is a raycast target, has a RectTransform whose rectangle holds the point, faces the viewer
// (unless `ignoreReversedGraphics` is off), lies in front of the camera, and every raycast filter above
// it (canvas groups, masks) lets the point through. For canvases seen by a camera the point must also
// fall in the camera's viewport.
#include <string_view>

#include "platform/engine/serialization.h"
#include "platform/engine/ui/base_raycaster.h"

namespace engine {

class Canvas;

class GraphicRaycaster : public BaseRaycaster {
 public:
  enum class BlockingObjects { None = 0, TwoD = 1, ThreeD = 2, All = 3 };

  GraphicRaycaster() = default;
  std::string_view TypeName() const override { return "GraphicRaycaster"; }

  bool ignoreReversedGraphics = true;
  // Kept for documents; there are no physics objects to block UI here.
  BlockingObjects blockingObjects = BlockingObjects::None;

  void Raycast(PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) override;
  Camera* eventCamera() const override;
  Canvas* canvas() const;

  static void Fields(FieldList<GraphicRaycaster>& f);
};

}  // namespace engine
