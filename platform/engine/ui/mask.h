#pragma once
// Masks clip the UI below them to a shape; here they also keep raycasts to that shape, so that
// content scrolled out of a view cannot be tapped. `Mask` clips to its graphic (drawn or not, by
// `showMaskGraphic`); drawing the clip is a renderer's matter, hit testing uses the mask's rectangle.
#include <string_view>

#include "platform/engine/mono_behaviour.h"
#include "platform/engine/serialization.h"
#include "platform/engine/ui/raycast_filter.h"

namespace engine {

class Graphic;
class RectTransform;

class Mask : public MonoBehaviour, public ICanvasRaycastFilter {
 public:
  Mask() = default;
  std::string_view TypeName() const override { return "Mask"; }

  bool showMaskGraphic() const { return show_mask_graphic_; }
  void set_showMaskGraphic(bool on) { show_mask_graphic_ = on; }
  // The graphic on this object that gives the mask's shape, or null.
  Graphic* graphic() const;
  RectTransform* rectTransform() const;
  // Enabled, active and with a graphic.
  bool MaskEnabled() const;

  // Inside the mask's rectangle; everything passes while the mask is disabled.
  bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) override;

  static void Fields(FieldList<Mask>& f);

 private:
  bool show_mask_graphic_ = true;
};

}  // namespace engine
