#pragma once
// The lobby scene's town list: the towns as a horizontal landscape, one page per shown town (a front
// `TownCell` and a back `TownBackCell`) between a header and a footer, over a parallax mountain layer.
// Only pages near the view are loaded; the page whose left 80 % covers the view's centre is the selected
// one. It drives the landscape's day and night look and the town voices, and tells its delegate (the
// lobby screen) about selection, clicks and scrolling. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lobby/LobbyDayNightManager.h"
#include "platform/engine/event.h"
#include "platform/engine/math/animation_curve.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/serialization.h"
#include "towns/TownCell.h"

namespace engine {
class AudioMixerGroup;
class AudioSource;
class Image;
class Prefab;
class RectTransform;
class ScrollRect;
class UIGradient;
}  // namespace engine

namespace skeleton {
class SkeletonGraphic;
}

namespace NV::GameLobby {

class TownItem;
class TownListMono;

// Implemented by the lobby screen.
class TownListMonoDelegate {
 public:
  virtual ~TownListMonoDelegate() = default;
  // A page became the selected one.
  virtual void TownListMonoDidSelectCell(TownListMono& mono, TownCell& cell) = 0;
  // The town's page or button was clicked.
  virtual void TownListMonoDidClickCell(TownListMono& mono, TownCell& cell) = 0;
  // The town's video button was clicked.
  virtual void TownListMonoDidClickCellBtnVideo(TownListMono& mono, TownCell& cell) = 0;
  // Set-up finished.
  virtual void TownListMonoDidSetupUI(TownListMono& mono) = 0;
  // After every scroll evaluation.
  virtual void TownListMonoScrolled(TownListMono& mono) = 0;
};

class TownListMono : public engine::MonoBehaviour, public TownCellDelegate, public TownBackCellDelegate {
 public:
  // The bundle tag under which the cells hold town art.
  static constexpr std::string_view TagAbTownListMono = "TownListMono";

  // The companion's time scale (1 normally, 0 while it is paused), read every frame of a scripted move;
  // the companion sits above this folder and fills it at start-up. Unfilled, moves run at scale 1.
  static inline std::function<float()> companionTimeScale;
  // Empties the slot (tests, between cases).
  static void ClearSlots() { companionTimeScale = nullptr; }

  std::string_view TypeName() const override { return "TownListMono"; }
  static void Fields(engine::FieldList<TownListMono>& f);

  void Start() override;
  void OnDestroy() override;

  bool IsStarted() const { return _started; }
  float CellWidth() const { return _cellWidth; }
  // The cell at the selected index; null when out of range.
  TownCell* CurCell();
  void SetupCurIndex(int index) { _curIndex = index; }
  int CurIndex() const { return _curIndex; }
  // The cell of the town `gameCode`; null when it has none.
  TownCell* CellForGameId(const std::string& gameCode);
  // The item of the selected cell; null when none.
  std::shared_ptr<TownItem> GetMainItem();
  void UpdateCellsUI();
  void MuteCurrentCellVoice();
  void RestoreCurrentCellVoice();
  void SetScrollEnabled(bool enabled);

  // The container scaled to fit wide screens.
  engine::RectTransform* TransformContainer() const { return transformContainer.get(); }
  engine::ScrollRect* ScrollView() const { return scrollView.get(); }
  // The cells by index (one per shown town), and the indices whose cells are loaded now.
  const std::vector<std::unique_ptr<TownCell>>& Cells() const { return _cells; }
  const std::vector<std::unique_ptr<TownBackCell>>& BackCells() const { return _backCells; }
  const std::vector<int>& ScrollWindow() const { return _scrollWindow; }
  const std::vector<int>& ExtraWindow() const { return _extraWindow; }
  LobbyDayNightManager& DayNightManager() { return _dayNightManager; }
  // A scripted move runs.
  bool IsMoving() const { return !_coMoving.IsDone(); }

  // Scripted move of the content offset (content units) from `curX` towards `tarX` (`direction` +1 or
  // -1): `distance1` at `speed` units per second, then `distance2` along `decelerationCurve` (read at
  // normalised time) over `decelerationDuration` seconds, never past `tarX`. Frames count game time x
  // the companion's time scale. Ignored while a move runs. The scroll view is disabled for the move and
  // stays so; the caller enables it again. A speed that is not above 0 ends the move at once on `tarX`.
  void MoveTo(float curX, float tarX, float direction, float decelerationDuration,
              const engine::AnimationCurve& decelerationCurve, float speed, float distance1, float distance2);
  // Splits the way from `curX` to `tarX` into a constant-speed part (`distance1`) and the deceleration
  // part (`distance2`); both 0 when the deceleration alone is longer than the way.
  void GetDistanceFromCurXToTarX(float curX, float tarX, float speed, float decelerationDuration,
                                 const engine::AnimationCurve& decelerationCurve, float& distance1,
                                 float& distance2);
  // The distance covered while slowing down from `beginV` over `duration` seconds, the curve read at
  // absolute time, summed over `resolution` steps; 0 for a duration or resolution of 0.
  static float NumericalIntegration(const engine::AnimationCurve& curve, float duration, float beginV,
                                    int resolution);
  // The content offset that centres page `index` in the view.
  float ContentOffsetXForIndex(int index);
  // The content offset of the current position; 0 while the content fits the view.
  float ContentOffsetXForCurNormalizedPosition();
  // The normalised position of content offset `x`; (0, 0) while the content fits the view.
  engine::Vector2 NormalizedPositionForContentOffsetX(float x);

  TownListMonoDelegate* Delegate = nullptr;
  std::shared_ptr<engine::AudioMixerGroup> effectGroup;
  std::function<void(int)> OnSelectIndexChanged;

  // TownCellDelegate
  void TownCellDidClickButton(TownCell& cell, NV::Third::Extension::UIButtonExtension* btn) override;
  void TownCellContentDidLoad(TownCell& cell, engine::GameObject* content) override;
  void TownCellContentWillClear(TownCell& cell, engine::GameObject* content) override;
  void TownCellDidClickBtnVideo(TownCell& cell) override;
  engine::RectTransform* TownCellGetScreenRectTransform(TownCell& cell) override;
  // TownBackCellDelegate
  void TownBackCellContentDidLoad(TownBackCell& cell, engine::GameObject* content) override;
  void TownBackCellContentWillClear(TownBackCell& cell, engine::GameObject* content) override;

 private:
  // Wired in the lobby screen's template.
  engine::Ref<engine::ScrollRect> scrollView;
  engine::Ref<engine::UIGradient> sky;
  engine::Ref<skeleton::SkeletonGraphic> cloud;
  engine::Ref<engine::RectTransform> townListTransform;
  engine::Ref<engine::RectTransform> townListBackTransform;
  engine::Ref<engine::RectTransform> levelBack;
  engine::Ref<engine::RectTransform> levelFloor;
  engine::Ref<engine::RectTransform> levelMainHeader;
  engine::Ref<engine::RectTransform> levelMainFooter;
  engine::Ref<engine::RectTransform> levelMainFooterBack;
  engine::Ref<engine::RectTransform> transformContainer;
  engine::Ref<engine::RectTransform> mountainLayer;
  engine::Ref<engine::RectTransform> downloadFinishAutoEnterArea;
  engine::Ref<engine::Image> mountainLayerCloud;
  engine::Ref<engine::Image> mountainLayerMountain;
  engine::Ref<engine::AudioSource> asDayBgm;
  engine::Ref<engine::AudioSource> asNightBgm;

  void SetupData();
  void SetupUI();
  void UpdateCurIndex(int index);
  // The scroll handler: loads and clears pages around the view and evaluates the selection.
  void OnScrollValueChanged(engine::Vector2 position);
  bool CurIndexChanged(int oldIndex);
  // Content width − view width: how far the content scrolls (0 or less while it fits the view).
  float ScrollRange() const;
  float ViewWidth() const;
  float HeaderWidth() const;
  void SetContentOffsetX(float x);
  static engine::Routine MoveRoutine(TownListMono* self, float curX, float tarX, float direction,
                                     float decelerationDuration, engine::AnimationCurve decelerationCurve,
                                     float speed, float distance1, float distance2);

  LobbyDayNightManager _dayNightManager;
  engine::Ref<engine::RectTransform> _tScrollView;
  std::vector<int> _scrollWindow;
  std::vector<int> _extraWindow;
  float _windowEnterRadius = 2494;
  float _windowLeaveRadius = 3741;
  float _extraWindowLeaveRadius = 3741;
  float _cellWidth = 1449;
  float _headerOffsetX = 1576;
  float _screenCenterRadius = 0;
  float _beginMountainOffsetX = 0;
  int _curIndex = 0;
  std::vector<std::unique_ptr<TownCell>> _cells;
  std::vector<std::unique_ptr<TownBackCell>> _backCells;
  bool _firstIn = true;
  bool _started = false;
  engine::Coroutine _coMoving;
  std::shared_ptr<engine::Prefab> _btnVideoPrefab;
  engine::Ref<engine::ScrollRect> _subscribedScrollView;
  engine::Event<engine::Vector2>::Token _scrollToken = 0;
};

}  // namespace NV::GameLobby
