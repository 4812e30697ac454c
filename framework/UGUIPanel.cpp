/*
 * Runs a panel from its template copy to its destruction. Init prepares it inactive, Open and
 * Close switch it on and off around the subclass hooks, and Show and Hide move a counter that
 * ApplyVisibility turns into what is seen. Notification and screen-size subscriptions each keep a
 * record of being held, so DropSubscriptions can run from Close, OnDestroy and the destructor in
 * turn and still remove each just once.
 */
#include "framework/UGUIPanel.h"

#include <utility>

#include "framework/MVCFacade.h"
#include "framework/StaticUtil.h"
#include "framework/UIManager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/rect_transform.h"

namespace RLFramework {

UGUIPanel::UGUIPanel() {
  // A notification delivered between the destroy and the freeing of the component finds it dead and
  // does nothing.
  m_screenListener.onChanged = [this] {
    if (IsAlive()) AdaptResolution();
  };
}

UGUIPanel::~UGUIPanel() {
  DropSubscriptions();
}

bool UGUIPanel::AdaptResolutionWithWidth() const {
  return UIManager::Instance().IsLandscape;
}

bool UGUIPanel::IsFocus() const {
  const engine::Transform* parent = transform()->parent();
  if (parent == nullptr) return false;
  // The last sibling is the front one. The index is valid because this panel is itself a child, so
  // the count is at least 1.
  return parent->GetChild(parent->childCount() - 1) == transform();
}

void UGUIPanel::Init(engine::GameObject* /*obj*/) {
  // The panel is a component of the object it is given; the factory hands over exactly that object.
  m_visibleCount = 0;
  engine::CanvasGroup* group = GetComponent<engine::CanvasGroup>();
  // A group already on the template is reused; one is added just when it is missing.
  if (group == nullptr) group = gameObject()->AddComponent<engine::CanvasGroup>();
  m_canvasGroup = group;
  gameObject()->SetActive(false);
  if (!m_initialized) {
    AdaptResolution();
    OnInit();
    m_initialized = true;
  }
  ListenScreenSize();
}

void UGUIPanel::Open(const UIArgs& args) {
  // Registered before the hooks run, so a notification sent from `OnOpen` already reaches this
  // panel.
  RegisterObserver();
  gameObject()->SetActive(true);
  Show();
  OnOpen(args);
}

void UGUIPanel::Close() {
  OnClose();
  Hide();
  gameObject()->SetActive(false);
  // This also ends the screen-size listening that Init began; Open does not start it again.
  DropSubscriptions();
  FrameworkSlots::TryLoadAdConfigs();
}

void UGUIPanel::Show() {
  ++m_visibleCount;
  ApplyVisibility();
  FrameworkSlots::TryLoadAdConfigs();
}

void UGUIPanel::Hide() {
  // May go below 0, which keeps nested hiding balanced. A panel at 1 covered by two HideOther
  // panels goes to 0, then -1; closing the upper one brings it to 0, still hidden, and closing the
  // lower one brings it back to 1.
  --m_visibleCount;
  ApplyVisibility();
}

void UGUIPanel::ApplyVisibility() {
  if (engine::CanvasGroup* group = m_canvasGroup.get()) {
    group->set_alpha(m_visibleCount > 0 ? 1.0f : 0.0f);
    group->set_interactable(m_visibleCount > 0);
  }
}

void UGUIPanel::CloseSelf() {
  // The close destroys this component: take the callback out first.
  std::function<void()> callback = onCloseCallback;
  UIManager::Instance().Close(this);
  if (callback) callback();
}

void UGUIPanel::AdaptResolution() {
  const ScreenLayout layout = FrameworkSlots::CurrentScreenLayout();
  m_MainRect = dynamic_cast<engine::RectTransform*>(transform());
  if (engine::RectTransform* rect = m_MainRect.get()) rect->set_sizeDelta(layout.realSize);
  if (engine::GameObject* found = StaticUtil::FindGameObjectByName(gameObject(), "SafeArea")) {
    m_SafeArea = dynamic_cast<engine::RectTransform*>(found->transform());
  }
  if (engine::RectTransform* safe = m_SafeArea.get()) {
    safe->set_sizeDelta(layout.realSafeSize);
    safe->set_anchoredPosition(layout.realSafeOffset);
  }
}

void UGUIPanel::RegisterObserver() {
  for (std::string& name : NotificationInterests()) {
    MVCFacade::Instance().RegisterObserver(name, this);
    m_registeredInterests.push_back(std::move(name));
  }
}

void UGUIPanel::RemoveObserver() {
  // Moved to a local first, so a nested call finds the list empty and removes nothing twice.
  std::vector<std::string> names = std::move(m_registeredInterests);
  m_registeredInterests.clear();
  for (const std::string& name : names) MVCFacade::Instance().RemoveObserver(name, this);
}

void UGUIPanel::OnDestroy() {
  DropSubscriptions();
}

void UGUIPanel::ListenScreenSize() {
  if (m_listeningScreen || !FrameworkSlots::listenScreenSizeChanged) return;
  FrameworkSlots::listenScreenSizeChanged(&m_screenListener);
  m_listeningScreen = true;
}

void UGUIPanel::StopListeningScreenSize() {
  if (!m_listeningScreen) return;
  // Cleared before the call out, so a nested stop returns early.
  m_listeningScreen = false;
  if (FrameworkSlots::stopListeningScreenSizeChanged)
    FrameworkSlots::stopListeningScreenSizeChanged(&m_screenListener);
}

void UGUIPanel::DropSubscriptions() {
  if (!m_registeredInterests.empty()) RemoveObserver();
  StopListeningScreenSize();
}

}  // namespace RLFramework
