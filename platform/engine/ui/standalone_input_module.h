#pragma once
// The touch and mouse input module.
//
// Each frame it sends the update event to the selected object; unless that object used it, the confirm
// key (Return, keypad Enter) submits and Escape cancels on the selected object. Then, when there are
// touches, each touch is a pointer (its finger id); otherwise, once a mouse has been used, the mouse's
// three buttons are pointers sharing its position.
//
// Per pointer: a press sends down to the first object under it (or above it) that handles down, else
// it remembers the first that handles click; it records the drag handler above the hit and sends it
// initialize-potential-drag. Movement past the event system's drag threshold begins a drag (the press
// then loses its object: up goes to it and no click will follow), and each move of a dragging pointer
// sends drag. A release sends up to the pressed object, then click when it is released over the object
// that took the press (the click handler above the hit), else drop to the object under it when dragging;
// then end drag. A touch enters objects when it goes down and leaves them when it lifts; the mouse
// enters and leaves as it moves. A cancelled touch sends up, end drag and exit, but never click or
// drop. Mouse wheel movement sends scroll to the first object under the mouse that handles it.
#include <map>
#include <memory>
#include <string_view>

#include "platform/engine/serialization.h"
#include "platform/engine/ui/base_input_module.h"

namespace engine {

struct Touch;

class StandaloneInputModule : public BaseInputModule {
 public:
  StandaloneInputModule() = default;
  std::string_view TypeName() const override { return "StandaloneInputModule"; }

  // Presses of the same object closer together than this count up `clickCount` (unscaled seconds).
  static constexpr float kDoubleClickTime = 0.3f;

  void Process() override;
  void ActivateModule() override;
  void DeactivateModule() override;
  bool IsPointerOverGameObject(int pointerId) const override;

  static void Fields(FieldList<StandaloneInputModule>& /*f*/) {}

 private:
  bool SendUpdateEventToSelectedObject();
  void SendSubmitEventToSelectedObject();
  bool ProcessTouchEvents();
  void ProcessMouseEvent();

  PointerEventData& PointerData(int id, bool& created);
  void Raycast(PointerEventData& data);
  void ProcessPress(PointerEventData& data, GameObject* over);
  // What a release does to the objects the pointer is over.
  enum class HoverOnRelease { ExitAll, Refresh, Keep };
  // `canceled`: the pointer was taken away, not released over anything.
  void ProcessRelease(PointerEventData& data, GameObject* over, bool canceled, HoverOnRelease hover);
  void ProcessMove(PointerEventData& data);
  void ProcessDrag(PointerEventData& data);
  void DeselectIfSelectionChanged(GameObject* over, BaseEventData& data);
  void ClearPointers();

  std::map<int, std::unique_ptr<PointerEventData>> pointers_;
};

}  // namespace engine
