#pragma once
// The lobby's sliding strip of family apps. It builds its cells once, the first time it becomes active,
// from the family-app list current then, and slides them in from the right (`Show`) and out again
// (`Hide`). The strip's own button (its backdrop) hides it.
//
// A show asked for while a hide is still sliding is not lost: the hide is finished at once and the strip
// slides in again. A hide during a slide does nothing. Main thread only.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "parents/PlusAppListCell.h"
#include "parents/PlusVipManager.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/object.h"
#include "platform/engine/serialization.h"
#include "platform/tween/sequence.h"

namespace engine {
class Button;
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace NV::GameLobby {

class PlusAppListMono : public engine::MonoBehaviour {
 public:
  using Action = std::function<void()>;
  // Seconds of a slide.
  static constexpr float kSlideSeconds = 0.2f;

  std::string_view TypeName() const override { return "PlusAppListMono"; }

  // The family-app list the strip is built from. Filled by whoever owns the manager; unfilled or null,
  // the strip has no cells.
  static inline std::function<PlusVipManager*()> plusVipManager;

  // Hides the strip when it is shown (and not already sliding out), else shows it and runs
  // `showCompletion` once it is shown.
  void Toggle(Action showCompletion);
  void Show(Action completion);
  void Hide();
  // Hides and finishes the slide at once: the strip ends hidden, or shown when a show was sliding.
  void Close();

  // Shared with the strip, which hands it to every cell on each show.
  std::shared_ptr<PlusAppListCell::IDelegate> Delegate;

  const std::vector<std::unique_ptr<PlusAppListCell>>& cells() const { return _cells; }
  bool Sliding() const { return _sequence.IsActive(); }

  void Awake() override;
  void OnDestroy() override;

  static void Fields(engine::FieldList<PlusAppListMono>& f);

 private:
  float CellWidth() const;

  engine::Ref<engine::ScrollRect> scrollView;
  engine::Ref<engine::RectTransform> tContent;
  engine::Ref<engine::RectTransform> tApps;
  engine::Ref<engine::RectTransform> tArrow;
  engine::Ref<engine::Button> btnBack;
  // The hidden x position of the cells and the arrow.
  float _beginX = 300.0f;
  std::vector<std::unique_ptr<PlusAppListCell>> _cells;
  tween::Sequence _sequence;
  bool _hiding = false;
};

}  // namespace NV::GameLobby
