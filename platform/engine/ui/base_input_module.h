#pragma once
// The base of input modules: components on an event system's object that turn input into UI events.
// The event system runs the first enabled module it finds, activating it before its first step and
// deactivating it when another takes over or it is disabled.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/mono_behaviour.h"
#include "platform/engine/ui/event_data.h"
#include "platform/engine/ui/raycast_result.h"

namespace engine {

class EventSystem;

class BaseInputModule : public MonoBehaviour {
 public:
  std::string_view TypeName() const override { return "BaseInputModule"; }

  // One step of input processing, in the frame's input step.
  virtual void Process() = 0;
  virtual void ActivateModule() {}
  virtual void DeactivateModule() {}
  virtual bool IsPointerOverGameObject(int /*pointerId*/) const { return false; }

  EventSystem* eventSystem() const;

  void OnDisable() override;

 protected:
  BaseInputModule() = default;

  // The first hit that names an object; an empty result when there is none.
  static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& results);
  // Sends exit to the objects the pointer leaves and enter to those it comes over, from the new target
  // up to the first ancestor the two share; a null target exits everything the pointer was over.
  void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnterTarget);
  // Event data for selection and key events, reset for each use.
  BaseEventData& GetBaseEventData();

 private:
  std::unique_ptr<BaseEventData> base_event_data_;
};

}  // namespace engine
