#pragma once
// The lobby's persistent UI root and the interface the UI manager drives it through.
//
// `Init` builds, in this order, the root "LobbyUIRoot" (kept across scene loads, layer 5) and its
// children: "LobbyBrushCamera" (clears to white, draws nothing, depth -1000), "LobbyUICamera" (draws
// layer 5 only, depth 1, with the audio listener), "EventSystem" (touch and mouse input) and
// "RootCanvas" (drawn by the UI camera, scaled from the design resolution, with a raycaster), under which
// lie the three layers (UGUILayer.h). Main thread only.
#include <array>
#include <memory>

#include "framework/IUIPanel.h"
#include "framework/UIDefines.h"
#include "framework/UILayerBase.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

namespace RLFramework {

class IUIRoot {
 public:
  virtual ~IUIRoot() = default;
  virtual engine::Camera* UICamera() const = 0;
  virtual engine::Canvas* RootCanvas() const = 0;
  virtual void Init(bool isLandscape) = 0;
  // To the layer of the panel's `ShowLayer`; nothing for a layer outside Base..Top.
  virtual void Open(IUIPanel* panel, const UIArgs& args) = 0;
  virtual void Close(IUIPanel* panel) = 0;
  virtual void CloseLayer(EUILayer layer) = 0;
  virtual void CloseAll() = 0;
  virtual void OnUpdate(float deltaTime) = 0;
  virtual void Destroy() = 0;
};

class UGUIRoot : public IUIRoot {
 public:
  static constexpr const char* kRootName = "LobbyUIRoot";
  // The UI camera's culling mask: layer 5 only.
  static constexpr int kUICullingMask = 1 << 5;

  UGUIRoot() = default;
  UGUIRoot(const UGUIRoot&) = delete;
  UGUIRoot& operator=(const UGUIRoot&) = delete;

  engine::Camera* UICamera() const override { return m_uiCamera.get(); }
  engine::Canvas* RootCanvas() const override { return m_rootCanvas.get(); }
  // Builds the root's objects and lays out the canvas once. The orientation is not used by the root.
  void Init(bool isLandscape) override;
  void Open(IUIPanel* panel, const UIArgs& args) override;
  void Close(IUIPanel* panel) override;
  void CloseLayer(EUILayer layer) override;
  // Disables the UI camera and its audio listener, then closes the layers Base, Medium, Top. Whoever
  // shows the lobby again enables both.
  void CloseAll() override;
  void OnUpdate(float deltaTime) override;
  // Lets every layer go and destroys "LobbyUIRoot" with everything under it (at the end of the frame).
  void Destroy() override;

  // The layer at `layer`, or null outside Base..Top (also after Destroy).
  IUILayer* GetLayer(EUILayer layer) const;
  engine::GameObject* RootObject() const { return m_rootObject.get(); }

 private:
  // Reference resolution and match mode of the root canvas's scaler from the screen layout: a screen
  // wider than the design matches the width, any other the height.
  void UpdateCanvasLayout();

  engine::Ref<engine::GameObject> m_rootObject;
  std::array<std::unique_ptr<IUILayer>, static_cast<std::size_t>(EUILayer::Count)> m_layers;
  engine::Ref<engine::Camera> m_uiCamera;
  engine::Ref<engine::Canvas> m_rootCanvas;
};

}  // namespace RLFramework
