#pragma once
// The owner of the lobby's screen-space user interface: one persistent UI root with three layers, and on
// each layer a stack of open panels (UILayerBase.h for the show-flag rules).
//
// Start-up calls `Init` once with a new `UGUIFactory` and landscape orientation; every panel is then
// opened by class through `Open<T>`, which makes a new panel object from the class's template every
// time (nothing checks whether a panel of the class is already open). Closing takes a panel off its
// layer and destroys its object at once, so a closed panel is never reused. Main thread only.
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "framework/IUIPanel.h"
#include "framework/Singleton.h"
#include "framework/UGUIFactory.h"
#include "framework/UGUIRoot.h"
#include "framework/UIDefines.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"

namespace engine {
class Camera;
class Canvas;
class GameObject;
}  // namespace engine

namespace RLFramework {

class UIManager : public Singleton<UIManager> {
 public:
  // Takes `uiFactory` and builds the root it makes for the orientation.
  void Init(std::unique_ptr<IUIFactory> uiFactory, bool isLandscape);

  // Makes a new panel of class T, puts it on its layer and opens it with `args`. Null, with the error
  // "CreateUIPanel failed: <T>", when the panel cannot be made (no template path, no template, no panel
  // component, or no `Init` yet); null also when the panel closed itself while opening. A panel whose
  // layer is not Base, Medium or Top is made and initialised but put on no layer and not opened.
  template <typename T>
  T* Open(const UIArgs& args = {}) {
    return dynamic_cast<T*>(OpenPanel(typeid(T), detail::SimpleClassName(typeid(T)), args));
  }
  // Off its layer (with the hooks and its `Close`), then its object destroyed at once. A panel on no
  // stack is not closed but still destroyed. `uiPanel` is alive or null.
  void Close(IUIPanel* uiPanel);
  void CloseLayer(EUILayer layer);
  void CloseAll();
  // The panels' per-frame work (the game loop calls it; the lobby does not). Seconds.
  void OnUpdate(float deltaTime);

  // The close a layer uses for panels it drops together: the panel's `Close`, then its object destroyed
  // at once, without touching any layer.
  void InternalClose(IUIPanel* uiPanel);

  engine::Camera* UICamera() const;
  IUIRoot* UIRoot() const { return m_uiRoot.get(); }
  engine::Canvas* GetMainCanvas() const;

  // Whether a raycast of the current event system at the screen point (x, y of `point`) hits anything;
  // `FirstClickObjName` gets the name of the first hit's object, or the empty text.
  static bool IsPointerOverUI(engine::Vector3 point);
  static bool IsPointerOverUI(engine::Vector3 point, std::string& FirstClickObjName);
  // The screen point in the local space of the root canvas's rectangle as the UI camera sees it; (0, 0)
  // when it cannot be converted (no root).
  static engine::Vector2 Screen2UI(engine::Vector3 ScreenPos);
  // Sets the layer of `obj`'s scene object and of every descendant to `rootLayer`.
  static void ResetLayer(engine::GameObject* obj, int rootLayer);

  // Destroys the root and releases the factory, then forgets the instance.
  void Dispose() override;

  // The orientation given to `Init`; panels read it.
  bool IsLandscape = false;

 private:
  friend class Singleton<UIManager>;
  UIManager() = default;

  IUIPanel* OpenPanel(std::type_index type, const std::string& className, const UIArgs& args);

  std::unique_ptr<IUIFactory> m_uiFactory;
  std::unique_ptr<IUIRoot> m_uiRoot;
};

}  // namespace RLFramework
