/*
 * Lays out one front page and one back page per shown town in a horizontal scroll view, and keeps
 * art loaded only for the pages around the view. `Start` makes the cells, then sizes the scroll
 * content and restores the current index; from then on `OnScrollValueChanged` does the work for
 * user scrolling, jumps and scripted moves alike. It turns the scroll position into windows of
 * page indices, loads and clears cells by them, and selects the page under the view's centre.
 * Cells report back through the delegate methods at the end, and arriving front art runs the
 * scroll handler again, so that handler must stand re-entry. One index addresses `_cells`,
 * `_backCells` and the children of `townListTransform`, so the three must keep the same order.
 */
#include "towns/TownListMono.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "bridge/AppNativeCommunicatorExtension.h"
#include "lobby/SystemConfig.h"
#include "platform/engine/game_object.h"
#include "platform/engine/media/audio_mixer.h"
#include "platform/engine/media/audio_source.h"
#include "platform/engine/prefab.h"
#include "platform/engine/resources.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/scroll_rect.h"
#include "platform/engine/ui/ui_gradient.h"
#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/skeleton_graphic.h"
#include "platform/tween/control.h"
#include "platform/tween/engine_tweens.h"
#include "towns/TownItem.h"
#include "towns/TownListDataSource.h"

namespace NV::GameLobby {
namespace {

constexpr const char* kBtnVideoTemplate = "UI/LobbyUI/TownBtnVideo";
constexpr float kPageHeight = 1536;
constexpr float kVoiceFade = 0.2f;
// The mountain layer moves a little slower than the pages.
constexpr float kMountainParallax = 0.95f;
// The share of a page, from its left edge, over which the view's centre selects it.
constexpr float kSelectShare = 0.8f;

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Drops every occurrence of the value and keeps the order of the rest; a value that is not in the
// list changes nothing.
void Remove(std::vector<int>& list, int value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// An inclusive window of page indices; empty when last < first.
struct Window {
  int first = 0;
  int last = -1;
  bool Has(int i) const { return i >= first && i <= last; }
};

// Turns a page position into an index that is at least 0: 2.9 gives 2 and -1.4 gives 0. NaN and
// infinity, which a division by a zero cell width can give, read as 0, because casting them to int
// is undefined.
int TruncIndex(float value) {
  if (!std::isfinite(value)) return 0;
  return std::max(static_cast<int>(std::trunc(value)), 0);
}

// Registers the graphics under `root` for the day and night change, leaving out the subtree of
// `except` when one is given. A null root registers nothing.
void AddGraphicsUnder(LobbyDayNightManager& manager, engine::RectTransform* root,
                      const engine::RectTransform* except) {
  if (root == nullptr) return;
  for (engine::Graphic* g : root->gameObject()->GetComponentsInChildren<engine::Graphic>(true)) {
    if (except != nullptr && g->transform()->IsChildOf(except)) continue;
    manager.AddGraphic(g);
  }
}

}  // namespace

void TownListMono::Fields(engine::FieldList<TownListMono>& f) {
  f("scrollView", &TownListMono::scrollView);
  f("sky", &TownListMono::sky);
  f("cloud", &TownListMono::cloud);
  f("townListTransform", &TownListMono::townListTransform);
  f("townListBackTransform", &TownListMono::townListBackTransform);
  f("levelBack", &TownListMono::levelBack);
  f("levelFloor", &TownListMono::levelFloor);
  f("levelMainHeader", &TownListMono::levelMainHeader);
  f("levelMainFooter", &TownListMono::levelMainFooter);
  f("levelMainFooterBack", &TownListMono::levelMainFooterBack);
  f("transformContainer", &TownListMono::transformContainer);
  f("mountainLayer", &TownListMono::mountainLayer);
  f("downloadFinishAutoEnterArea", &TownListMono::downloadFinishAutoEnterArea);
  f("mountainLayerCloud", &TownListMono::mountainLayerCloud);
  f("mountainLayerMountain", &TownListMono::mountainLayerMountain);
  f("asDayBgm", &TownListMono::asDayBgm);
  f("asNightBgm", &TownListMono::asNightBgm);
}

void TownListMono::Start() {
  _started = true;
  SetupData();
  SetupUI();
}

// The subscribed handler captures `this`, so it has to be removed before the object goes. Cells do
// not give up their bundle holds when destroyed; releasing the whole tag here covers all towns at
// once.
void TownListMono::OnDestroy() {
  if (_subscribedScrollView) _subscribedScrollView->onValueChanged().Unsubscribe(_scrollToken);
  _dayNightManager.Clear();
  TownListDataSource::Instance().RemoveAbByTag(std::string(TagAbTownListMono));
}

// Creates the page objects without art; the scroll handler loads that later. Cells are appended in
// shown order while positions come from `item->index`, so the shown list must have been built
// first, with indices that match its order. For example, index 3 with a cell width of 1000 puts
// both pages at x = 3000.
void TownListMono::SetupData() {
  _btnVideoPrefab = engine::Resources::Load<engine::Prefab>(kBtnVideoTemplate);
  for (const std::shared_ptr<TownItem>& item : TownListDataSource::Instance().TownItems()) {
    const engine::Vector2 position{_cellWidth * static_cast<float>(item->index), 0};
    const engine::Vector2 size{_cellWidth, kPageHeight};
    auto cell = std::make_unique<TownCell>(item, position, size, townListTransform.get(), _btnVideoPrefab);
    cell->Delegate = this;
    cell->EffectGroup = effectGroup;
    _cells.push_back(std::move(cell));
    auto back = std::make_unique<TownBackCell>(item, position, size, townListBackTransform.get());
    back->Delegate = this;
    _backCells.push_back(std::move(back));
  }
}

// Sizes everything before it restores the index: `UpdateCurIndex` converts offsets with the
// content and view widths, so running it earlier would scroll by a stale range.
void TownListMono::SetupUI() {
  _tScrollView = scrollView ? static_cast<engine::RectTransform*>(scrollView->transform()) : nullptr;
  if (asDayBgm) asDayBgm->set_outputAudioMixerGroup(effectGroup);
  if (asNightBgm) asNightBgm->set_outputAudioMixerGroup(effectGroup);
  _dayNightManager.SetBgmAudioSources(asDayBgm.get(), asNightBgm.get());
  _dayNightManager.SetSkyGradient(sky.get());
  _dayNightManager.SetCloud(cloud.get());
  _dayNightManager.SetMountainLayerCloud(mountainLayerCloud.get());
  _dayNightManager.SetMountainLayerMountain(mountainLayerMountain.get());

  const SystemConfig& config = SystemConfig::Instance();
  if (_tScrollView)
    _tScrollView->set_sizeDelta({config.ScreenRatio() * config.DesignHeight(), config.DesignHeight()});

  // The content is header, pages and footer end to end. With a header of 300, five pages of 1000
  // and a footer of 400 it is 5700 wide, and the footers start at 5300.
  const float pagesWidth = _cellWidth * static_cast<float>(_cells.size());
  const float footerWidth = levelMainFooter ? levelMainFooter->rect().width : 0.0f;
  if (engine::RectTransform* content = scrollView ? scrollView->content() : nullptr)
    content->set_sizeDelta({HeaderWidth() + pagesWidth + footerWidth, content->sizeDelta().y});

  if (mountainLayer) {
    if (levelFloor) mountainLayer->set_sizeDelta({levelFloor->rect().width, mountainLayer->sizeDelta().y});
    // Remembered once as the origin for the parallax; the scroll handler adds its offset to this
    // value each time instead of accumulating, so repeated evaluations do not drift.
    _beginMountainOffsetX = mountainLayer->anchoredPosition().x;
  }
  const float footerX = HeaderWidth() + pagesWidth;
  for (engine::RectTransform* footer : {levelMainFooter.get(), levelMainFooterBack.get()})
    if (footer != nullptr) footer->set_anchoredPosition({footerX, footer->anchoredPosition().y});

  if (transformContainer) {
    // Only a screen wider in proportion than the design is scaled, by its height: a real height of
    // 900 against a design height of 1200 gives 0.75. The auto-enter area below copies the
    // container's `sizeDelta`, which the scale does not alter.
    if (config.DesignScreenRatio() < config.ScreenRatio()) {
      const float scale = config.RealSize().y / config.DesignHeight();
      transformContainer->set_localScale({scale, scale, 1});
    }
    if (downloadFinishAutoEnterArea)
      downloadFinishAutoEnterArea->set_sizeDelta(transformContainer->sizeDelta());
  }

  // The back pages sit out of this pass because their images come and go with the art;
  // `TownBackCellContentDidLoad` and `TownBackCellContentWillClear` add and remove those one by
  // one.
  AddGraphicsUnder(_dayNightManager, levelBack.get(), townListBackTransform.get());
  AddGraphicsUnder(_dayNightManager, levelFloor.get(), nullptr);
  AddGraphicsUnder(_dayNightManager, levelMainHeader.get(), nullptr);
  AddGraphicsUnder(_dayNightManager, levelMainFooter.get(), nullptr);

  // The scroll evaluation inside this call ends by clearing `_firstIn`, which is why the flag is
  // set again only afterwards. The next evaluation then loads new pages synchronously once more
  // and reports the current page even though its index has not changed.
  UpdateCurIndex(_curIndex);
  _firstIn = true;
  if (Delegate != nullptr) Delegate->TownListMonoDidSetupUI(*this);
}

void TownListMono::UpdateCurIndex(int index) {
  // The screen restores the town entered last; the list may have shrunk since.
  const int count = static_cast<int>(_cells.size());
  // With five cells, a stored index of 7 becomes 4. The inner `max` keeps the upper bound at 0
  // when there are no cells, since `std::clamp` needs its bounds in order; `_curIndex` is then 0
  // without a cell behind it, which `CurCell` checks for.
  _curIndex = std::clamp(index, 0, std::max(count - 1, 0));
  if (!scrollView) return;
  // Subscribes on the first call that finds a scroll view and keeps that pointer, so later calls
  // add no second handler and `OnDestroy` unsubscribes from the same object.
  if (!_subscribedScrollView) {
    _subscribedScrollView = scrollView.get();
    _scrollToken = scrollView->onValueChanged().Subscribe(
        [this](engine::Vector2 position) { OnScrollValueChanged(position); });
  }
  // A failure to set the position is reported and not passed on; the evaluation below then works
  // with whatever position the scroll view has.
  try {
    scrollView->set_normalizedPosition(
        NormalizedPositionForContentOffsetX(ContentOffsetXForIndex(_curIndex)));
  } catch (const std::exception& e) {
    NV::Third::Native::AppNativeCommunicatorExtension::BuglyReportError(
        "UpdateCurIndex Exception", "index: " + std::to_string(_curIndex) + ", exception: " + e.what());
  }
  // Evaluated directly, so the windows are brought up to date whether or not setting the position
  // raised an event. `_curIndex` already names the target, so outside a first pass the evaluation
  // does not treat that page as a change; the callback after it therefore reports the index
  // itself.
  OnScrollValueChanged(scrollView->normalizedPosition());
  if (OnSelectIndexChanged) OnSelectIndexChanged(_curIndex);
}

float TownListMono::ViewWidth() const {
  return _tScrollView ? _tScrollView->rect().width : 0.0f;
}

float TownListMono::HeaderWidth() const {
  return levelMainHeader ? levelMainHeader->rect().width : 0.0f;
}

// The distance the content can travel. It is zero or negative when the content fits the view, and
// callers must test for that before dividing by it.
float TownListMono::ScrollRange() const {
  engine::RectTransform* content = scrollView ? scrollView->content() : nullptr;
  if (content == nullptr) return 0.0f;
  return content->rect().width - ViewWidth();
}

// Runs in a fixed order: move the mountains, clear pages that left, load pages that entered,
// forget the manifests of distant towns, then select. Selection comes last because it needs the
// art that a synchronous load has just put in place.
void TownListMono::OnScrollValueChanged(engine::Vector2 position) {
  // Decided once per evaluation: the loads below run this handler again from within, and the inner run
  // ends the first evaluation before this one has loaded its pages.
  const bool loadSync = _firstIn;
  const float range = ScrollRange();
  // While the content fits the view the scroll view keeps it at its start.
  const float offset = range > 0 ? range * position.x : 0.0f;
  if (mountainLayer)
    mountainLayer->set_anchoredPosition(
        {_beginMountainOffsetX + offset * kMountainParallax, mountainLayer->anchoredPosition().y});

  const float viewWidth = ViewWidth();
  // The view's left edge in page coordinates, where page 0 starts at 0. It is negative while the
  // header is still in view.
  const float c = offset - HeaderWidth();
  const int n = townListTransform ? townListTransform->childCount() : 0;
  const int cells = static_cast<int>(_cells.size());
  // Gives the pages touched by the view widened by `radius` on both sides. With a cell width of
  // 1000, a view of 2000, `c` = 1500 and radius 0 the window is 1 to 3; radius 600 makes it 0 to
  // 4. The cap by `cells` keeps each index valid for the cell vectors, and a `first` beyond `last`
  // simply means no page.
  const auto window = [&](float radius, bool capped) {
    Window w{TruncIndex((c - radius) / _cellWidth), TruncIndex((viewWidth + c + radius) / _cellWidth)};
    if (capped) w.last = std::min(w.last, n - 1);
    w.last = std::min(w.last, cells - 1);
    return w;
  };
  const Window enter = window(_windowEnterRadius, true);
  const Window leave = window(_windowLeaveRadius, true);
  const Window extra = window(_extraWindowLeaveRadius, false);

  std::vector<int> cleared;
  // Walks a copy because `Remove` changes the list inside the loop. `cleared` remembers the pages
  // for the manifest step further down.
  for (int i : std::vector<int>(_scrollWindow)) {
    if (leave.Has(i)) continue;
    Remove(_scrollWindow, i);
    cleared.push_back(i);
    _cells[static_cast<std::size_t>(i)]->Clear();
    _backCells[static_cast<std::size_t>(i)]->Clear();
  }

  for (int i = enter.first; i <= enter.last; ++i) {
    // Checked at each step: a synchronous load runs this handler again, which may add later pages.
    if (Contains(_scrollWindow, i)) continue;
    // Recorded before the load starts: a synchronous load calls `TownCellContentDidLoad`, which
    // runs this handler again, and the inner run must find the page already taken or it would
    // start loading it a second time.
    _scrollWindow.push_back(i);
    TownCell& cell = *_cells[static_cast<std::size_t>(i)];
    TownBackCell& back = *_backCells[static_cast<std::size_t>(i)];
    if (loadSync) {
      cell.LoadData();
      back.LoadData();
    } else {
      cell.LoadDataAsync();
      back.LoadDataAsync();
    }
  }

  // A town's remembered manifests are dropped when it leaves the wider window or when its art was
  // cleared just now. The next loop covers cleared pages that are not on this list; a town reached
  // by both is only reset twice, which changes nothing. Entering pages are then put on the list.
  for (int i : std::vector<int>(_extraWindow)) {
    if (extra.Has(i) && !Contains(cleared, i)) continue;
    Remove(_extraWindow, i);
    if (i < cells) _cells[static_cast<std::size_t>(i)]->Item()->ClearExtra();
  }
  for (int i : cleared)
    if (!Contains(_extraWindow, i)) _cells[static_cast<std::size_t>(i)]->Item()->ClearExtra();
  for (int i = enter.first; i <= enter.last; ++i)
    if (!Contains(_extraWindow, i)) _extraWindow.push_back(i);

  const float centre = c + viewWidth / 2;
  // A page is selected while the centre lies between its left edge and 80 percent of its width,
  // widened by `_screenCenterRadius`. For a page of 1000 at x = 1000 and a radius of 0 that is
  // 1000 to 1800; at 1900 neither it nor the page at 2000 matches, so the earlier selection stays.
  for (int i : std::vector<int>(_scrollWindow)) {
    if (i >= n) continue;
    auto* page = dynamic_cast<engine::RectTransform*>(townListTransform->GetChild(i));
    if (page == nullptr) continue;
    const float x = page->anchoredPosition().x;
    const float w = page->rect().width;
    if (x <= centre + _screenCenterRadius && centre - _screenCenterRadius <= x + kSelectShare * w &&
        (i != _curIndex || _firstIn)) {
      const int old = _curIndex;
      // `CurIndexChanged` reads the new index from `_curIndex`, so it is set first and put back
      // when the page cannot be selected yet. The callback runs in both cases and then carries the
      // old index.
      _curIndex = i;
      if (!CurIndexChanged(old)) _curIndex = old;
      if (OnSelectIndexChanged) OnSelectIndexChanged(_curIndex);
    }
  }

  _firstIn = false;
  if (Delegate != nullptr) Delegate->TownListMonoScrolled(*this);
}

// Makes the page at `_curIndex` the active one: day or night from the art's "flag_night" child,
// voices cross-faded, then the delegate told. Returns false without touching anything when the
// index has no page or its art is not loaded; the art's arrival evaluates the scroll position
// again, which gives the page another chance.
bool TownListMono::CurIndexChanged(int oldIndex) {
  const int n =
      std::min(townListTransform ? townListTransform->childCount() : 0, static_cast<int>(_cells.size()));
  if (_curIndex < 0 || _curIndex >= n) return false;
  TownCell& cell = *_cells[static_cast<std::size_t>(_curIndex)];
  engine::GameObject* content = cell.Content();
  if (content == nullptr) return false;
  _dayNightManager.UpdateNight(content->transform()->Find("flag_night") != nullptr);
  if (engine::AudioSource* audio = cell.Audio()) tween::FadeTo(audio, 1.0f, kVoiceFade);
  // On a first pass the old and new index can be equal; fading out then would silence the voice
  // that was just faded in.
  if (oldIndex != _curIndex && oldIndex >= 0 && oldIndex < n) {
    TownCell& old = *_cells[static_cast<std::size_t>(oldIndex)];
    if (old.Content() != nullptr && old.Audio() != nullptr) tween::FadeTo(old.Audio(), 0.0f, kVoiceFade);
  }
  if (Delegate != nullptr) Delegate->TownListMonoDidSelectCell(*this, cell);
  return true;
}

TownCell* TownListMono::CurCell() {
  if (_curIndex < 0 || _curIndex >= static_cast<int>(_cells.size())) return nullptr;
  return _cells[static_cast<std::size_t>(_curIndex)].get();
}

TownCell* TownListMono::CellForGameId(const std::string& gameCode) {
  const std::shared_ptr<TownItem> item = TownListDataSource::Instance().ItemForGameID(gameCode);
  if (!item || item->index < 0 || item->index >= static_cast<int>(_cells.size())) return nullptr;
  return _cells[static_cast<std::size_t>(item->index)].get();
}

std::shared_ptr<TownItem> TownListMono::GetMainItem() {
  TownCell* cell = CurCell();
  return cell != nullptr ? cell->Item() : nullptr;
}

// Reaches all cells, near or far; those without loaded art ignore the call.
void TownListMono::UpdateCellsUI() {
  for (const auto& cell : _cells) cell->UpdateUI();
}

void TownListMono::MuteCurrentCellVoice() {
  if (TownCell* cell = CurCell(); cell != nullptr && cell->Audio() != nullptr)
    tween::FadeTo(cell->Audio(), 0.0f, kVoiceFade);
}

void TownListMono::RestoreCurrentCellVoice() {
  if (TownCell* cell = CurCell(); cell != nullptr && cell->Audio() != nullptr)
    tween::FadeTo(cell->Audio(), 1.0f, kVoiceFade);
}

void TownListMono::SetScrollEnabled(bool enabled) {
  if (scrollView) scrollView->set_enabled(enabled);
}

// --- Positions.

float TownListMono::ContentOffsetXForIndex(int index) {
  // Centres the page in the view. With a header offset of 300, cells of 1000 and a view of 2000,
  // index 2 gives 300 + 2500 - 1000 = 1800. If the header is also 300 wide, the scroll handler
  // gets `c` = 1500 and a centre of 2500, the middle of page 2.
  return _headerOffsetX + _cellWidth * (static_cast<float>(index) + 0.5f) - ViewWidth() / 2;
}

float TownListMono::ContentOffsetXForCurNormalizedPosition() {
  const float range = ScrollRange();
  if (!scrollView || range <= 0) return 0.0f;
  return scrollView->horizontalNormalizedPosition() * range;
}

// An offset of 1000 in a range of 4000 gives 0.25. The result is not held to 0..1, so an offset
// outside the range gives a position outside it; content that fits the view gives the start.
engine::Vector2 TownListMono::NormalizedPositionForContentOffsetX(float x) {
  const float range = ScrollRange();
  if (range <= 0) return {0, 0};
  return {x / range, 0};
}

void TownListMono::SetContentOffsetX(float x) {
  if (!scrollView) return;
  scrollView->set_normalizedPosition(NormalizedPositionForContentOffsetX(x));
  // Passes on the position read back from the scroll view, not the one asked for, so the pages
  // follow where the content really is.
  OnScrollValueChanged(scrollView->normalizedPosition());
}

// --- Scripted moves.

void TownListMono::MoveTo(float curX, float tarX, float direction, float decelerationDuration,
                          const engine::AnimationCurve& decelerationCurve, float speed, float distance1,
                          float distance2) {
  // A move that is already running wins; the new request is dropped, not queued.
  if (IsMoving()) return;
  _coMoving = StartCoroutine(MoveRoutine(this, curX, tarX, direction, decelerationDuration, decelerationCurve,
                                         speed, distance1, distance2));
}

// Moves at constant speed over `distance1`, then follows the curve over `distance2`, one step per
// frame. The curve is taken by value because the routine outlives the call that started it, and a
// reference would dangle after the first wait. User scrolling is switched off at the start and not
// switched on again in here, so that is left to code outside the routine.
engine::Routine TownListMono::MoveRoutine(TownListMono* self, float curX, float tarX, float direction,
                                          float decelerationDuration,
                                          engine::AnimationCurve decelerationCurve, float speed,
                                          float distance1, float distance2) {
  self->SetScrollEnabled(false);
  const auto frameStep = [] {
    const float scale = companionTimeScale ? companionTimeScale() : 1.0f;
    return engine::Time::deltaTime() * scale;
  };
  // Without a speed the constant part would never end.
  if (!(speed > 0) || !std::isfinite(speed)) {
    self->SetContentOffsetX(tarX);
    co_return;
  }
  // Whole frames are added until the time is used up, so this part can run past `distance1` by
  // less than one step. At speed 1000 with 300 to go, steps of 0.2 s take two frames and cover
  // 400. The slowing part starts from the position really reached.
  const float t1 = distance1 / speed;
  for (float elapsed = 0; elapsed < t1;) {
    const float step = frameStep();
    elapsed += step;
    curX += step * speed * direction;
    self->SetContentOffsetX(curX);
    co_await engine::WaitForNextFrame{};
  }
  const float start = curX;
  // A duration of 0 skips the loop, so the division by it is not reached.
  for (float elapsed = 0; elapsed < decelerationDuration;) {
    elapsed += frameStep();
    curX = start + decelerationCurve.Evaluate(elapsed / decelerationDuration) * distance2 * direction;
    // The sign of `direction` makes one test serve both ways: moving right to 1000, a position of
    // 1010 gives 1 * -10 and counts as passed; moving left to 1000, so does 990. The content is
    // then set exactly on the target and the move ends.
    if (direction * (tarX - curX) < 0) {
      self->SetContentOffsetX(tarX);
      co_await engine::WaitForNextFrame{};
      break;
    }
    self->SetContentOffsetX(curX);
    co_await engine::WaitForNextFrame{};
  }
}

// Splits the way for `MoveTo`: the slowing part takes what the curve needs at this speed and the
// constant part gets the rest. If slowing needs 500, a way of 800 gives 300 and 500. A way of 400
// is too short for it and gives 0 and 0, which callers have to tell apart from a usable split.
void TownListMono::GetDistanceFromCurXToTarX(float curX, float tarX, float speed, float decelerationDuration,
                                             const engine::AnimationCurve& decelerationCurve,
                                             float& distance1, float& distance2) {
  distance2 = NumericalIntegration(decelerationCurve, decelerationDuration, speed, 1000);
  const float d = std::fabs(tarX - curX);
  if (distance2 > d) {
    distance1 = 0;
    distance2 = 0;
    return;
  }
  distance1 = d - distance2;
}

// Sums the distance covered while the speed falls from `beginV` as the curve rises, sampling at
// the left end of each step. For a curve equal to its time, duration 1 and speed 1000, four steps
// give 0.25 * (1 + 0.75 + 0.5 + 0.25) * 1000 = 625, and 1000 steps give 500.5, close to the exact
// 500. A zero duration or no steps gives 0.
float TownListMono::NumericalIntegration(const engine::AnimationCurve& curve, float duration, float beginV,
                                         int resolution) {
  if (duration == 0 || resolution <= 0) return 0.0f;
  const float dt = duration / static_cast<float>(resolution);
  float sum = 0;
  for (int i = 0; i < resolution; ++i) sum += dt * (1 - curve.Evaluate(dt * static_cast<float>(i))) * beginV;
  return sum;
}

// --- Cells.

void TownListMono::TownCellDidClickButton(TownCell& cell, NV::Third::Extension::UIButtonExtension*) {
  if (Delegate != nullptr) Delegate->TownListMonoDidClickCell(*this, cell);
}

void TownListMono::TownCellDidClickBtnVideo(TownCell& cell) {
  if (Delegate != nullptr) Delegate->TownListMonoDidClickCellBtnVideo(*this, cell);
}

// The area that `SetupUI` sized like the container; a cell compares its town button with it in
// `IsBtnInScreen`. Null when the field is not set.
engine::RectTransform* TownListMono::TownCellGetScreenRectTransform(TownCell&) {
  return downloadFinishAutoEnterArea.get();
}

// Registers the town's animation for the day and night change unless the art carries a
// "flag_ignore_night" child, and starts the button on its looping download idle. Art without one
// of these children just skips that step.
void TownListMono::TownCellContentDidLoad(TownCell&, engine::GameObject* content) {
  if (content == nullptr) return;
  if (content->transform()->Find("flag_ignore_night") == nullptr)
    if (engine::Transform* spine = content->transform()->Find("spine"))
      if (auto* graphic = spine->gameObject()->GetComponent<skeleton::SkeletonGraphic>())
        _dayNightManager.AddGraphic(graphic);
  if (engine::Transform* btnSpine = content->transform()->Find("btn_town/btn_spine"))
    if (auto* graphic = btnSpine->gameObject()->GetComponent<skeleton::SkeletonGraphic>())
      if (skeleton::AnimationState* state = graphic->animationState())
        state->SetAnimation(0, "idle_download", true);
  // A page whose art arrives late can become the selected one now.
  if (scrollView) OnScrollValueChanged(scrollView->normalizedPosition());
}

// Runs while the art still exists, so the graphic can be taken off the day and night manager
// before it is destroyed. A voice fade still running is completed for the same reason: its audio
// source belongs to the art.
void TownListMono::TownCellContentWillClear(TownCell& cell, engine::GameObject* content) {
  if (content != nullptr)
    if (engine::Transform* spine = content->transform()->Find("spine"))
      if (auto* graphic = spine->gameObject()->GetComponent<skeleton::SkeletonGraphic>())
        _dayNightManager.RemoveGraphic(graphic);
  if (engine::AudioSource* audio = cell.Audio()) tween::Complete(audio);
}

// Unlike the front art, the back art does not trigger a new scroll evaluation, since selection
// looks only at the front cell's content.
void TownListMono::TownBackCellContentDidLoad(TownBackCell&, engine::GameObject* content) {
  if (content == nullptr) return;
  if (engine::Transform* image = content->transform()->Find("Image"))
    if (auto* graphic = image->gameObject()->GetComponent<engine::Image>())
      _dayNightManager.AddGraphic(graphic);
}

void TownListMono::TownBackCellContentWillClear(TownBackCell&, engine::GameObject* content) {
  if (content == nullptr) return;
  if (engine::Transform* image = content->transform()->Find("Image"))
    if (auto* graphic = image->gameObject()->GetComponent<engine::Image>())
      _dayNightManager.RemoveGraphic(graphic);
}

}  // namespace NV::GameLobby
