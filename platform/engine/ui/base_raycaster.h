#pragma once
// A source of UI raycast hits; the event system asks every enabled raycaster (in the order they were
// enabled) and sorts the hits front first.
#include <string_view>
#include <vector>

#include "platform/engine/mono_behaviour.h"
#include "platform/engine/ui/raycast_result.h"

namespace engine {

class Camera;
class PointerEventData;

class BaseRaycaster : public MonoBehaviour {
 public:
  std::string_view TypeName() const override { return "BaseRaycaster"; }

  // Appends the hits under `eventData.position`, front first.
  virtual void Raycast(PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) = 0;
  // The camera whose view the hits are in; null for overlay canvases.
  virtual Camera* eventCamera() const = 0;

  void OnEnable() override;
  void OnDisable() override;

  // The enabled raycasters, in the order they were enabled.
  static std::vector<BaseRaycaster*> all();

 protected:
  BaseRaycaster() = default;
};

}  // namespace engine
