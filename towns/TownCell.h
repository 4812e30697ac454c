#pragma once
// The front and back pages of one town in the town list view. A `TownCell` loads the town's page art
// from its art bundle, makes the page and the town button clickable, shows the button's state
// (requesting, downloading with progress, play, can download) through the button's skeleton animation
// and two texts, and adds a video button when the town has an intro video. A `TownBackCell` is the
// scenery behind it. Both own one page object each under the view's page parents and report to the view
// through their delegate interfaces. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/math/vector2.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/serialization.h"
#include "platform/tween/sequence.h"

namespace engine {
class AudioMixerGroup;
class AudioSource;
class GameObject;
class Prefab;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace skeleton {
class SkeletonGraphic;
}

namespace NV::Third::Extension {
class UIButtonExtension;
}

namespace NV::GameLobby {

class TownItem;
class TownCell;
class TownBackCell;

class TownCellDelegate {
 public:
  virtual ~TownCellDelegate() = default;
  virtual void TownCellDidClickButton(TownCell& cell, NV::Third::Extension::UIButtonExtension* btn) = 0;
  virtual void TownCellContentDidLoad(TownCell& cell, engine::GameObject* content) = 0;
  virtual void TownCellContentWillClear(TownCell& cell, engine::GameObject* content) = 0;
  virtual void TownCellDidClickBtnVideo(TownCell& cell) = 0;
  virtual engine::RectTransform* TownCellGetScreenRectTransform(TownCell& cell) = 0;
};

class TownBackCellDelegate {
 public:
  virtual ~TownBackCellDelegate() = default;
  virtual void TownBackCellContentDidLoad(TownBackCell& cell, engine::GameObject* content) = 0;
  virtual void TownBackCellContentWillClear(TownBackCell& cell, engine::GameObject* content) = 0;
};

class TownCell {
 public:
  enum class ButtonState { None = 0, Requesting = 1, Downloading = 2, Play = 3, CanDownload = 4 };

  // Shows the download progress on the town button while the cell is `Downloading`: every frame the
  // shown fraction moves towards the item's `DownloadProgress` by the frame's game time as factor, and
  // the button animation and both texts follow it. Added to the art, disabled, by its cell; it disables
  // itself once the cell leaves `Downloading`. `Cell` is cleared by the cell before the art goes.
  class TownCellProgressUpdater : public engine::MonoBehaviour {
   public:
    std::string_view TypeName() const override { return "TownCellProgressUpdater"; }
    static void Fields(engine::FieldList<TownCellProgressUpdater>& /*f*/) {}

    void OnEnable() override;
    void Update() override;
    // The fraction shown now (0..1).
    float PresentProgress() const { return _presentProgress; }

    TownCell* Cell = nullptr;

   private:
    float _presentProgress = 0;
  };

  // The debug texts' figures of the companion's recommendation model for a town code; the companion
  // sits above this folder and fills them at start-up. Unfilled, every figure reads 0.
  static inline std::function<std::int32_t(const std::string& code)> weightForNotPlayed;
  static inline std::function<std::int32_t(const std::string& code)> durationForGame;
  static inline std::function<std::int32_t(const std::string& code)> weightListForAll;
  static inline std::function<std::int32_t(const std::string& code)> timesForGame;
  // Empties the four slots (tests, between cases).
  static void ClearSlots() {
    weightForNotPlayed = nullptr;
    durationForGame = nullptr;
    weightListForAll = nullptr;
    timesForGame = nullptr;
  }

  // The page object "Page_<index>" under `parent` at `anchoredPosition` with `sizeDelta`; the art is
  // loaded later. `btnVideoPrefab` is the video button's template (an object copied for each button,
  // or a prefab), or null.
  TownCell(std::shared_ptr<TownItem> item, engine::Vector2 anchoredPosition, engine::Vector2 sizeDelta,
           engine::Transform* parent, engine::GameObject* btnVideoPrefab);
  TownCell(std::shared_ptr<TownItem> item, engine::Vector2 anchoredPosition, engine::Vector2 sizeDelta,
           engine::Transform* parent, std::shared_ptr<const engine::Prefab> btnVideoPrefab);
  // Destroys the page object (with its art); the bundle hold stays with the view, which releases its
  // tag as a whole.
  ~TownCell();
  TownCell(const TownCell&) = delete;
  TownCell& operator=(const TownCell&) = delete;

  const std::shared_ptr<TownItem>& Item() const { return _item; }
  ButtonState BtnState() const { return _btnState; }

  // Makes the page object: top-left anchors and pivot, `sizeDelta`, at `anchoredPosition` in `parent`.
  void SetupUI(engine::Vector2 anchoredPosition, engine::Vector2 sizeDelta, engine::Transform* parent);
  // Loads the page art synchronously / asynchronously (the result arrives in a later frame); nothing
  // while art is loaded or an asynchronous load runs. A town whose art bundle does not open keeps an
  // empty page (logged).
  void LoadData();
  void LoadDataAsync();
  // Puts `prefab` in place as the page art (replacing earlier art); nothing for null.
  void OnLoadCompletionSync(const std::shared_ptr<engine::Prefab>& prefab);
  // Recomputes the state and refreshes the button; nothing while no art is loaded.
  void UpdateUI();
  // The button animation and texts for the current state, coming from `fromState`.
  void UpdateBtnUIByState(ButtonState fromState);
  // Releases the bundle hold and removes the art (stopping the guide shake); an asynchronous load still
  // running is dropped when it arrives.
  void Clear();
  void PlayVideoGuideAnimation();
  void StopVideoGuideAnimation();
  // The town button's rectangle overlaps the delegate's screen rectangle; false without a button.
  bool IsBtnInScreen();

  // The page object and its loaded art (null while none).
  engine::GameObject* PageObject() const { return _go.get(); }
  engine::GameObject* Content() const { return _content.get(); }
  // The town's voice: the art's audio source, or null.
  engine::AudioSource* Audio() const { return _audio.get(); }
  // The video button (null while none) and its guide.
  engine::GameObject* BtnVideo() const { return _goBtnVideo.get(); }
  engine::GameObject* BtnVideoGuide() const { return _goBtnVideoGuide.get(); }
  // A guide shake runs.
  bool IsVideoGuidePlaying() const { return _videoGuideSequence.IsActive(); }
  // The town button, or null while no art is loaded.
  NV::Third::Extension::UIButtonExtension* Btn() const { return _btn.get(); }
  TownCellProgressUpdater* ProgressUpdater() const { return _progressUpdater.get(); }

  TownCellDelegate* Delegate = nullptr;
  std::shared_ptr<engine::AudioMixerGroup> EffectGroup;

 private:
  // The front art's asset name for the item (its "_b" variant for a promotion item that asks for it).
  std::string FrontAssetName();
  void OnClick();
  void OnClickBtnVideo();
  void UpdateBtnVideo();
  void UpdateTestTexts();
  void AddTestTexts();
  void ShowProgressTexts(bool show);
  void SetProgressUpdaterEnabled(bool enabled);

  std::shared_ptr<TownItem> _item;
  ButtonState _btnState = ButtonState::None;
  engine::Ref<engine::GameObject> _go;
  engine::Ref<engine::GameObject> _content;
  engine::Ref<skeleton::SkeletonGraphic> _spine;
  std::uint64_t _spineEventToken = 0;
  engine::Ref<NV::Third::Extension::UIButtonExtension> _btn;
  engine::Ref<skeleton::SkeletonGraphic> _btnSpine;
  engine::Ref<engine::GameObject> _goEffect;
  engine::Ref<engine::Text> _textProgress;
  engine::Ref<engine::Text> _textSize;
  engine::Ref<engine::Text> _testWeightRecommendNotPlay;
  engine::Ref<engine::Text> _testWeightRecommendAll;
  engine::Ref<TownCellProgressUpdater> _progressUpdater;
  engine::Ref<engine::AudioSource> _audio;
  engine::Ref<engine::GameObject> _btnVideoPrefab;
  std::shared_ptr<const engine::Prefab> _btnVideoTemplate;
  engine::Ref<engine::GameObject> _goBtnVideo;
  engine::Ref<NV::Third::Extension::UIButtonExtension> _btnVideo;
  engine::Ref<engine::GameObject> _goBtnVideoGuide;
  tween::Sequence _videoGuideSequence;
};

class TownBackCell {
 public:
  TownBackCell(std::shared_ptr<TownItem> item, engine::Vector2 anchoredPosition, engine::Vector2 sizeDelta,
               engine::Transform* parent);
  ~TownBackCell();
  TownBackCell(const TownBackCell&) = delete;
  TownBackCell& operator=(const TownBackCell&) = delete;

  const std::shared_ptr<TownItem>& Item() const { return _item; }
  void SetupUI(engine::Vector2 anchoredPosition, engine::Vector2 sizeDelta, engine::Transform* parent);
  // As the front cell's, with the back art; a town whose art bundle does not open keeps an empty page.
  void LoadData();
  void LoadDataAsync();
  void OnLoadCompletionSync(const std::shared_ptr<engine::Prefab>& prefab);
  // Removes the back art (the front cell holds and releases the bundle).
  void Clear();
  engine::GameObject* PageObject() const { return _go.get(); }
  engine::GameObject* Content() const { return _content.get(); }

  TownBackCellDelegate* Delegate = nullptr;

 private:
  std::shared_ptr<TownItem> _item;
  engine::Ref<engine::GameObject> _go;
  engine::Ref<engine::GameObject> _content;
};

}  // namespace NV::GameLobby
