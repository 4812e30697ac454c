#pragma once
// The intro video pop-up's seek bar: a fill image, a draggable handle and a tappable bar. Playback
// moves it through `SetProgress` (never while the child drags); the child's drags and taps move it and
// report the new progress through `OnValueChanged` (a drag only when it ends). Positions are the
// handle's anchored x in the bar's own units, 0 at progress 0 and the bar's width at 1. Main thread.
#include <functional>
#include <string_view>

#include "platform/engine/mono_behaviour.h"
#include "platform/engine/object.h"
#include "platform/engine/serialization.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace NV::GameLobby {

class ProgressBar : public engine::MonoBehaviour {
 public:
  std::string_view TypeName() const override { return "ProgressBar"; }

  std::function<void(ProgressBar*, float)> OnValueChanged;

  // From playback: ignored while dragging or when within 0.000001 of the current progress.
  void SetProgress(float progress);
  float progress() const { return _progress; }
  bool dragging() const { return _dragging; }

  // The handle's drag in scene-space x of the pointer, and a tap on the bar at a local x of the bar.
  void OnHandleBeginDrag(float pointerX);
  void OnHandleDrag(float pointerX);
  void OnHandleEndDrag(float pointerX);
  void OnBarTap(float localX);

  void Start() override;
  static void Fields(engine::FieldList<ProgressBar>& f);

 private:
  void Place(float progress);
  float Width() const;

  engine::Ref<engine::Image> _fill;
  engine::Ref<engine::GameObject> _handle;
  engine::Ref<engine::GameObject> _goBar;
  engine::Ref<engine::RectTransform> rectTransform;
  float _minHandleX = 0;
  float _maxHandleX = 0;
  float _progress = 0;
  float _beginX = 0;
  float _handleBeginX = 0;
  bool _dragging = false;
};

}  // namespace NV::GameLobby
