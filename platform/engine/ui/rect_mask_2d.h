#pragma once
// Clips the UI below it to its rectangle (shrunk by `padding`: left, bottom, right, top), the cheap mask
// of scroll views. The clip is exposed as a rectangle in the root canvas's space for a renderer, and
// raycasts outside it do not hit the content below.
#include <optional>
#include <string_view>

#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector4.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/serialization.h"
#include "platform/engine/ui/raycast_filter.h"

namespace engine {

class RectTransform;
class Transform;

class RectMask2D : public MonoBehaviour, public ICanvasRaycastFilter {
 public:
  RectMask2D() = default;
  std::string_view TypeName() const override { return "RectMask2D"; }

  Vector4 padding() const { return padding_; }
  void set_padding(Vector4 padding) { padding_ = padding; }
  RectTransform* rectTransform() const;

  // The clip in this object's local space: its rectangle less the padding.
  Rect localClipRect() const;
  // The clip in the local space of the root canvas above (its own space when there is none), the bounds
  // of the clip's corners there.
  Rect canvasRect() const;
  // The clip that applies to an object: the intersection of the canvas rects of the enabled masks on its
  // ancestors (a mask does not clip its own object); nullopt when none applies.
  static std::optional<Rect> ClipRectFor(const Transform* t);

  // Inside the clip; everything passes while disabled.
  bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) override;

  static void Fields(FieldList<RectMask2D>& f);

 private:
  Vector4 padding_{};
};

}  // namespace engine
