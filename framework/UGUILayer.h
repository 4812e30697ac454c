#pragma once
// A layer of the UI root as a scene object: "<Layer>Layer" under the root canvas, filling it, with a
// canvas of its own sorted at layer x 100 and a graphic raycaster. Opened panels are moved under it.
#include <string>

#include "framework/UIDefines.h"
#include "framework/UILayerBase.h"
#include "platform/engine/object.h"

namespace engine {
class RectTransform;
}

namespace RLFramework {

class UGUILayer : public UILayerBase {
 public:
  // The engine's user-interface layer, on which every object of the UI root lives.
  static constexpr int kUILayer = 5;

  // Makes the layer's object under `rootCanvas` (alive) for `layer` (Base, Medium or Top).
  UGUILayer(engine::RectTransform* rootCanvas, EUILayer layer);

  // The base open, then the panel's object moves under the layer in the layer's local frame. The panel's
  // `Open` (and its `OnOpen`) therefore runs before its object hangs under the layer; a panel that closed
  // itself meanwhile is not touched.
  void Open(IUIPanel* panel, const UIArgs& args) override;
  void Close(IUIPanel* panel) override { UILayerBase::Close(panel); }
  // Nothing: the root destroys the layer objects with itself.
  void Destroy() override {}

  engine::RectTransform* LayerRoot() const { return m_layerRoot.get(); }

 private:
  engine::Ref<engine::RectTransform> m_layerRoot;
};

}  // namespace RLFramework
