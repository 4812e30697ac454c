#include "lobby/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "framework/UIManager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/event_data.h"
#include "platform/engine/ui/event_handlers.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/rect_transform_utility.h"

namespace NV::GameLobby {
namespace {

// The pointer's x in the seek bar's own units, 0 at its left edge; nothing when the point cannot be
// mapped onto the bar's plane.
std::optional<float> BarX(const engine::RectTransform* bar, const engine::PointerEventData& data,
                          const engine::Camera* camera) {
  if (!bar) return std::nullopt;
  engine::Vector2 local;
  // The camera that saw the press maps it back; the UI camera when the event carries none.
  const engine::Camera* cam = data.pressEventCamera() ? data.pressEventCamera() : camera;
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(bar, data.position, cam, local))
    return std::nullopt;
  return local.x - bar->rect().xMin();
}

// The handle's pointer events, passed to its bar.
class ProgressBarHandle final : public engine::MonoBehaviour,
                                public engine::IBeginDragHandler,
                                public engine::IDragHandler,
                                public engine::IEndDragHandler,
                                public engine::IPointerDownHandler,
                                public engine::IPointerClickHandler {
 public:
  std::string_view TypeName() const override { return "ProgressBarHandle"; }
  // Taking the press makes this object the click's target, whatever lies above it.
  void OnPointerDown(engine::PointerEventData&) override {}
  engine::Ref<ProgressBar> bar;
  const engine::Camera* camera = nullptr;
  engine::RectTransform* barRect() const {
    return bar ? dynamic_cast<engine::RectTransform*>(bar->transform()) : nullptr;
  }
  void OnBeginDrag(engine::PointerEventData& data) override {
    if (auto x = BarX(barRect(), data, camera)) bar->OnHandleBeginDrag(*x);
  }
  void OnDrag(engine::PointerEventData& data) override {
    if (auto x = BarX(barRect(), data, camera)) bar->OnHandleDrag(*x);
  }
  void OnEndDrag(engine::PointerEventData& data) override {
    if (auto x = BarX(barRect(), data, camera)) bar->OnHandleEndDrag(*x);
  }
  void OnPointerClick(engine::PointerEventData& data) override {
    // A tap on the handle is a tap on the bar at the same point.
    if (!bar || bar->dragging()) return;
    if (auto x = BarX(barRect(), data, camera)) bar->OnBarTap(*x);
  }
};

class ProgressBarTap final : public engine::MonoBehaviour,
                             public engine::IPointerDownHandler,
                             public engine::IPointerClickHandler {
 public:
  std::string_view TypeName() const override { return "ProgressBarTap"; }
  void OnPointerDown(engine::PointerEventData&) override {}
  engine::Ref<ProgressBar> bar;
  const engine::Camera* camera = nullptr;
  void OnPointerClick(engine::PointerEventData& data) override {
    if (!bar) return;
    if (auto x = BarX(dynamic_cast<engine::RectTransform*>(bar->transform()), data, camera))
      bar->OnBarTap(*x);
  }
};

}  // namespace

void ProgressBar::Fields(engine::FieldList<ProgressBar>& /*f*/) {}

void ProgressBar::Start() {
  rectTransform = dynamic_cast<engine::RectTransform*>(transform());
  auto child = [&](const char* name) -> engine::GameObject* {
    engine::Transform* t = transform()->Find(name);
    return t ? t->gameObject() : nullptr;
  };
  if (auto* fill = child("Fill")) _fill = fill->GetComponent<engine::Image>();
  _handle = child("Handle");
  _goBar = child("BtnBar");
  _minHandleX = 0;
  _maxHandleX = Width();
  const engine::Camera* camera = RLFramework::UIManager::Instance().UICamera();
  if (_handle) {
    auto* h = _handle->AddComponent<ProgressBarHandle>();
    h->bar = this;
    h->camera = camera;
  }
  if (_goBar) {
    auto* t = _goBar->AddComponent<ProgressBarTap>();
    t->bar = this;
    t->camera = camera;
  }
}

float ProgressBar::Width() const {
  return rectTransform ? rectTransform->rect().width : 0.0f;
}

void ProgressBar::Place(float progress) {
  _progress = std::clamp(std::isfinite(progress) ? progress : 0.0f, 0.0f, 1.0f);
  if (_handle) {
    if (auto* rt = dynamic_cast<engine::RectTransform*>(_handle->transform())) {
      auto pos = rt->anchoredPosition();
      pos.x = _progress * (_maxHandleX - _minHandleX);
      rt->set_anchoredPosition(pos);
    }
  }
  if (_fill) _fill->set_fillAmount(_progress);
}

void ProgressBar::SetProgress(float progress) {
  if (_dragging || std::fabs(progress - _progress) < 0.000001f) return;
  Place(progress);
}

void ProgressBar::OnHandleBeginDrag(float pointerX) {
  // Positions are kept in the bar's own units (the handle's anchored x), which is what the scene-space
  // difference of a drag amounts to inside the bar.
  _beginX = pointerX;
  _handleBeginX = _progress * (_maxHandleX - _minHandleX);
  _dragging = true;
}

void ProgressBar::OnHandleDrag(float pointerX) {
  if (!_dragging) return;
  const float span = _maxHandleX - _minHandleX;
  // A bar of no width has no progress to drag to (and must not divide by zero).
  Place(span > 0 ? (_handleBeginX + (pointerX - _beginX)) / span : 0.0f);
}

void ProgressBar::OnHandleEndDrag(float pointerX) {
  if (!_dragging) return;
  OnHandleDrag(pointerX);
  _beginX = _handleBeginX = 0;
  _dragging = false;
  if (OnValueChanged) OnValueChanged(this, _progress);
}

void ProgressBar::OnBarTap(float localX) {
  const float x = std::clamp(localX - 20.0f, 0.0f, 1060.0f);
  const float width = Width();
  Place(width > 0 ? x / width : 0.0f);
  if (OnValueChanged) OnValueChanged(this, _progress);
}

}  // namespace NV::GameLobby
