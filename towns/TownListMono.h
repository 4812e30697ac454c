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

#include "platform/engine/math/vector2.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/object.h"
#include "platform/engine/serialization.h"
#include "towns/TownCell.h"

namespace engine {
class AudioMixerGroup;
class AudioSource;
class Image;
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

  float _cellWidth = 1449;
  int _curIndex = 0;
  bool _started = false;
  std::vector<std::unique_ptr<TownCell>> _cells;
  std::vector<std::unique_ptr<TownBackCell>> _backCells;
};

}  // namespace NV::GameLobby
