/*
 * Restricts UI hits to the mask's rectangle and reports whether masking is in effect, looking up
 * the graphic and transform on each call.
 */
#include "platform/engine/ui/mask.h"

#include "platform/engine/game_object.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/rect_transform_utility.h"

namespace engine {

Graphic* Mask::graphic() const {
  return GetComponent<Graphic>();
}

RectTransform* Mask::rectTransform() const {
  return dynamic_cast<RectTransform*>(transform());
}

bool Mask::MaskEnabled() const {
  return isActiveAndEnabled() && graphic() != nullptr;
}

// Does not ask for a graphic, unlike `MaskEnabled`: an enabled mask without one still blocks hits
// outside its rectangle.
bool Mask::IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) {
  if (!isActiveAndEnabled()) return true;
  return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint, eventCamera);
}

void Mask::Fields(FieldList<Mask>& f) {
  f("showMaskGraphic", &Mask::showMaskGraphic, &Mask::set_showMaskGraphic);
}

}  // namespace engine
