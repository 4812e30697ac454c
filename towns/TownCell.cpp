/*
 * Builds the town list's pages and keeps their art and buttons in step with a `TownItem`. A
 * constructor makes an empty page; `LoadData` or `LoadDataAsync` later fetches the art, and both
 * end in `OnLoadCompletionSync`, which copies it under the page and, for a front cell, looks up
 * its parts and calls `UpdateUI`. From there the item's delivery state picks the button's look,
 * and a per-frame updater moves the figures while a download runs. `_content` tells whether art is
 * present; `Clear` removes it and leaves the page ready for another load.
 */
#include "towns/TownCell.h"

#include <cstdio>
#include <utility>

#include "core/NVLog.h"
#include "extensions/UIButtonExtension.h"
#include "framework/StaticUtil.h"
#include "lobby/AppRunningEnvironment.h"
#include "platform/engine/async_operation.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/math/mathf.h"
#include "platform/engine/media/audio_source.h"
#include "platform/engine/prefab.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/skeleton_graphic.h"
#include "platform/skeleton/track_entry.h"
#include "platform/tween/engine_tweens.h"
#include "platform/tween/shake.h"
#include "towns/TownItem.h"
#include "towns/detail/town_page_agent.h"

namespace NV::GameLobby {
namespace {

using NV::Game::Core::NVLog;
using NV::Third::Extension::UIButtonExtension;

// The bundle tag of the town list's cells.
const std::string kTag = "TownListMono";
constexpr float kBytesPerMiB = 1048576.0f;

// A page object "Page_<index>" with its top-left corner at `anchoredPosition` in `parent`.
engine::GameObject* MakePage(const TownItem& item, engine::Vector2 anchoredPosition,
                             engine::Vector2 sizeDelta, engine::Transform* parent, bool front) {
  // Anchors and pivot at (0, 1) make `anchoredPosition` the offset of the page's top-left corner
  // from the parent's, with y negative going down. It is set last because writing `localPosition`
  // moves the same rectangle. A back page keeps the local rotation it has. The load agent sits on
  // the page, not on the art, so it is there before any art and stays after `Clear`.
  auto* go = engine::GameObject::Create("Page_" + std::to_string(item.index),
                                        std::make_unique<engine::RectTransform>());
  auto* rect = static_cast<engine::RectTransform*>(go->transform());
  rect->SetParent(parent, false);
  rect->set_localPosition(engine::Vector3::zero());
  rect->set_anchorMin({0, 1});
  rect->set_anchorMax({0, 1});
  rect->set_pivot({0, 1});
  rect->set_localScale(engine::Vector3::one());
  if (front) rect->set_localRotation(engine::Quaternion::identity());
  rect->set_sizeDelta(sizeDelta);
  rect->set_anchoredPosition(anchoredPosition);
  go->AddComponent<detail::TownPageAgent>();
  return go;
}

// The page's running art load, if any, delivers nothing.
void DropPageLoad(engine::GameObject* page) {
  if (page == nullptr) return;
  if (auto* agent = page->GetComponent<detail::TownPageAgent>()) agent->Drop();
}

// The art copied under the page, at its top-left corner.
engine::GameObject* PlaceArt(const engine::Prefab& prefab, engine::GameObject* page) {
  engine::GameObject* content = engine::Instantiate(prefab, page->transform());
  if (content == nullptr) return nullptr;
  if (auto* rect = dynamic_cast<engine::RectTransform*>(content->transform())) {
    rect->set_localScale(engine::Vector3::one());
    rect->set_anchoredPosition({0, 0});
  }
  return content;
}

template <typename T>
T* ComponentAt(engine::GameObject* root, std::string_view path) {
  // A missing child or component gives null rather than an error, so art may leave out parts; code
  // that uses the result tests for that.
  if (root == nullptr) return nullptr;
  engine::Transform* t = root->transform()->Find(path);
  return t != nullptr ? t->gameObject()->GetComponent<T>() : nullptr;
}

// One decimal, as the button's size figures show it.
std::string Fixed1(float value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(value));
  return buffer;
}

std::int32_t Figure(const std::function<std::int32_t(const std::string&)>& slot, const std::string& code) {
  // Calling an empty `std::function` throws, so a slot nobody filled counts as 0.
  return slot ? slot(code) : 0;
}

}  // namespace

// --- The progress updater.

void TownCell::TownCellProgressUpdater::OnEnable() {
  // Starts from the item's actual progress, so a page enabled halfway through a download does not
  // sweep up from zero. `Cell` can still be null here: `OnLoadCompletionSync` sets it after
  // `AddComponent` has returned.
  _presentProgress = Cell != nullptr ? Cell->_item->DownloadProgress : 0.0f;
}

void TownCell::TownCellProgressUpdater::Update() {
  if (Cell == nullptr || Cell->_btnState != ButtonState::Downloading) {
    set_enabled(false);
    return;
  }
  const TownItem& item = *Cell->_item;
  // Closes a share of the remaining gap equal to the frame time, so the bar glides instead of
  // jumping: shown 0.20, actual 0.60 and a 0.05 s frame give 0.20 + 0.40 * 0.05 = 0.22.
  _presentProgress = engine::Mathf::Lerp(_presentProgress, item.DownloadProgress, engine::Time::deltaTime());
  if (Cell->_btnSpine) RLFramework::StaticUtil::PlaySpineByProgress(Cell->_btnSpine.get(), _presentProgress);
  // The cast cuts off the fraction, so 0.999 shows 99 and not 100.
  if (Cell->_textProgress)
    Cell->_textProgress->set_text("<size=36>" + std::to_string(static_cast<int>(_presentProgress * 100.0f)) +
                                  "</size><size=20>%</size>");
  if (Cell->_textSize) {
    // The left figure comes from the smoothed share, not from a byte count, so it agrees with the
    // bar: 0.25 of 80 MiB shows "20.0M/80.0M".
    const float total = static_cast<float>(item.TotalBytes) / kBytesPerMiB;
    Cell->_textSize->set_text(Fixed1(_presentProgress * total) + "M/" + Fixed1(total) + "M");
  }
}

// --- The front cell.

TownCell::TownCell(std::shared_ptr<TownItem> item, engine::Vector2 anchoredPosition,
                   engine::Vector2 sizeDelta, engine::Transform* parent, engine::GameObject* btnVideoPrefab)
    : _item(std::move(item)), _btnVideoPrefab(btnVideoPrefab) {
  SetupUI(anchoredPosition, sizeDelta, parent);
}

TownCell::TownCell(std::shared_ptr<TownItem> item, engine::Vector2 anchoredPosition,
                   engine::Vector2 sizeDelta, engine::Transform* parent,
                   std::shared_ptr<const engine::Prefab> btnVideoPrefab)
    : _item(std::move(item)), _btnVideoTemplate(std::move(btnVideoPrefab)) {
  SetupUI(anchoredPosition, sizeDelta, parent);
}

TownCell::~TownCell() {
  // The page's components live on until the end of the frame, so the updater loses its pointer to
  // this cell, and the spine handler, which captured `this`, is removed before the members go.
  _videoGuideSequence.Kill();
  if (_progressUpdater) _progressUpdater->Cell = nullptr;
  if (_spine && _spineEventToken != 0)
    if (auto* state = _spine->animationState()) state->Event.Remove(_spineEventToken);
  // The page goes at the end of the frame; a load arriving before then must not reach this cell.
  DropPageLoad(_go.get());
  if (_go) engine::Object::Destroy(_go.get());
}

void TownCell::SetupUI(engine::Vector2 anchoredPosition, engine::Vector2 sizeDelta,
                       engine::Transform* parent) {
  _go = MakePage(*_item, anchoredPosition, sizeDelta, parent, true);
}

std::string TownCell::FrontAssetName() {
  const std::string& code = _item->game_code;
  // A promotion gets the "_b" art when `divert_res_ab` is "1" and the bundle holds it; the test
  // for presence keeps a missing variant from being asked for. For code "abc" the names are
  // "abc_b.prefab" and "abc.prefab".
  if (_item->item_type == TownItem::kPromotion && _item->divert_res_ab == "1" &&
      _item->ContainsAsset(code + "_b.prefab", kTag))
    return code + "_b.prefab";
  return code + ".prefab";
}

void TownCell::LoadData() {
  if (_content) return;
  // A town whose art bundle is missing (not yet downloaded, or removed) shows an empty page rather than
  // breaking the scroll evaluation that asked for it.
  try {
    OnLoadCompletionSync(_item->LoadAsset<engine::Prefab>(FrontAssetName(), kTag));
  } catch (const TownItem::MissingBundleError& e) {
    NVLog::Warning(std::string("TownCell: ") + e.what());
  }
}

void TownCell::LoadDataAsync() {
  detail::TownPageAgent* agent = _go ? _go->GetComponent<detail::TownPageAgent>() : nullptr;
  if (_content || agent == nullptr || agent->loading()) return;
  std::shared_ptr<TownItem::AssetLoad> load;
  try {
    load = _item->LoadAssetAsync<engine::Prefab>(FrontAssetName(), kTag);
  } catch (const TownItem::MissingBundleError& e) {
    NVLog::Warning(std::string("TownCell: ") + e.what());
    return;
  }
  // The callback holds a bare `this`, so whatever ends the cell or its art must drop the load
  // first, as `Clear` and the destructor do.
  agent->Await(std::move(load),
               [this](std::shared_ptr<engine::Prefab> prefab) { OnLoadCompletionSync(prefab); });
}

void TownCell::OnLoadCompletionSync(const std::shared_ptr<engine::Prefab>& prefab) {
  if (!_go || !prefab) return;
  // `LoadData` does not ask whether an asynchronous load is running, so that load may arrive when
  // art is already up; the older copy goes, and the two do not stay on top of each other.
  if (_content) engine::Object::Destroy(_content.get());
  engine::GameObject* content = PlaceArt(*prefab, _go.get());
  if (content == nullptr) return;
  _content = content;

  // The whole page is clickable, not only the town button.
  auto* hit = content->AddComponent<engine::Image>();
  if (hit != nullptr) hit->set_color({0, 0, 0, 0});
  if (auto* pageBtn = content->AddComponent<UIButtonExtension>()) {
    pageBtn->type = UIButtonExtension::BTNTYPE::SCALE;
    pageBtn->scaleRate = 0.95f;
    pageBtn->onClick().Subscribe([this] { OnClick(); });
  }

  _spine = ComponentAt<skeleton::SkeletonGraphic>(content, "spine");
  _btn = ComponentAt<UIButtonExtension>(content, "btn_town");
  _btnSpine = ComponentAt<skeleton::SkeletonGraphic>(content, "btn_town/btn_spine");
  _textProgress = ComponentAt<engine::Text>(content, "btn_town/btn_spine/text_progress");
  _textSize = ComponentAt<engine::Text>(content, "btn_town/btn_spine/text_size");
  engine::Transform* effect = content->transform()->Find("effect");
  _goEffect = effect != nullptr ? effect->gameObject() : nullptr;
  _spineEventToken = 0;
  if (_spine)
    if (auto* state = _spine->animationState())
      _spineEventToken = state->Event.Add([this](skeleton::TrackEntry&, const skeleton::Event& e) {
        // The art's own animation asks for its effect to start over.
        if (e.name == "show_effect" && _goEffect) {
          _goEffect->SetActive(false);
          _goEffect->SetActive(true);
        }
      });

  // Comes after the lookups because the debug labels borrow the font of `_textSize`.
  if (AppRunningEnvironment::Info().DebugMode) AddTestTexts();
  if (_btn) _btn->onClick().Subscribe([this] { OnClick(); });

  _progressUpdater = content->AddComponent<TownCellProgressUpdater>();
  if (_progressUpdater) {
    _progressUpdater->Cell = this;
    _progressUpdater->set_enabled(false);
  }
  _audio = content->GetComponent<engine::AudioSource>();
  if (_audio) _audio->set_outputAudioMixerGroup(EffectGroup);

  // The delegate hears of the art once its parts are looked up but before the button has its
  // state; `UpdateUI` is last because it works on those parts.
  if (Delegate != nullptr) Delegate->TownCellContentDidLoad(*this, content);
  UpdateUI();
}

void TownCell::AddTestTexts() {
  const auto add = [&](engine::Ref<engine::Text>& slot, const char* name, engine::Vector2 at,
                       engine::Color color) {
    if (slot) return;
    auto* go = UIButtonExtension::CreateUIObject(name, _content.get());
    auto* rect = static_cast<engine::RectTransform*>(go->transform());
    auto* text = go->AddComponent<engine::Text>();
    text->set_alignment(engine::TextAnchor::MiddleCenter);
    if (_textSize) text->set_font(_textSize->font());
    rect->set_localPosition(engine::Vector3::zero());
    rect->set_anchoredPosition(at);
    rect->set_localScale(engine::Vector3::one());
    text->set_fontSize(40);
    rect->set_sizeDelta({800, 60});
    text->set_color(color);
    slot = text;
  };
  add(_testWeightRecommendNotPlay, "testWeightRecommendNotPlay", {0, 710}, engine::Color::red());
  add(_testWeightRecommendAll, "testWeightRecommendAll", {0, 600}, engine::Color::blue());
}

// The whole-page button and the town button both lead here, and the delegate is handed the town
// button in either case; it is null when the art has none.
void TownCell::OnClick() {
  if (Delegate != nullptr) Delegate->TownCellDidClickButton(*this, _btn.get());
}

void TownCell::OnClickBtnVideo() {
  if (Delegate != nullptr) Delegate->TownCellDidClickBtnVideo(*this);
}

void TownCell::UpdateUI() {
  if (!_content) return;
  // Kept before `_btnState` is overwritten, because the animation for Play depends on the state it
  // comes from.
  const ButtonState from = _btnState;
  // A promotion shows Play whatever its files are, and leaves here without a video button or debug
  // figures.
  if (_item->item_type == TownItem::kPromotion) {
    _btnState = ButtonState::Play;
    UpdateBtnUIByState(from);
    return;
  }
  // The order settles overlaps: a town that is complete but also needs an update offers the
  // download, where testing completeness first would show Play. What is neither busy nor complete
  // falls through to CanDownload.
  if (_item->IsGameHeadRequesting() || _item->IsGameDownloadPostProcessing())
    _btnState = ButtonState::Requesting;
  else if (_item->IsGameDownloading())
    _btnState = ButtonState::Downloading;
  else if (_item->GameNeedUpdate())
    _btnState = ButtonState::CanDownload;
  else if (_item->GameIsCompleteFromCached())
    _btnState = ButtonState::Play;
  else
    _btnState = ButtonState::CanDownload;
  UpdateBtnUIByState(from);
  UpdateBtnVideo();
  if (AppRunningEnvironment::Info().DebugMode) UpdateTestTexts();
}

// Places the town button alone at x 0, or beside the video button: if the art has it at y -300,
// the town button goes to (100, -300) and the video button to (-100, -300). The video button is
// made under the town button's parent, and while it exists later calls return at `_goBtnVideo`
// instead of making another.
void TownCell::UpdateBtnVideo() {
  if (!_btn) return;
  auto* btnRect = static_cast<engine::RectTransform*>(_btn->transform());
  const auto setBtnX = [btnRect](float x) {
    btnRect->set_anchoredPosition({x, btnRect->anchoredPosition().y});
  };
  const bool hasVideo = _item->introduction_video && _item->introduction_video->HasVideo();
  if (!hasVideo) {
    setBtnX(0);
    return;
  }
  if (_goBtnVideo) return;
  engine::Transform* parent = btnRect->parent();
  engine::GameObject* made = nullptr;
  if (_btnVideoTemplate)
    made = engine::Instantiate(*_btnVideoTemplate, parent);
  else if (_btnVideoPrefab)
    made = engine::Instantiate(_btnVideoPrefab.get(), parent);
  if (made == nullptr) {
    setBtnX(0);
    return;
  }
  // A copy of an inactive object is inactive as well, so it is switched on here.
  made->SetActive(true);
  _goBtnVideo = made;
  _btnVideo = made->GetComponent<UIButtonExtension>();
  if (_btnVideo) _btnVideo->onClick().Subscribe([this] { OnClickBtnVideo(); });
  engine::Transform* guide = made->transform()->Find("guide");
  _goBtnVideoGuide = guide != nullptr ? guide->gameObject() : nullptr;
  setBtnX(100);
  if (auto* videoRect = dynamic_cast<engine::RectTransform*>(made->transform()))
    videoRect->set_anchoredPosition({-100, btnRect->anchoredPosition().y});
}

void TownCell::UpdateTestTexts() {
  const std::string& code = _item->game_code;
  if (_testWeightRecommendNotPlay)
    _testWeightRecommendNotPlay->set_text(
        "推荐未玩过权重: " + std::to_string(Figure(weightForNotPlayed, code)) +
        ", 游玩时间: " + std::to_string(Figure(durationForGame, code)) + "s");
  if (_testWeightRecommendAll)
    _testWeightRecommendAll->set_text("推荐全部权重: " + std::to_string(Figure(weightListForAll, code)) +
                                      ", 游玩次数: " + std::to_string(Figure(timesForGame, code)));
}

void TownCell::ShowProgressTexts(bool show) {
  if (_textProgress) _textProgress->gameObject()->SetActive(show);
  if (_textSize) _textSize->gameObject()->SetActive(show);
}

void TownCell::SetProgressUpdaterEnabled(bool enabled) {
  if (_progressUpdater) _progressUpdater->set_enabled(enabled);
}

void TownCell::UpdateBtnUIByState(ButtonState fromState) {
  if (!_content) return;
  skeleton::AnimationState* state = _btnSpine ? _btnSpine->animationState() : nullptr;
  switch (_btnState) {
    case ButtonState::Requesting:
      if (state) state->SetAnimation(0, "loading2", true);
      break;
    case ButtonState::Downloading: {
      const std::shared_ptr<skeleton::TrackEntry> current = state ? state->GetCurrent(0) : nullptr;
      // Setting it again would restart the bar the updater has already advanced.
      if (state && (!current || current->animation().name != "loading1"))
        RLFramework::StaticUtil::PlaySpineByProgress(_btnSpine.get(), "loading1");
      // Leaves before the shared ending, which would hide the texts and stop the updater again.
      SetProgressUpdaterEnabled(true);
      ShowProgressTexts(true);
      return;
    }
    case ButtonState::Play:
      if (state) {
        // After a request or download "show_play" runs once and "idle_play" then loops; the delay
        // of 0 lets the second follow the end of the first. `Clear` does not reset `_btnState`, so
        // art loaded again for a town that was at Play goes straight to the loop without repeating
        // the entrance.
        if (fromState == ButtonState::Requesting || fromState == ButtonState::Downloading) {
          state->SetAnimation(0, "show_play", false);
          state->AddAnimation(0, "idle_play", true, 0);
        } else {
          state->SetAnimation(0, "idle_play", true);
        }
      }
      break;
    case ButtonState::CanDownload:
      if (state) state->SetAnimation(0, "idle_download", true);
      break;
    case ButtonState::None:
      break;
  }
  if (_btnSpine) _btnSpine->timeScale = 1.0f;
  ShowProgressTexts(false);
  SetProgressUpdaterEnabled(false);
}

// The first three steps run even without art, since a load may still be under way. The delegate is
// told while the art still exists; then the spine handler and updater are cut off and the art is
// destroyed. The references are reset by hand because destruction waits for the end of the frame,
// and `LoadData` and `UpdateUI` take a set `_content` for living art.
void TownCell::Clear() {
  DropPageLoad(_go.get());
  _item->Unload(kTag);
  // The shake runs on the video button, which goes with the art.
  StopVideoGuideAnimation();
  if (!_content) return;
  if (Delegate != nullptr) Delegate->TownCellContentWillClear(*this, _content.get());
  if (_spine && _spineEventToken != 0)
    if (auto* state = _spine->animationState()) state->Event.Remove(_spineEventToken);
  _spineEventToken = 0;
  if (_progressUpdater) _progressUpdater->Cell = nullptr;
  engine::Object::Destroy(_content.get());
  _content.reset();
  _spine.reset();
  _btn.reset();
  _btnSpine.reset();
  _goEffect.reset();
  _textProgress.reset();
  _textSize.reset();
  _testWeightRecommendNotPlay.reset();
  _testWeightRecommendAll.reset();
  _progressUpdater.reset();
  _audio.reset();
  _goBtnVideo.reset();
  _btnVideo.reset();
  _goBtnVideoGuide.reset();
}

// Does nothing while a shake is active, so repeated calls do not stack. One round is 0.3 s of
// sideways shaking plus a 1.0 s pause, 1.3 s in all, and a loop count of -1 repeats it until
// `StopVideoGuideAnimation` or the destructor ends it.
void TownCell::PlayVideoGuideAnimation() {
  if (_videoGuideSequence.IsActive() || !_goBtnVideo) return;
  tween::Sequence sequence = tween::NewSequence();
  sequence.Append(tween::ShakePosition(
      _goBtnVideo->transform(), 0.3f, {30, 0, 0},
      tween::ShakeSettings{.vibrato = 30, .randomness = 0, .snapping = false, .fadeOut = true}));
  sequence.AppendInterval(1.0f);
  sequence.SetLoops(-1);
  _videoGuideSequence = sequence;
  if (_goBtnVideoGuide) _goBtnVideoGuide->SetActive(true);
}

// Returns at once when nothing runs, which lets `Clear` call it without asking. The empty
// `Sequence` at the end drops the old handle.
void TownCell::StopVideoGuideAnimation() {
  if (!_videoGuideSequence.IsActive()) return;
  if (_goBtnVideoGuide) _goBtnVideoGuide->SetActive(false);
  _videoGuideSequence.Complete();
  _videoGuideSequence.Kill();
  _videoGuideSequence = tween::Sequence();
}

// False when the page has no art or the art has no "btn_town". The button and the delegate's
// screen rectangle are compared in world space, so they need not share a parent.
bool TownCell::IsBtnInScreen() {
  if (!_btn) return false;
  engine::RectTransform* screen =
      Delegate != nullptr ? Delegate->TownCellGetScreenRectTransform(*this) : nullptr;
  return RLFramework::StaticUtil::CheckIntersectWithWorld(
      static_cast<engine::RectTransform*>(_btn->transform()), screen);
}

// --- The back cell.

TownBackCell::TownBackCell(std::shared_ptr<TownItem> item, engine::Vector2 anchoredPosition,
                           engine::Vector2 sizeDelta, engine::Transform* parent)
    : _item(std::move(item)) {
  SetupUI(anchoredPosition, sizeDelta, parent);
}

TownBackCell::~TownBackCell() {
  DropPageLoad(_go.get());
  if (_go) engine::Object::Destroy(_go.get());
}

void TownBackCell::SetupUI(engine::Vector2 anchoredPosition, engine::Vector2 sizeDelta,
                           engine::Transform* parent) {
  _go = MakePage(*_item, anchoredPosition, sizeDelta, parent, false);
}

void TownBackCell::LoadData() {
  if (_content) return;
  try {
    OnLoadCompletionSync(_item->LoadAsset<engine::Prefab>(_item->game_code + "_back.prefab", kTag));
  } catch (const TownItem::MissingBundleError& e) {
    NVLog::Warning(std::string("TownBackCell: ") + e.what());
  }
}

void TownBackCell::LoadDataAsync() {
  detail::TownPageAgent* agent = _go ? _go->GetComponent<detail::TownPageAgent>() : nullptr;
  if (_content || agent == nullptr || agent->loading()) return;
  std::shared_ptr<TownItem::AssetLoad> load =
      _item->LoadAssetAsync<engine::Prefab>(_item->game_code + "_back.prefab", kTag);
  agent->Await(std::move(load),
               [this](std::shared_ptr<engine::Prefab> prefab) { OnLoadCompletionSync(prefab); });
}

// The back hooks up no buttons or animation, so it places the art and tells the delegate. If the
// copy fails, `_content` is null and a later load can try again.
void TownBackCell::OnLoadCompletionSync(const std::shared_ptr<engine::Prefab>& prefab) {
  if (!_go || !prefab) return;
  if (_content) engine::Object::Destroy(_content.get());
  _content = PlaceArt(*prefab, _go.get());
  if (_content && Delegate != nullptr) Delegate->TownBackCellContentDidLoad(*this, _content.get());
}

// The delegate is told before the art is destroyed, so it can still reach it. The bundle tag is
// shared with the front cell and is not unloaded here; `TownCell::Clear` does that.
void TownBackCell::Clear() {
  DropPageLoad(_go.get());
  if (!_content) return;
  if (Delegate != nullptr) Delegate->TownBackCellContentWillClear(*this, _content.get());
  engine::Object::Destroy(_content.get());
  _content.reset();
}

}  // namespace NV::GameLobby
