/*
 * Sits between callers, the UI root and the panel factory: the factory makes and destroys panel
 * objects, while the root keeps the open ones on their layers. Opening goes factory first, then
 * root; closing goes root first, then factory. Panel hooks run inside those root calls and may
 * destroy the very panel being handled, so weak `PanelRef` handles carry it across them. The calls
 * that need the root or the factory test for it, so before `Init` they do nothing or return null.
 */
#include "framework/UIManager.h"

#include <vector>

#include "core/NVLog.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/camera.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_data.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/raycast_result.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/rect_transform_utility.h"

namespace RLFramework {

using NV::Game::Core::NVLog;

void UIManager::Init(std::unique_ptr<IUIFactory> uiFactory, bool isLandscape) {
  m_uiFactory = std::move(uiFactory);
  IsLandscape = isLandscape;
  m_uiRoot = m_uiFactory ? m_uiFactory->CreateUIRoot(isLandscape) : nullptr;
}

IUIPanel* UIManager::OpenPanel(std::type_index type, const std::string& className, const UIArgs& args) {
  IUIPanel* panel = m_uiFactory ? m_uiFactory->CreateUIPanel(type, className) : nullptr;
  if (panel == nullptr) {
    NVLog::Error("CreateUIPanel failed: " + className);
    return nullptr;
  }
  // Taken before `Open` runs any hook: afterwards the raw pointer alone could not tell whether the
  // object still exists.
  PanelRef opened(panel);
  if (m_uiRoot) m_uiRoot->Open(panel, args);
  // A panel that closed itself from one of its hooks is gone: hand back nothing rather than a dead one.
  return opened.get();
}

void UIManager::Close(IUIPanel* uiPanel) {
  if (uiPanel == nullptr) return;
  PanelRef closing(uiPanel);
  // The layer has to let go while the object is alive, because its `WillDisappear` and `Close`
  // hooks run on the panel. Destroying first would skip them.
  if (m_uiRoot) m_uiRoot->Close(uiPanel);
  // A close hook may already have destroyed the panel.
  if (closing && m_uiFactory) m_uiFactory->ReleaseUIPanelObject(closing.get());
}

// The root is left out on purpose: a layer dropping several panels sends `WillDisappear` itself
// and clears its own stack. Going through `Close` would also run the appear hooks of panels that
// are about to be closed too.
void UIManager::InternalClose(IUIPanel* uiPanel) {
  if (uiPanel == nullptr) return;
  PanelRef closing(uiPanel);
  uiPanel->Close();
  if (closing && m_uiFactory) m_uiFactory->ReleaseUIPanelObject(closing.get());
}

void UIManager::CloseLayer(EUILayer layer) {
  if (m_uiRoot) m_uiRoot->CloseLayer(layer);
}

void UIManager::CloseAll() {
  if (m_uiRoot) m_uiRoot->CloseAll();
}

void UIManager::OnUpdate(float deltaTime) {
  if (m_uiRoot) m_uiRoot->OnUpdate(deltaTime);
}

engine::Camera* UIManager::UICamera() const {
  return m_uiRoot ? m_uiRoot->UICamera() : nullptr;
}

engine::Canvas* UIManager::GetMainCanvas() const {
  return m_uiRoot ? m_uiRoot->RootCanvas() : nullptr;
}

bool UIManager::IsPointerOverUI(engine::Vector3 point) {
  std::string ignored;
  return IsPointerOverUI(point, ignored);
}

bool UIManager::IsPointerOverUI(engine::Vector3 point, std::string& FirstClickObjName) {
  // Cleared up front so that a false result never leaves a name from an earlier call.
  FirstClickObjName.clear();
  engine::EventSystem* system = engine::EventSystem::current();
  if (system == nullptr) return false;
  engine::PointerEventData data(system);
  data.position = {point.x, point.y};
  std::vector<engine::RaycastResult> results;
  system->RaycastAll(data, results);
  if (results.empty()) return false;
  // The hit's object may be gone; the result is then still true, with an empty name.
  if (engine::GameObject* first = results.front().gameObject.get()) FirstClickObjName = first->name();
  return true;
}

engine::Vector2 UIManager::Screen2UI(engine::Vector3 ScreenPos) {
  UIManager& self = Instance();
  engine::Canvas* canvas = self.GetMainCanvas();
  // The conversion needs a rectangle, so a missing canvas and a transform of another kind both end
  // as null here and give (0, 0).
  auto* rect = canvas ? dynamic_cast<engine::RectTransform*>(canvas->transform()) : nullptr;
  engine::Vector2 local{0.0f, 0.0f};
  if (rect == nullptr || !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                             rect, {ScreenPos.x, ScreenPos.y}, self.UICamera(), local))
    return {0.0f, 0.0f};
  return local;
}

void UIManager::ResetLayer(engine::GameObject* obj, int rootLayer) {
  if (obj == nullptr) return;
  obj->set_layer(rootLayer);
  // Depth first, each parent before its children; a childless object ends the recursion.
  for (engine::Transform* child : obj->transform()->children()) ResetLayer(child->gameObject(), rootLayer);
}

void UIManager::Dispose() {
  if (m_uiRoot) {
    m_uiRoot->Destroy();
    m_uiRoot.reset();
  }
  if (m_uiFactory) {
    m_uiFactory->Release();
    m_uiFactory.reset();
  }
  // Last, because the lines above still use this instance's members. The root goes before the
  // factory that made it.
  Singleton::Dispose();
}

}  // namespace RLFramework
