/*
 * Lists the UI components that documents can name, pairing each spelling with its C++ type through
 * one Describe call. The list is built anew on each call and returned by value, so no state is
 * kept here.
 */
#include "platform/engine/ui/detail/ui_types.h"

#include "platform/engine/ui/button.h"
#include "platform/engine/ui/camera.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/canvas_scaler.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/event_trigger.h"
#include "platform/engine/ui/graphic_raycaster.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/mask.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/ui/rect_mask_2d.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/scroll_rect.h"
#include "platform/engine/ui/selectable.h"
#include "platform/engine/ui/standalone_input_module.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/toggle.h"
#include "platform/engine/ui/toggle_group.h"
#include "platform/engine/ui/ui_gradient.h"

namespace engine::detail {

// Type names as documents spell them, beside the C++ types.
std::vector<ComponentType> UiComponentTypes() {
  // The string is what documents must write, so changing one changes the document format, while
  // renaming only the C++ class does not. EventSystem and EventTrigger return these same strings
  // from TypeName(), so the two places have to stay in step. A new component needs an entry here,
  // along with its include, before this list offers it to the registry. The bases BaseInputModule
  // and BaseRaycaster have no entry of their own; StandaloneInputModule and GraphicRaycaster are
  // the names listed.
  return {
      ComponentRegistry::Describe<RectTransform>("RectTransform"),
      ComponentRegistry::Describe<Camera>("Camera"),
      ComponentRegistry::Describe<Canvas>("Canvas"),
      ComponentRegistry::Describe<CanvasScaler>("CanvasScaler"),
      ComponentRegistry::Describe<CanvasGroup>("CanvasGroup"),
      ComponentRegistry::Describe<GraphicRaycaster>("GraphicRaycaster"),
      ComponentRegistry::Describe<Image>("Image"),
      ComponentRegistry::Describe<RawImage>("RawImage"),
      ComponentRegistry::Describe<Text>("Text"),
      ComponentRegistry::Describe<Mask>("Mask"),
      ComponentRegistry::Describe<RectMask2D>("RectMask2D"),
      ComponentRegistry::Describe<Selectable>("Selectable"),
      ComponentRegistry::Describe<Button>("Button"),
      ComponentRegistry::Describe<Toggle>("Toggle"),
      ComponentRegistry::Describe<ToggleGroup>("ToggleGroup"),
      ComponentRegistry::Describe<ScrollRect>("ScrollRect"),
      ComponentRegistry::Describe<InputField>("InputField"),
      ComponentRegistry::Describe<EventTrigger>("EventTrigger"),
      ComponentRegistry::Describe<EventSystem>("EventSystem"),
      ComponentRegistry::Describe<StandaloneInputModule>("StandaloneInputModule"),
      ComponentRegistry::Describe<UIGradient>("UIGradient"),
  };
}

}  // namespace engine::detail
