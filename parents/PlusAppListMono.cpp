#include "parents/PlusAppListMono.h"

#include <utility>

#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/scroll_rect.h"
#include "platform/tween/ease.h"
#include "platform/tween/engine_tweens.h"

namespace NV::GameLobby {

namespace {

// Gap between two cells, and the room kept at the strip's right edge, in design units.
constexpr float kCellGap = 20.0f;
constexpr float kRightMargin = 110.0f;
// The arrow's x once the strip is shown.
constexpr float kArrowShownX = -7.0f;

// The cell's rectangle; null when the cell has no object (its template did not load, or it is gone).
engine::RectTransform* RectOf(const PlusAppListCell& cell) {
  engine::GameObject* go = cell.GameObject();
  return go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
}

}  // namespace

void PlusAppListMono::Fields(engine::FieldList<PlusAppListMono>& f) {
  f("scrollView", &PlusAppListMono::scrollView);
  f("tContent", &PlusAppListMono::tContent);
  f("tApps", &PlusAppListMono::tApps);
  f("tArrow", &PlusAppListMono::tArrow);
  f("btnBack", &PlusAppListMono::btnBack);
  f("_beginX", &PlusAppListMono::_beginX);
}

void PlusAppListMono::Awake() {
  PlusVipManager* manager = plusVipManager ? plusVipManager() : nullptr;
  if (manager && manager->AppItems()) {
    const PlusVipManager::AppItemList& items = *manager->AppItems();
    // Last app first: cell 0 sits at the right edge, so left to right the strip reads in list order.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
      if (*it)
        _cells.push_back(std::make_unique<PlusAppListCell>(*it, engine::Vector2{_beginX, 0}, tApps.get()));
  }
  if (engine::RectTransform* content = tContent.get()) {
    const engine::Vector2 size = content->sizeDelta();
    content->set_sizeDelta(
        {kRightMargin + (CellWidth() + kCellGap) * static_cast<float>(_cells.size()), size.y});
  }
  if (engine::Button* back = btnBack.get()) back->onClick().Subscribe([this] { Hide(); });
}

void PlusAppListMono::OnDestroy() {
  // The slide's callbacks name this strip.
  _sequence.Kill();
  _cells.clear();
}

float PlusAppListMono::CellWidth() const {
  for (const auto& cell : _cells)
    if (engine::RectTransform* rect = RectOf(*cell)) return rect->rect().width;
  return 0.0f;
}

void PlusAppListMono::Toggle(Action showCompletion) {
  if (gameObject()->activeSelf() && !(_hiding && Sliding())) {
    Hide();
  } else {
    Show(std::move(showCompletion));
  }
}

void PlusAppListMono::Show(Action completion) {
  if (Sliding() && _hiding) {
    // Finish the slide out first (it deactivates the strip), then slide in again.
    _sequence.Complete();
  }
  gameObject()->SetActive(true);
  if (Sliding()) return;
  const float w = CellWidth();
  tween::Sequence sequence = tween::NewSequence();
  for (std::size_t i = 0; i < _cells.size(); ++i) {
    PlusAppListCell& cell = *_cells[i];
    cell.Delegate = Delegate.get();
    engine::RectTransform* rect = RectOf(cell);
    if (!rect) continue;
    rect->set_anchoredPosition({_beginX, 0});
    const float x = -(w + kCellGap) * static_cast<float>(i) - kRightMargin;
    sequence.Insert(0, tween::AnchorPosXTo(rect, x, kSlideSeconds).SetEase(tween::Ease::InOutQuad));
  }
  if (engine::RectTransform* arrow = tArrow.get()) {
    arrow->set_anchoredPosition({_beginX, arrow->anchoredPosition().y});
    sequence.Insert(0,
                    tween::AnchorPosXTo(arrow, kArrowShownX, kSlideSeconds).SetEase(tween::Ease::InOutQuad));
  }
  // The slide lasts its time even with nothing to move.
  sequence.Insert(0, tween::NewSequence().AppendInterval(kSlideSeconds));
  sequence.OnComplete([self = engine::Ref<PlusAppListMono>(this), completion = std::move(completion)] {
    PlusAppListMono* strip = self.get();
    if (!strip) return;
    strip->_sequence = {};
    if (completion) completion();
  });
  _hiding = false;
  _sequence = sequence;
}

void PlusAppListMono::Hide() {
  if (Sliding()) return;
  tween::Sequence sequence = tween::NewSequence();
  for (const auto& cell : _cells) {
    if (engine::RectTransform* rect = RectOf(*cell))
      sequence.Insert(0, tween::AnchorPosXTo(rect, _beginX, kSlideSeconds).SetEase(tween::Ease::InOutQuad));
  }
  if (engine::RectTransform* arrow = tArrow.get())
    sequence.Insert(0, tween::AnchorPosXTo(arrow, _beginX, kSlideSeconds).SetEase(tween::Ease::InOutQuad));
  sequence.Insert(0, tween::NewSequence().AppendInterval(kSlideSeconds));
  sequence.OnComplete([self = engine::Ref<PlusAppListMono>(this)] {
    PlusAppListMono* strip = self.get();
    if (!strip) return;
    strip->_sequence = {};
    strip->_hiding = false;
    strip->gameObject()->SetActive(false);
  });
  _hiding = true;
  _sequence = sequence;
}

void PlusAppListMono::Close() {
  Hide();
  if (Sliding()) _sequence.Complete();
}

}  // namespace NV::GameLobby
