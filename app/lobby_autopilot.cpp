#include "app/lobby_autopilot.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "app/lobby_run_script.h"
#include "companion/NukoCompanion.h"
#include "core/Res.h"
#include "lobby/AppRunningEnvironment.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/render/ui_renderer.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/skeleton_graphic.h"
#include "script/ILGlobal.h"
#include "shell/GameLobby.h"
#include "shell/LauncherUI.h"
#include "shell/LoadingUI.h"
#include "shell/LobbyUI.h"
#include "towns/ClientAssetsManager.h"
#include "towns/DownloadTask.h"
#include "towns/FileManager.h"
#include "towns/GameCache.h"
#include "towns/GameManifest.h"
#include "towns/TownCell.h"
#include "towns/TownItem.h"
#include "towns/TownListDataSource.h"
#include "towns/TownListMono.h"

namespace lobby_app {
namespace {

using NV::GameLobby::AppRunningEnvironment;
using NV::GameLobby::DownloadManager;
using NV::GameLobby::DownloadTask;
using NV::GameLobby::TownCell;
using NV::GameLobby::TownItem;
using NV::GameLobby::TownListDataSource;
using NV::GameLobby::TownListMono;

// Real seconds to wait in a state before giving up on it; the program's time limit also ends the run.
constexpr double kPatienceSeconds = 60;
// Game seconds: the welcome screen's longest wait for its play button, the loading bar's half-way mark,
// the time a scroll or an entrance animation is given to settle, the download's picture.
constexpr double kWelcomeSeconds = 6;
constexpr double kLoadingShotSeconds = 0.5;
constexpr double kSettleSeconds = 0.8;
constexpr double kDownloadShotSeconds = 1.0;
// Frames the town has run when its picture is taken.
constexpr int kTownShotFrames = 20;
constexpr double kDragRestSeconds = 0.8;
constexpr int kMaxSeekDrags = 24;
// Taps on the companion and its box before the road goes on without its recommendation, and game
// seconds after its flight by which the companion has given the list back.
constexpr int kMaxCompanionTaps = 12;
constexpr double kCompanionLandSeconds = 4;
// Game seconds into the list's move at which the flight's picture is taken.
constexpr double kCompanionFlightShotSeconds = 0.6;

template <typename T>
T* Find() {
  return engine::Engine::FindObjectOfType<T>();
}

// The smallest active button under `root` that a press reaches: on the welcome screen the play disc
// rather than the full-screen area behind it.
engine::GameObject* SmallestTappableButton(engine::GameObject* root) {
  engine::GameObject* best = nullptr;
  float bestArea = 0;
  for (engine::Button* button : root->GetComponentsInChildren<engine::Button>()) {
    engine::GameObject* object = button->gameObject();
    if (!engine::UiDriver::IsTappable(object)) continue;
    const engine::Rect r = engine::UiDriver::ScreenRectOf(object);
    const float area = r.width * r.height;
    if (best == nullptr || area < bestArea) {
      best = object;
      bestArea = area;
    }
  }
  return best;
}

bool IsInstalled(TownItem& item) {
  return !item.GameNeedUpdate() && item.GameIsComplete();
}

}  // namespace

void LobbyAutopilot::Begin(AutopilotOptions options, ProgressListener progress, StageListener stages) {
  if (state_ != State::kIdle) return;
  options_ = std::move(options);
  progress_ = std::move(progress);
  stages_ = std::move(stages);
  summary_.town = options_.town;
  manager_ = DownloadManager::Instance();
  if (manager_) manager_->AddObserver(this);
  EnterState(State::kWelcome);
}

void LobbyAutopilot::Abandon(const std::string& why) {
  Fail(why);
}

void LobbyAutopilot::OnDestroy() {
  if (manager_) manager_->RemoveObserver(this);
}

void LobbyAutopilot::EnterState(State state) {
  state_ = state;
  stateTime_ = engine::Time::time();
  stateRealTime_ = engine::Time::realtimeSinceStartupAsDouble();
}

double LobbyAutopilot::Elapsed() const {
  return engine::Time::time() - stateTime_;
}

void LobbyAutopilot::Update() {
  // Drawing a picture takes a while of real time, which the next frame's game time includes: the
  // current stage's clock starts again after it.
  if (clockRestart_) {
    clockRestart_ = false;
    stateTime_ = engine::Time::time();
  }
  // Touches queued by an earlier step go in first, one step a frame.
  if (driver_.busy()) {
    driver_.Tick();
    return;
  }
  if (state_ != State::kIdle && state_ != State::kDone &&
      engine::Time::realtimeSinceStartupAsDouble() - stateRealTime_ > kPatienceSeconds)
    return Fail("no progress on the road for " + std::to_string(static_cast<int>(kPatienceSeconds)) + " s");
  switch (state_) {
    case State::kWelcome:
      return StepWelcome();
    case State::kLoading:
      return StepLoading();
    case State::kLobby:
      return StepLobby();
    case State::kCompanion:
      return StepCompanion();
    case State::kSeek:
      return StepSeek();
    case State::kDownloading:
      return StepDownloading();
    case State::kPlay:
      return StepPlay();
    case State::kStarting:
      return StepStarting();
    case State::kInTown:
      return StepInTown();
    case State::kHome:
      return StepHome();
    case State::kIdle:
    case State::kDone:
      return;
  }
}

void LobbyAutopilot::StepWelcome() {
  auto* welcome = Find<NV::GameLobby::LauncherUI>();
  if (welcome == nullptr) {
    stateTime_ = engine::Time::time();  // the screen's time runs from its opening
    return;
  }
  // The play button shows when the welcome animation has ended (the full-screen area is there at once),
  // then plays its own entrance.
  engine::GameObject* play = SmallestTappableButton(welcome->gameObject());
  const bool playShown =
      play != nullptr && engine::UiDriver::ScreenRectOf(play).width < engine::Screen::width() / 2;
  if (playShown && playShownAt_ < 0) playShownAt_ = engine::Time::timeAsDouble();
  if (playShown ? engine::Time::timeAsDouble() - playShownAt_ < kSettleSeconds : Elapsed() < kWelcomeSeconds)
    return;
  Stage("welcome", "the welcome screen is up");
  Shot("welcome");
  const engine::Vector2 at =
      play ? engine::UiDriver::CentreOf(play)
           : engine::Vector2{engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f};
  driver_.Tap(at);
  EnterState(State::kLoading);
}

void LobbyAutopilot::StepLoading() {
  if (Find<NV::GameLobby::LoadingUI>() == nullptr) {
    // The lobby may already be up when the loading screen was quick; until the loading screen is up its
    // time does not run.
    if (Find<NV::GameLobby::LobbyUI>() != nullptr) EnterState(State::kLobby);
    stateTime_ = engine::Time::time();
    return;
  }
  // Half-way along the bar (it fills in one second of game time).
  if (Elapsed() < kLoadingShotSeconds) return;
  Stage("loading", "the loading screen is up");
  Shot("loading");
  EnterState(State::kLobby);
}

TownListMono* LobbyAutopilot::List() const {
  auto* screen = Find<NV::GameLobby::LobbyUI>();
  if (screen == nullptr) return nullptr;
  for (TownListMono* list : screen->gameObject()->GetComponentsInChildren<TownListMono>())
    if (list->IsStarted()) return list;
  return nullptr;
}

void LobbyAutopilot::StepLobby() {
  TownListMono* list = List();
  if (list == nullptr || Elapsed() < kSettleSeconds) return;
  if (!ChooseTown()) return;
  lobbyScreenId_ = Find<NV::GameLobby::LobbyUI>()->GetInstanceID();
  Stage("lobby", std::to_string(TownListDataSource::Instance().TownItems().size()) + " towns; visiting " +
                     summary_.town + (installed_ ? " (installed)" : " (to download)"));
  Shot("lobby");
  // Without a town asked for, the child first plays with the companion and follows its recommendation;
  // a town asked for is visited directly (the companion greets on its own meanwhile).
  EnterState(options_.town.empty() ? State::kCompanion : State::kSeek);
}

void LobbyAutopilot::StepCompanion() {
  using NV::GameLobby::NukoCompanion;
  using CompanionState = NukoCompanion::State;
  auto* screen = Find<NV::GameLobby::LobbyUI>();
  NukoCompanion* nuko = screen ? screen->gameObject()->GetComponentInChildren<NukoCompanion>() : nullptr;
  if (nuko == nullptr) {
    Stage("companion", "the lobby shows no companion");
    return EnterState(State::kSeek);
  }
  if (nuko->Flying()) {
    // Part of the way along, while the list moves under it (or as it lands, for a short way).
    TownListMono* list = List();
    const bool moving = list != nullptr && list->IsMoving();
    if (moving && companionMoveSince_ < 0) companionMoveSince_ = engine::Time::timeAsDouble();
    const bool along =
        moving && engine::Time::timeAsDouble() - companionMoveSince_ > kCompanionFlightShotSeconds;
    const bool landing = !moving && companionMoveSince_ >= 0;
    if (!companionFlew_ && (along || landing)) {
      companionFlew_ = true;
      Stage("companion", "flying along the town list");
      Shot("companion_flying");
    }
    return;
  }
  if (companionFlew_) {
    // The list scrolls again once the companion has said its line after the flight (and, for a town
    // with a video, points at its button: the road's next drag answers that).
    const bool done = nuko->state() == CompanionState::Waiting || nuko->state() == CompanionState::InHome;
    if (!done && Elapsed() < kCompanionLandSeconds) return;
    // The road follows the companion to the town it has just shown.
    if (companionTown_) {
      item_ = companionTown_;
      summary_.town = item_->game_code;
      installed_ = IsInstalled(*item_);
    }
    Stage("companion", "landed at " + (companionTown_ ? companionTown_->game_code : std::string("-")));
    return EnterState(State::kSeek);
  }
  if (companionTown_ && !nuko->flagIsBubbleShowing) {
    // The bubble was tapped but no flight began.
    if (Elapsed() < kCompanionLandSeconds) return;
    Stage("companion", "did not fly to " + companionTown_->game_code);
    return EnterState(State::kSeek);
  }
  const CompanionState state = nuko->state();
  if (!companionGreetShot_) {
    skeleton::SkeletonGraphic* graphic = nuko->nuko.get();
    auto entry = graphic && graphic->animationState() ? graphic->animationState()->GetCurrent(0) : nullptr;
    const bool greeting = entry && entry->animation().name.find("wellcome_") != std::string::npos;
    // A companion that does not greet in this process (a visit back) is seen in its box instead.
    if (greeting && entry->trackTime() > kSettleSeconds) {
      companionGreetShot_ = true;
      Stage("companion", "out of its box, greeting");
      Shot("companion_greeting");
    } else if (state == CompanionState::InHome && Elapsed() > kSettleSeconds) {
      companionGreetShot_ = true;
      Stage("companion", "in its box");
    }
    return;
  }
  if (nuko->flagIsBubbleShowing) {
    if (!companionBubbleShot_) {
      if (Elapsed() < kSettleSeconds) return;
      companionBubbleShot_ = true;
      Stage("companion",
            "recommends " + std::to_string(nuko->commonParams.size()) + " town(s) in its bubble");
      Shot("companion_bubble");
    }
    // A tap on a town not yet downloaded sends the companion there; an installed one would start it.
    engine::Button* bubbles[] = {nuko->btnBubble1.get(), nuko->btnBubble2.get()};
    for (std::size_t i = 0; i < nuko->commonParams.size() && i < 2; ++i) {
      const std::shared_ptr<TownItem>& town = nuko->commonParams[i];
      if (town && bubbles[i] && !IsInstalled(*town)) {
        companionTown_ = town;
        driver_.Tap(engine::UiDriver::CentreOf(bubbles[i]->gameObject()));
        return EnterState(State::kCompanion);
      }
    }
    Stage("companion", "every recommended town is installed; no flight");
    return EnterState(State::kSeek);
  }
  // Ask for a recommendation as a child would: the box at home, the companion when it is out.
  if (Elapsed() < kSettleSeconds) return;
  engine::Button* target = state == CompanionState::InHome    ? nuko->btnBox.get()
                           : state == CompanionState::Waiting ? nuko->btnNuko.get()
                                                              : nullptr;
  if (target == nullptr) return;
  if (++companionTaps_ > kMaxCompanionTaps) {
    Stage("companion", "no recommendation after " + std::to_string(kMaxCompanionTaps) + " taps");
    return EnterState(State::kSeek);
  }
  driver_.Tap(engine::UiDriver::CentreOf(target->gameObject()));
  EnterState(State::kCompanion);
}

bool LobbyAutopilot::ChooseTown() {
  const auto& items = TownListDataSource::Instance().TownItems();
  if (items.empty()) {
    Fail("the lobby shows no towns");
    return false;
  }
  if (!options_.town.empty()) {
    for (const auto& item : items)
      if (item->game_code == options_.town && item->item_type == TownItem::kTown) item_ = item;
    if (!item_) {
      Fail("the catalogue has no town \"" + options_.town + "\"");
      return false;
    }
  } else {
    for (const auto& item : items)
      if (!item_ && item->item_type == TownItem::kTown && !IsInstalled(*item)) item_ = item;
    for (const auto& item : items)
      if (!item_ && item->item_type == TownItem::kTown) item_ = item;
    if (!item_) {
      Fail("the lobby shows no game town");
      return false;
    }
  }
  summary_.town = item_->game_code;
  installed_ = IsInstalled(*item_);
  return true;
}

engine::GameObject* LobbyAutopilot::TownButton() const {
  TownListMono* list = List();
  TownCell* cell = list && item_ ? list->CellForGameId(item_->game_code) : nullptr;
  engine::GameObject* content = cell ? cell->Content() : nullptr;
  if (content == nullptr) return nullptr;
  engine::Transform* button = content->transform()->Find("btn_town");
  return button ? button->gameObject() : nullptr;
}

void LobbyAutopilot::StepSeek() {
  if (Elapsed() < kSettleSeconds) return;
  TownListMono* list = List();
  TownCell* cell = list ? list->CellForGameId(item_->game_code) : nullptr;
  engine::GameObject* button = TownButton();
  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  // How far the town's page is from the middle of the screen; a page not loaded yet is ahead, in the
  // direction of its index.
  float offset = 0;
  if (cell != nullptr && cell->PageObject() != nullptr) {
    offset = engine::UiDriver::CentreOf(cell->PageObject()).x - width / 2;
  } else if (list != nullptr) {
    offset = (item_->index > list->CurIndex() ? 1.0f : -1.0f) * width;
  }
  if (button != nullptr && engine::UiDriver::IsTappable(button) && std::abs(offset) < width / 4) {
    if (installed_) {
      Stage("play", summary_.town + " is installed");
      EnterState(State::kPlay);
      return;
    }
    TapTown();
    EnterState(State::kDownloading);
    return;
  }
  if (++seekDrags_ > kMaxSeekDrags) return Fail("the town's page could not be brought on screen");
  // Drag the landscape by up to half a screen along the middle of the screen, resting before the lift
  // so that the list stops where the finger put it.
  const float shift = std::clamp(offset, -width * 0.5f, width * 0.5f);
  const engine::Vector2 from{width / 2 + shift / 2, height * 0.55f};
  driver_.Drag(from, {from.x - shift, from.y}, 12, 0, kDragRestSeconds);
  EnterState(State::kSeek);
}

void LobbyAutopilot::TapTown() {
  if (engine::GameObject* button = TownButton()) driver_.Tap(engine::UiDriver::CentreOf(button));
}

void LobbyAutopilot::StepDownloading() {
  TownListMono* list = List();
  TownCell* cell = list ? list->CellForGameId(item_->game_code) : nullptr;
  if (cell == nullptr) return;
  if (cell->BtnState() == TownCell::ButtonState::Play) {
    Stage("play", summary_.town + " is installed");
    EnterState(State::kPlay);
    return;
  }
  // The picture of the progress once the cell has shown it for a while: its figures follow the
  // download smoothly, about a second behind.
  if (cell->BtnState() != TownCell::ButtonState::Downloading) return;
  if (downloadingSince_ < 0) downloadingSince_ = engine::Time::time();
  if (!downloadShot_ && progressSeen_ && engine::Time::time() - downloadingSince_ >= kDownloadShotSeconds) {
    downloadShot_ = true;
    Stage("downloading",
          summary_.town + " " + std::to_string(static_cast<int>(item_->DownloadProgress * 100)) + "%");
    Shot("downloading");
  }
}

void LobbyAutopilot::StepPlay() {
  // The play disc's entrance plays first.
  if (Elapsed() < kSettleSeconds) return;
  if (!downloadShot_ && !installed_) Shot("downloading");  // the download was over before its picture
  Shot("play");
  CountStartingFiles();
  TapTown();
  EnterState(State::kStarting);
}

void LobbyAutopilot::StepStarting() {
  if (NV::GameLobby::GameLobby::Instance().CurGameCode() != item_->game_code) return;
  enteredFrame_ = engine::Time::frameCount();
  Stage("town", summary_.town + " runs (version " + std::to_string(summary_.version) + ")");
  EnterState(State::kInTown);
}

void LobbyAutopilot::StepInTown() {
  // Counted in frames: a town may stop its game clock, and a short one is gone in a second.
  if (!townShot_ && engine::Time::frameCount() - enteredFrame_ >= kTownShotFrames) {
    townShot_ = true;
    Shot("town");
  }
  auto* screen = Find<NV::GameLobby::LobbyUI>();
  if (screen == nullptr || screen->GetInstanceID() == lobbyScreenId_ ||
      !NV::GameLobby::GameLobby::Instance().CurGameCode().empty())
    return;
  summary_.gohome = true;
  summary_.framesInTown = engine::Time::frameCount() - enteredFrame_;
  if (!townShot_) Shot("town");  // the town was quicker than its picture
  Stage("home", std::to_string(summary_.framesInTown) + " frames in the town");
  EnterState(State::kHome);
}

void LobbyAutopilot::StepHome() {
  TownListMono* list = List();
  if (list == nullptr || Elapsed() < kSettleSeconds) return;
  summary_.cleared = NV::Plugin::IL::ILGlobal::AssemblyStream() == nullptr &&
                     NV::Game::Core::Res::abCache.empty() && NV::Game::Core::Res::reshash.empty();
  summary_.centred = list->CurIndex() == item_->index;
  Shot("home");
  Stage("cleared", summary_.cleared ? "yes" : "no");
  if (!summary_.cleared)
    summary_.failure = "the town's runtime was not cleared";
  else if (!summary_.centred)
    summary_.failure = "the lobby is not centred on the town";
  EnterState(State::kDone);
}

void LobbyAutopilot::CountStartingFiles() {
  const auto manifest = NV::GameLobby::ClientAssetsManager::Instance().GameCache->CanEnterGame(*item_);
  if (!manifest) return;
  summary_.version = manifest->version;
  if (!manifest->manifest.reslist) return;
  for (const auto& row : *manifest->manifest.reslist) {
    ++summary_.headFiles;
    const auto downloaded = AppRunningEnvironment::GetThirdGameResCachePath(item_->game_code, row.name);
    const auto packaged = AppRunningEnvironment::GetThirdGameResBundlePath(item_->game_code, row.name);
    if (downloaded && NV::GameLobby::FileManager::FileExists(*downloaded))
      ++summary_.downloadedFiles;
    else if (packaged && NV::GameLobby::FileManager::FileExists(*packaged))
      ++summary_.packagedFiles;
  }
}

void LobbyAutopilot::Shot(const std::string& name) {
  ++shotIndex_;
  clockRestart_ = true;
  if (options_.screenshotFolder.empty()) return;
  const std::string prefix = (shotIndex_ < 10 ? "0" : "") + std::to_string(shotIndex_) + "-";
  const std::string path =
      (std::filesystem::path(options_.screenshotFolder) / (prefix + name + ".png")).string();
  if (SavePicture(path)) summary_.screenshots.push_back(path);
}

void LobbyAutopilot::Stage(std::string_view stage, const std::string& detail) {
  if (stages_) stages_(stage, detail);
}

void LobbyAutopilot::Fail(const std::string& why) {
  if (state_ == State::kDone) return;
  summary_.failure = why;
  engine::Debug::LogError("autopilot: " + why);
  EnterState(State::kDone);
}

bool LobbyAutopilot::IsOurs(const DownloadTask& task) const {
  return item_ && task.TaskName() == item_->game_code;
}

void LobbyAutopilot::DownloadTaskDidSuccess(DownloadTask& task) {
  if (!IsOurs(task)) return;
  summary_.bytes = task.DownloadedBytes();
  if (task.Tag == DownloadManager::TaskTagZip)
    summary_.delivery = "zip";
  else if (task.Tag == DownloadManager::TaskTagPatch)
    summary_.delivery = "patch";
  else
    summary_.delivery = task.DownloadInfos().empty() ? "none" : "files";
}

void LobbyAutopilot::DownloadTaskDidFailed(DownloadTask& task) {
  if (!IsOurs(task)) return;
  Fail("the town's package failed: " + task.ErrorMessage());
}

void LobbyAutopilot::DownloadTaskDidUpdateProgress(DownloadTask& task) {
  if (!IsOurs(task)) return;
  progressSeen_ = true;
  if (progress_) progress_(task.DownloadedBytes(), task.TotalBytes(), task.DownloadProgress());
}

void LobbyAutopilot::DownloadTaskPostProcessingDidSuccess(DownloadTask& /*task*/) {}

void LobbyAutopilot::DownloadGameHeadDidComplete(bool success, const std::string& gameCode,
                                                 const std::string&, const std::string&) {
  if (!item_ || gameCode != item_->game_code || success) return;
  Fail("the town's head did not arrive");
}

}  // namespace lobby_app
