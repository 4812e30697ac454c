/*
 * Builds the object tree the lobby's interface lives in and passes each panel to the layer its
 * `ShowLayer` names. Init has to run first: until then the layer array is empty, and Open and
 * Close do nothing. Construction goes from cameras to canvas to layers, since the canvas is given
 * its camera and the layers are given the canvas rectangle. Destroy empties the array again, so
 * later calls find no layer and return.
 */
#include "framework/UGUIRoot.h"

#include <memory>

#include "framework/FrameworkSlots.h"
#include "framework/UGUILayer.h"
#include "platform/engine/application.h"
#include "platform/engine/media/audio_listener.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/camera.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_scaler.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic_raycaster.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/standalone_input_module.h"

namespace RLFramework {
namespace {

engine::GameObject* MakeChild(engine::GameObject* root, const char* name) {
  auto* go = engine::GameObject::Create(name);
  go->transform()->SetParent(root->transform(), false);
  return go;
}

}  // namespace

void UGUIRoot::Init(bool /*isLandscape*/) {
  auto* root = engine::GameObject::Create(kRootName);
  // Marking the root is enough: everything made below is parented under it and stays with it
  // across scene loads.
  engine::Object::DontDestroyOnLoad(root);
  root->set_layer(UGUILayer::kUILayer);
  m_rootObject = root;

  auto* brush = MakeChild(root, "LobbyBrushCamera")->AddComponent<engine::Camera>();
  brush->clearFlags = engine::CameraClearFlags::SolidColor;
  brush->backgroundColor = engine::Color::white();
  brush->cullingMask = 0;
  brush->orthographic = true;
  brush->orthographicSize = 5.0f;
  // The lowest depth renders first, so the white clear lies beneath whatever other cameras draw.
  brush->depth = -1000.0f;

  engine::GameObject* cameraObject = MakeChild(root, "LobbyUICamera");
  cameraObject->set_layer(UGUILayer::kUILayer);
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  // This camera draws after the brush and must not clear, or it would wipe what cameras of lower
  // depth have drawn.
  camera->clearFlags = engine::CameraClearFlags::Nothing;
  camera->cullingMask = kUICullingMask;
  camera->orthographic = true;
  camera->orthographicSize = 5.0f;
  camera->depth = 1.0f;
  cameraObject->AddComponent<engine::AudioListener>();
  m_uiCamera = camera;

  engine::GameObject* events = MakeChild(root, "EventSystem");
  events->AddComponent<engine::EventSystem>();
  events->AddComponent<engine::StandaloneInputModule>();

  // Created with a RectTransform in place of the plain transform; the static cast further down
  // relies on it.
  auto* canvasObject = engine::GameObject::Create("RootCanvas", std::make_unique<engine::RectTransform>());
  canvasObject->transform()->SetParent(root->transform(), false);
  canvasObject->set_layer(UGUILayer::kUILayer);
  auto* canvas = canvasObject->AddComponent<engine::Canvas>();
  canvas->set_renderMode(engine::RenderMode::ScreenSpaceCamera);
  canvas->set_worldCamera(camera);
  canvasObject->AddComponent<engine::CanvasScaler>();
  canvasObject->AddComponent<engine::GraphicRaycaster>();
  m_rootCanvas = canvas;

  auto* canvasRect = static_cast<engine::RectTransform*>(canvasObject->transform());
  // The array index equals the enum value, which GetLayer depends on.
  for (int n = 0; n < static_cast<int>(EUILayer::Count); ++n)
    m_layers[static_cast<std::size_t>(n)] = std::make_unique<UGUILayer>(canvasRect, static_cast<EUILayer>(n));

  UpdateCanvasLayout();
}

void UGUIRoot::UpdateCanvasLayout() {
  engine::Canvas* canvas = m_rootCanvas.get();
  auto* scaler = canvas ? canvas->GetComponent<engine::CanvasScaler>() : nullptr;
  if (scaler == nullptr) return;
  const ScreenLayout layout = FrameworkSlots::CurrentScreenLayout();
  scaler->set_uiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->set_referenceResolution({layout.designWidth, layout.designHeight});
  scaler->set_screenMatchMode(engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
  // With a 1280x720 design (ratio 1.78), a 2400x1080 screen (2.22) takes the first branch: factor
  // 2400 / 1280 = 1.875, matching the width. A 1024x768 screen (1.33) takes the second: factor 768
  // / 720 = 1.07, matching the height. Equal ratios also go to the second.
  if (layout.screenRatio > layout.designScreenRatio) {
    scaler->set_scaleFactor(static_cast<float>(engine::Screen::width()) / layout.designWidth);
    scaler->set_matchWidthOrHeight(0.0f);
  } else {
    scaler->set_scaleFactor(static_cast<float>(engine::Screen::height()) / layout.designHeight);
    scaler->set_matchWidthOrHeight(1.0f);
  }
}

IUILayer* UGUIRoot::GetLayer(EUILayer layer) const {
  const int n = static_cast<int>(layer);
  // The cast lets callers pass values outside the enum; `Count` (3) is refused here too, as it
  // would index one past the end.
  if (n < 0 || n >= static_cast<int>(EUILayer::Count)) return nullptr;
  return m_layers[static_cast<std::size_t>(n)].get();
}

void UGUIRoot::Open(IUIPanel* panel, const UIArgs& args) {
  if (panel == nullptr) return;
  if (IUILayer* layer = GetLayer(panel->ShowLayer())) layer->Open(panel, args);
}

void UGUIRoot::Close(IUIPanel* panel) {
  if (panel == nullptr) return;
  // The layer is asked for again here, so a panel's `ShowLayer` has to give the same answer as
  // when it was opened; otherwise the search runs in a layer that does not hold it.
  if (IUILayer* layer = GetLayer(panel->ShowLayer())) layer->Close(panel);
}

void UGUIRoot::CloseLayer(EUILayer layer) {
  if (IUILayer* target = GetLayer(layer)) target->CloseAll();
}

void UGUIRoot::CloseAll() {
  // The reference is empty before Init or once the camera is destroyed; the layers are closed
  // either way.
  if (engine::Camera* camera = m_uiCamera.get()) {
    camera->set_enabled(false);
    if (auto* listener = camera->GetComponent<engine::AudioListener>()) listener->set_enabled(false);
  }
  for (int n = 0; n < static_cast<int>(EUILayer::Count); ++n) CloseLayer(static_cast<EUILayer>(n));
}

void UGUIRoot::OnUpdate(float deltaTime) {
  for (const auto& layer : m_layers)
    if (layer) layer->OnUpdate(deltaTime);
}

void UGUIRoot::Destroy() {
  // Two passes: every layer gets its Destroy call while the others still exist, and the layers are
  // freed afterwards.
  for (const auto& layer : m_layers)
    if (layer) layer->Destroy();
  for (auto& layer : m_layers) layer.reset();
  engine::Object::Destroy(m_rootObject.get());
  // Dropped at once, so `RootObject` gives null even though the object itself lasts until the end
  // of the frame.
  m_rootObject.reset();
}

}  // namespace RLFramework
