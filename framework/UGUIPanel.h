#pragma once
// The base of every lobby panel: a component on the root of an object made from the panel's template.
//
// The layers of the UI root drive it through `IUIPanel` (UILayerBase.h); a panel class overrides the
// hooks it needs (`OnInit`, `OnOpen`, `OnClose`, `OnWillAppear`, `OnWillDisappear`, `OnUpdate`,
// `HandleNotification`) and the read-only properties (`ShowLayer`, `ShowFlag`, `UIResource`,
// `NotificationInterests`). Every concrete panel class declares its own `static constexpr
// std::string_view uiResource` and registers it with `UGUIFactory::RegisterPanel` (UGUIFactory.h).
//
// Life of a panel object: made inactive and hidden by `Init` (fitted to the screen, `OnInit` run once,
// listening for "ScreenSizeChanged"), opened (active, visible, its notification interests registered
// with `MVCFacade`, `OnOpen` run), possibly hidden and shown again, closed (`OnClose`, hidden, inactive,
// every subscription removed) and destroyed at once by the UI manager. A panel destroyed any other way
// drops its subscriptions as it goes, so no notification ever reaches a destroyed panel.
//
// Visibility is a counter shown through the canvas group on the panel's object: alpha 1 and
// interactable while it is above 0. Every `Show` and every `Close` asks the advert manager to refresh
// its configuration (`FrameworkSlots::tryLoadAdConfigs`); `Hide` does not. Main thread only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/FrameworkSlots.h"
#include "framework/IUIPanel.h"
#include "framework/Notification.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/object.h"
#include "platform/engine/serialization.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace RLFramework {

class UGUIPanel : public engine::MonoBehaviour, public IUIPanel, public IObserver {
 public:
  // The base declares none; the factory never finds a template for the base class.
  static constexpr std::string_view uiResource = "";

  ~UGUIPanel() override;
  std::string_view TypeName() const override { return "UGUIPanel"; }

  // Overridable properties; the base gives Base, None and the empty text.
  EUILayer ShowLayer() const override { return EUILayer::Base; }
  EUIShowFlag ShowFlag() const override { return EUIShowFlag::None; }
  std::string UIResource() const override { return std::string(uiResource); }
  // The notification names registered with `MVCFacade` while the panel is open; read on every open.
  virtual std::vector<std::string> NotificationInterests() const { return {}; }
  // `UIManager.IsLandscape`; the base does not read it.
  virtual bool AdaptResolutionWithWidth() const;

  // Fixed members of the contract.
  bool IsVisible() const override { return m_visibleCount > 0; }
  bool IsFocus() const override;
  engine::GameObject* PanelObj() const override { return gameObject(); }
  // Called once by the factory on the panel's new object (which carries this component).
  void Init(engine::GameObject* obj) override;
  void Open(const UIArgs& args) override;
  void Close() override;
  void Show() override;
  void Hide() override;
  void WillAppear() override { OnWillAppear(); }
  void WillDisappear() override { OnWillDisappear(); }
  // Per-frame work; only the game loop's `UIManager.OnUpdate` calls it. Nothing in the base.
  void OnUpdate(float /*deltaTime*/) override {}
  const engine::Object* LifeObject() const override { return this; }

  // The panel as an observer of `MVCFacade`; nothing in the base.
  void HandleNotification(INotification& /*notification*/) override {}

  // Closes the panel through the UI manager (off its layer with the hooks, `Close`, object destroyed at
  // once), then calls `onCloseCallback` as it was when `CloseSelf` was called.
  void CloseSelf();
  // Fits the panel's rectangle to the real screen size and its "SafeArea" descendant, when it has one, to
  // the safe area.
  void AdaptResolution();
  // Registers / removes the panel with `MVCFacade` for each of its notification interests.
  void RegisterObserver();
  void RemoveObserver();

  // The visibility counter (0 once made, 1 once opened).
  int visibleCount() const { return m_visibleCount; }

  // Called after `CloseSelf`; nothing in the lobby sets it.
  std::function<void()> onCloseCallback;

  // Drops the panel's subscriptions; a panel class that overrides it calls this one.
  void OnDestroy() override;

  static void Fields(engine::FieldList<UGUIPanel>& /*f*/) {}

 protected:
  UGUIPanel();

  // Hooks; the base does nothing. `OnInit` runs once per panel object, `OnOpen` at the end of `Open`,
  // `OnClose` first in `Close`.
  virtual void OnInit() {}
  virtual void OnOpen(const UIArgs& /*args*/) {}
  virtual void OnClose() {}
  virtual void OnWillAppear() {}
  virtual void OnWillDisappear() {}

  engine::CanvasGroup* canvasGroup() const { return m_canvasGroup.get(); }
  engine::RectTransform* mainRect() const { return m_MainRect.get(); }
  engine::RectTransform* safeArea() const { return m_SafeArea.get(); }

 private:
  void ApplyVisibility();
  void ListenScreenSize();
  void StopListeningScreenSize();
  // Every subscription the panel holds, removed; used by `Close` and by destruction.
  void DropSubscriptions();

  int m_visibleCount = 0;
  bool m_initialized = false;
  engine::Ref<engine::CanvasGroup> m_canvasGroup;
  engine::Ref<engine::RectTransform> m_MainRect;
  engine::Ref<engine::RectTransform> m_SafeArea;

  // What is registered now, so that removal takes back exactly that (also from the destructor, where
  // virtual `NotificationInterests` no longer reaches the panel class).
  std::vector<std::string> m_registeredInterests;
  ScreenSizeListener m_screenListener;
  bool m_listeningScreen = false;
};

}  // namespace RLFramework
