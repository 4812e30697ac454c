#include "lobby/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"

namespace NV::GameLobby {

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
