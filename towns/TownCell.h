#pragma once
// The front and back pages of one town in the town list view. A `TownCell` loads the town's page art
// from its art bundle, makes the page and the town button clickable, shows the button's state
// (requesting, downloading with progress, play, can download) through the button's skeleton animation
// and two texts, and adds a video button when the town has an intro video. A `TownBackCell` is the
// scenery behind it. Both own one page object each under the view's page parents and report to the view
// through their delegate interfaces. Main thread only.
#include <memory>
#include <string>

#include "platform/engine/math/vector2.h"
#include "platform/engine/object.h"

namespace engine {
class AudioMixerGroup;
class AudioSource;
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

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

  // The page object "Page_<index>" under `parent` at `anchoredPosition` with `sizeDelta`; the art is
  // loaded later. `btnVideoPrefab` is the video button's template, or null.
  TownCell(std::shared_ptr<TownItem> item, engine::Vector2 anchoredPosition, engine::Vector2 sizeDelta,
           engine::Transform* parent, engine::GameObject* btnVideoPrefab);
  ~TownCell();
  TownCell(const TownCell&) = delete;
  TownCell& operator=(const TownCell&) = delete;

  const std::shared_ptr<TownItem>& Item() const { return _item; }
  ButtonState BtnState() const { return _btnState; }

  // Loads the page art synchronously / asynchronously; nothing while art is loaded.
  void LoadData();
  void LoadDataAsync();
  // Recomputes the state and refreshes the button; nothing while no art is loaded.
  void UpdateUI();
  // Releases the bundle hold and removes the art.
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

  TownCellDelegate* Delegate = nullptr;
  std::shared_ptr<engine::AudioMixerGroup> EffectGroup;

 private:
  std::shared_ptr<TownItem> _item;
  ButtonState _btnState = ButtonState::None;
  engine::Ref<engine::GameObject> _go;
  engine::Ref<engine::GameObject> _content;
  engine::Ref<engine::AudioSource> _audio;
  engine::Ref<engine::GameObject> _btnVideoPrefab;
};

class TownBackCell {
 public:
  TownBackCell(std::shared_ptr<TownItem> item, engine::Vector2 anchoredPosition, engine::Vector2 sizeDelta,
               engine::Transform* parent);
  ~TownBackCell();
  TownBackCell(const TownBackCell&) = delete;
  TownBackCell& operator=(const TownBackCell&) = delete;

  const std::shared_ptr<TownItem>& Item() const { return _item; }
  void LoadData();
  void LoadDataAsync();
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
