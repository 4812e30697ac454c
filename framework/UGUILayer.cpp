/*
 * Builds one scene object per layer and hangs opened panels under it. Stacking and closing stay
 * with the base class; this code adds the parenting, which comes last in Open, after the base has
 * run the panel's hooks.
 */
#include "framework/UGUILayer.h"

#include <memory>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic_raycaster.h"
#include "platform/engine/ui/rect_transform.h"

namespace RLFramework {

UGUILayer::UGUILayer(engine::RectTransform* rootCanvas, EUILayer layer) {
  auto* go = engine::GameObject::Create(std::string(EUILayerName(layer)) + "Layer",
                                        std::make_unique<engine::RectTransform>());
  go->set_layer(kUILayer);
  auto* rect = static_cast<engine::RectTransform*>(go->transform());
  rect->SetParent(rootCanvas, false);
  // Anchors on the parent's corners with zero offsets make the layer follow the canvas whenever
  // its size changes.
  rect->set_anchorMin({0.0f, 0.0f});
  rect->set_anchorMax({1.0f, 1.0f});
  rect->set_offsetMin({0.0f, 0.0f});
  rect->set_offsetMax({0.0f, 0.0f});
  rect->set_anchoredPosition3D({0.0f, 0.0f, 0.0f});
  rect->set_localScale({1.0f, 1.0f, 1.0f});

  auto* canvas = go->AddComponent<engine::Canvas>();
  canvas->set_overrideSorting(true);
  canvas->set_sortingOrder(static_cast<int>(layer) * 100);
  go->AddComponent<engine::GraphicRaycaster>();
  m_layerRoot = rect;
}

void UGUILayer::Open(IUIPanel* panel, const UIArgs& args) {
  // Taken before the base open, because the hooks run there may destroy the panel and the raw
  // pointer would not show it.
  PanelRef opened(panel);
  UILayerBase::Open(panel, args);
  engine::RectTransform* root = m_layerRoot.get();
  if (!opened || root == nullptr) return;
  if (engine::GameObject* obj = opened->PanelObj()) obj->transform()->SetParent(root, false);
}

}  // namespace RLFramework
