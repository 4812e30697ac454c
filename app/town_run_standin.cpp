/*
 * Carries one town visit from catalogue to cleared runtime as a state machine. Update acts only
 * while the run waits for the served town list; from then on download reports, the load callback,
 * the HOME message and a next-frame call move it forward. The download, load and HOME handlers
 * test the state first, so a report that comes late or out of turn is dropped. Tap is the hub of
 * the delivery: it either enters the town or starts a download whose end calls Tap again. Results
 * gather in summary_, and every failure after the start of the run ends in kDone with a reason.
 */
#include "app/town_run_standin.h"

#include <optional>
#include <utility>

#include "core/Msg.h"
#include "core/MsgType.h"
#include "core/NVLog.h"
#include "core/Res.h"
#include "core/ResLoader.h"
#include "lobby/AppRunningEnvironment.h"
#include "lobby/CoroutineAgent.h"
#include "lobby/PlatformUtils.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "script/ILGlobal.h"
#include "towns/ClientAssetsManager.h"
#include "towns/DownloadTask.h"
#include "towns/FileManager.h"
#include "towns/GameCache.h"
#include "towns/GameLoader.h"
#include "towns/GameManifest.h"
#include "towns/TownItem.h"
#include "towns/TownListDataSource.h"

namespace lobby_app {
namespace {

using NV::Game::Core::Msg;
using NV::Game::Core::MsgType;
using NV::Game::Core::NVLog;
using NV::Game::Core::ResLoader;
using NV::GameLobby::AppRunningEnvironment;
using NV::GameLobby::ClientAssetsManager;
using NV::GameLobby::DownloadManager;
using NV::GameLobby::DownloadTask;
using NV::GameLobby::FileManager;
using NV::GameLobby::TownListDataSource;

// Real time, so the wait for the list does not depend on the game's time scale.
double Now() {
  return engine::Time::realtimeSinceStartupAsDouble();
}

}  // namespace

// Works once per object: a second call finds the state moved on and changes nothing, listeners
// included.
void TownRunStandIn::Begin(TownRunOptions options, ProgressListener progress, StageListener stages) {
  if (state_ != State::kIdle) return;
  options_ = std::move(options);
  progress_ = std::move(progress);
  stages_ = std::move(stages);
  summary_.town = options_.town;
  sceneSource_ = engine::SceneManager::AddSceneSource(
      [](const std::string& name) -> std::optional<engine::SceneBuilder> {
        // Answers for the lobby scene alone, with a builder that adds nothing and reports success;
        // OnGoHome needs this name to be loadable when it leaves the town's scene.
        if (name != kLobbyScene) return std::nullopt;
        return [](const std::string&) { return true; };
      });
  manager_ = DownloadManager::Instance();
  manager_->AddObserver(this);

  ClientAssetsManager& catalogue = ClientAssetsManager::Instance();
  catalogue.LoadTownItemList();
  Stage("catalogue", std::to_string(TownListDataSource::Instance().OriItems().size()) + " towns");
  catalogue.SetShouldUpdateDataSource(true);
  // The catalogue is a singleton that can outlive this component, hence the Ref tested before use.
  // The callback only raises a flag; Update does the work, so it does not matter if the list
  // arrives before the state is set below.
  catalogue.OnGameListUpdate = [self = engine::Ref<TownRunStandIn>(this)] {
    if (self) self->listArrived_ = true;
  };
  catalogue.DownloadGameLobbyResIfNeeded();
  listDeadline_ = Now() + options_.list_wait_seconds;
  state_ = State::kWaitingForList;
}

// Does not cancel a download or load in progress; their later reports are dropped by the state
// checks.
void TownRunStandIn::Abandon(const std::string& why) {
  Fail(why);
}

void TownRunStandIn::Update() {
  if (state_ != State::kWaitingForList) return;
  if (!listArrived_ && Now() < listDeadline_) return;
  Stage("list", listArrived_ ? "served list applied" : "no served list: the catalogue as loaded");
  // A list that comes later is for the next start, as in the lobby.
  ClientAssetsManager::Instance().SetShouldUpdateDataSource(false);
  ClientAssetsManager::Instance().OnGameListUpdate = nullptr;
  // Looked up only after the wait, so the item comes from the catalogue as it stands with the
  // served list applied.
  item_ = TownListDataSource::Instance().ItemForGameID(options_.town);
  if (!item_) return Fail("the catalogue has no town \"" + options_.town + "\"");
  // Set before Tap, which may enter the town at once and set kStarting; the other order would
  // overwrite that.
  state_ = State::kDelivering;
  Tap();
}

void TownRunStandIn::OnDestroy() {
  // Only what this run added; the services themselves may already be gone.
  if (manager_) manager_->RemoveObserver(this);
  // The handler captures a bare this, so it must be unsubscribed before the object goes. After
  // ClearTown home_ is empty and there is nothing to remove.
  if (home_) Msg::getInstance().RemoveMsgListener(MsgType::HOME, home_);
  if (sceneSource_ != 0) engine::SceneManager::RemoveSceneSource(sceneSource_);
}

// Runs at most one delivery. With nothing installed, tap 1 asks for the head; the end of the
// delivery makes tap 2, which enters if the files are complete and otherwise fails instead of
// downloading again in a loop.
void TownRunStandIn::Tap() {
  ++taps_;
  NV::GameLobby::TownItem& item = *item_;
  if (item.IsGameHeadRequesting() || item.IsGameDownloading() || item.IsGameDownloadPostProcessing()) return;
  if (!item.GameNeedUpdate() && item.GameIsComplete()) return EnterGame();
  // A second tap after the delivery ended means the installed files are still not complete.
  if (taps_ > 1) return Fail("the town is not complete after its delivery");
  ClientAssetsManager::Instance().ResetToastUISource("Lobby");
  Stage("head", item.game_resource_url);
  manager_->DownloadGameHead(item.game_code, item.game_resource_url, item.game_json_md5);
}

void TownRunStandIn::DownloadGameHeadDidComplete(bool success, const std::string& gameCode,
                                                 const std::string&, const std::string&) {
  if (state_ != State::kDelivering || !item_ || gameCode != item_->game_code) return;
  // The lobby screen shows its connection toast here.
  if (!success) return Fail("the town's head did not arrive");
  item_->ResetManifest();
  Stage("package", "head " + item_->game_json_md5);
  manager_->DownloadGameV3(*item_);
}

void TownRunStandIn::DownloadTaskDidSuccess(DownloadTask& task) {
  if (state_ != State::kDelivering || !IsOurs(task)) return;
  summary_.bytes = task.DownloadedBytes();
  // Recorded before the post-processing check, because DownloadTaskPostProcessingDidSuccess
  // reports the same text later. A task without a zip or patch tag and with no download entries
  // counts as "none".
  if (task.Tag == DownloadManager::TaskTagZip)
    summary_.delivery = "zip";
  else if (task.Tag == DownloadManager::TaskTagPatch)
    summary_.delivery = "patch";
  else
    summary_.delivery = task.DownloadInfos().empty() ? "none" : "files";
  // Archives are installed by the post-processing that follows; single files are in place already.
  if (!manager_->IsGamePostProcessing(task.TaskName())) {
    Stage("installed", summary_.delivery);
    Tap();
  }
}

void TownRunStandIn::DownloadTaskDidFailed(DownloadTask& task) {
  if (state_ != State::kDelivering || !IsOurs(task)) return;
  Fail("the town's package failed: " + task.ErrorMessage());
}

void TownRunStandIn::DownloadTaskDidUpdateProgress(DownloadTask& task) {
  if (state_ != State::kDelivering || !IsOurs(task)) return;
  item_->TotalBytes = task.TotalBytes();
  item_->DownloadedBytes = task.DownloadedBytes();
  item_->DownloadProgress = task.DownloadProgress();
  if (progress_) progress_(task.DownloadedBytes(), task.TotalBytes(), task.DownloadProgress());
}

void TownRunStandIn::DownloadTaskPostProcessingDidSuccess(DownloadTask& task) {
  if (state_ != State::kDelivering || !IsOurs(task)) return;
  Stage("installed", summary_.delivery);
  Tap();
}

// The manager's tasks carry the game code as their name; this keeps other towns' tasks out of the
// summary.
bool TownRunStandIn::IsOurs(const DownloadTask& task) const {
  return item_ && task.TaskName() == item_->game_code;
}

void TownRunStandIn::EnterGame() {
  // Set before LoadGame so that OnLoaded accepts the result even if it is delivered during the
  // call.
  state_ = State::kStarting;
  NV::GameLobby::TownItem& item = *item_;
  CountStartingFiles();
  ResLoader::Init(AppRunningEnvironment::GetThirdGameResCachePath(item.game_code).value_or(""),
                  AppRunningEnvironment::GetThirdGameResBundlePath(item.game_code).value_or(""), true,
                  item.game_resource_url, item.game_code,
                  NV::GameLobby::PlatformUtils::Instance().CurRuntimePlatform());
  // The shell subscribes to "gohome" one frame after each lobby entry; the stand-in enters from its first
  // lobby, so it subscribes here, before the town's scripts can send it.
  if (!home_) {
    home_ = NV::Game::Core::MsgHandler::Make([this](const std::string&) { OnGoHome(); });
    Msg::getInstance().AddMsgListener(MsgType::HOME, home_);
  }
  engine::Ref<TownRunStandIn> self(this);
  NV::GameLobby::GameLoader::Instance().LoadGame(*ClientAssetsManager::Instance().GameCache, item_,
                                                 [self](bool loaded) {
                                                   if (self) self->OnLoaded(loaded);
                                                 });
}

// Counts each manifest row once, with the downloaded copy taking precedence over the packaged one.
// Of 10 rows with 7 in the cache folder and 2 more only in the package, it records 7 downloaded
// and 2 packaged out of 10; the missing row shows only in the total. Without a manifest the
// summary stays as it was.
void TownRunStandIn::CountStartingFiles() {
  const auto manifest = ClientAssetsManager::Instance().GameCache->CanEnterGame(*item_);
  if (!manifest) return;
  summary_.version = manifest->version;
  if (!manifest->manifest.reslist) return;
  for (const auto& row : *manifest->manifest.reslist) {
    ++summary_.headFiles;
    const auto downloaded = AppRunningEnvironment::GetThirdGameResCachePath(item_->game_code, row.name);
    const auto packaged = AppRunningEnvironment::GetThirdGameResBundlePath(item_->game_code, row.name);
    if (downloaded && FileManager::FileExists(*downloaded))
      ++summary_.downloadedFiles;
    else if (packaged && FileManager::FileExists(*packaged))
      ++summary_.packagedFiles;
  }
}

void TownRunStandIn::OnLoaded(bool loaded) {
  if (state_ != State::kStarting) return;
  if (!loaded) {
    NVLog::Print("LoadGame Error!");
    return Fail("LoadGame Error!");
  }
  NVLog::Print("LoadGame Success!");
  enteredFrame_ = engine::Time::frameCount();
  state_ = State::kInTown;
  Stage("started", "version " + std::to_string(summary_.version));
}

void TownRunStandIn::OnGoHome() {
  if (state_ != State::kInTown) return;
  summary_.gohome = true;
  // Entered at frame 120 and sent home at frame 420 gives 300 frames.
  summary_.framesInTown = engine::Time::frameCount() - enteredFrame_;
  state_ = State::kReturning;
  Stage("home", std::to_string(summary_.framesInTown) + " frames");
  // A town may have stopped the game clock; the lobby runs at normal speed.
  engine::Time::set_timeScale(1.0f);
  engine::SceneManager::LoadScene(kLobbyScene);
  engine::Ref<TownRunStandIn> self(this);
  // Clearing waits a frame so that this handler, and the message dispatch that called it, have
  // returned before the subscriptions and the script runtime are torn down.
  NV::GameLobby::CoroutineAgent::Instance()->AddScheduleToNextFrame([self] {
    if (self) self->ClearTown();
  });
}

void TownRunStandIn::ClearTown() {
  NVLog::Print("Clear Game Res!!!");
  ResLoader::Clear();
  // The subscription went with every other non-permanent message name.
  home_ = {};
  // Checks the outcome instead of trusting the call: no HOME listener, no script assembly, and
  // both resource tables empty. If one remains, the run still ends, but with a failure text that
  // makes the exit code 1.
  summary_.cleared = !Msg::getInstance().ContainsMsg(MsgType::HOME) &&
                     NV::Plugin::IL::ILGlobal::AssemblyStream() == nullptr &&
                     NV::Game::Core::Res::abCache.empty() && NV::Game::Core::Res::reshash.empty();
  Stage("cleared", summary_.cleared ? "yes" : "no");
  if (!summary_.cleared) summary_.failure = "the town's runtime was not cleared";
  state_ = State::kDone;
}

// The first outcome stands: once the run is done, a later failure neither replaces the reason nor
// spoils a success.
void TownRunStandIn::Fail(const std::string& why) {
  if (state_ == State::kDone) return;
  summary_.failure = why;
  engine::Debug::LogError("town run: " + why);
  state_ = State::kDone;
}

void TownRunStandIn::Stage(std::string_view stage, const std::string& detail) {
  if (stages_) stages_(stage, detail);
}

}  // namespace lobby_app
