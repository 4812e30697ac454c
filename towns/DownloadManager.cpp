#include "towns/DownloadManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "bridge/AppNativeCommunicatorExtension.h"
#include "bridge/NativeCommunicater.h"
#include "core/NVLog.h"
#include "lobby/AppRunningEnvironment.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "towns/FileManager.h"
#include "towns/GameCache.h"
#include "towns/GameInstaller.h"
#include "towns/GameManifest.h"
#include "towns/TownItem.h"
#include "towns/TownListDataSource.h"
#include "towns/detail/download_errors.h"
#include "towns/detail/download_plan.h"
#include "towns/detail/install_record.h"
#include "towns/detail/town_folders.h"
#include "towns/detail/town_unpack.h"

namespace NV::GameLobby {
namespace {

using NV::Game::Core::NVLog;
using ESTATUS = DownloadStatus::ESTATUS;

constexpr const char* kObjectName = "DownloadManager";
constexpr const char* kLobbyListTask = "LobbyList";
// Keeps a town's head task apart from its package task: for "abc" they are named "abc.config" and
// "abc". IsGameRequesting relies on the same suffix.
constexpr const char* kHeadTaskSuffix = ".config";

// Planning a package and listing missing files both take their input from here, so they judge a
// town by the same values.
detail::DownloadPlanInput PlanInput(TownItem& item) {
  return {.code = item.game_code,
          .base = item.game_resource_url,
          .gameJsonMd5 = item.game_json_md5,
          .remote = item.Manifest(),
          .local = item.LocalManifest()};
}

// A package that failed took the town no further, so the head downloaded for it is forgotten: otherwise
// the town would count as up to date on files it never got (a presence check passes over older files of
// the same names), and the update would never be offered again. The next tap fetches the head anew and
// plans again; a start meanwhile uses the installed head. An empty digest names the installed head's own
// file, which stays.
void ForgetHeadOfFailedPackage(const DownloadTask& task) {
  const std::string md5 = task.UserInfo.value_or("");
  if (md5.empty()) return;
  if (const std::optional<std::string> head =
          AppRunningEnvironment::GetThirdGameConfigCachePath(task.TaskName(), md5))
    FileManager::DeleteFileOrDirectory(*head);
  // The item is looked up by name because the task does not hold it, and the list may no longer
  // contain it.
  if (std::shared_ptr<TownItem> item = TownListDataSource::Instance().ItemForGameID(task.TaskName()))
    item->ResetManifest();
}

// The pending folder of a package about to be fetched starts empty but for the digest of the head the
// package belongs to: whatever the installer later finds there was fetched for that head, so a kill at
// any point never installs an older archive under a newer head. False (logged) when the folder can't be
// prepared.
bool PreparePendingFolder(const std::string& folder, const std::string& resfile,
                          const std::string& headDigest) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Installed files a killed install left aside in here go back before the folder is emptied.
  std::string unrestored;
  detail::RestoreFilesSetAside(folder, resfile, unrestored);
  fs::remove_all(folder, ec);
  if (!ec) fs::create_directories(folder, ec);
  if (ec) {
    NVLog::Error("DownloadManager: can't prepare " + folder + ": " + ec.message());
    return false;
  }
  std::ofstream out(fs::path(folder) / detail::kPendingHeadName, std::ios::binary | std::ios::trunc);
  out << headDigest;
  out.close();
  if (!out) {
    NVLog::Error("DownloadManager: can't write into " + folder);
    return false;
  }
  return true;
}

// Files fetched one by one (or none: every file of the head was there) are the install of the head
// itself; it is recorded so, since no archive will record it.
void CommitLooseInstall(TownItem& item) {
  const std::shared_ptr<const GameManifest> head = item.Manifest();
  if (!head || !head->IsForTown(item.game_code)) return;
  std::string why;
  if (!detail::CommitLooseFiles(item.game_code, head->digest, head->ResourceNames(), why))
    NVLog::Error("DownloadManager: the install of " + item.game_code + " is not recorded: " + why);
}

}  // namespace

engine::Ref<DownloadManager> DownloadManager::m_Instance;

DownloadManager* DownloadManager::Instance() {
  // The reference reads null once the component is destroyed, and the code below then looks for
  // the named object before creating one, so an existing manager is reused and a second queue is
  // not started.
  if (DownloadManager* manager = m_Instance.get()) return manager;
  engine::GameObject* go = engine::GameObject::Find(kObjectName);
  if (!go) go = engine::GameObject::Create(kObjectName);
  // The object has to outlive scene changes, because the queue and the running coroutines live on
  // it.
  engine::Object::DontDestroyOnLoad(go);
  DownloadManager* manager = go->GetComponent<DownloadManager>();
  if (!manager) manager = go->AddComponent<DownloadManager>();
  m_Instance = manager;
  return manager;
}

void DownloadManager::Init() {
  // The receiver is whichever manager is current when the report is pumped.
  NV::Third::Native::NativeCommunicater::report_download_task_delegate_call_back =
      [](const std::string& url, std::int32_t status, std::int32_t cbyte, std::int32_t tbytes,
         std::int32_t ecode, const std::string& errmsg) {
        DownloadManager::Instance()->ReceiveReportDownloadTaskReport(url, status, cbyte, tbytes, ecode,
                                                                     errmsg);
      };
}

void DownloadManager::SetGameCache(std::shared_ptr<GameCache> cache) {
  // Only a weak reference is kept, so the caller must hold the cache for as long as installs may
  // finish; the users below lock it and log an error when it is gone.
  _gameCache = cache;
}

void DownloadManager::AddObserver(Observer* observer) {
  if (!observer) return;
  const bool present = std::any_of(_observers.begin(), _observers.end(),
                                   [&](const ObserverEntry& entry) { return entry.observer == observer; });
  if (present) return;
  ObserverEntry entry{.observer = observer};
  // An observer that is also an engine object can be recognised as destroyed later. The flag is
  // needed because a null object alone would not tell a destroyed one from a plain observer; a
  // plain observer must be removed before it dies.
  if (auto* object = dynamic_cast<engine::Object*>(observer)) {
    entry.object = object;
    entry.isObject = true;
  }
  _observers.push_back(std::move(entry));
}

void DownloadManager::RemoveObserver(Observer* observer) {
  std::erase_if(_observers, [&](const ObserverEntry& entry) { return entry.observer == observer; });
}

void DownloadManager::NotifyObservers(const std::function<void(Observer&)>& report) {
  // An observer may add or remove observers (itself included) while it is told.
  const std::vector<ObserverEntry> snapshot = _observers;
  for (const ObserverEntry& entry : snapshot) {
    // The live list is consulted for each entry of the copy. If A removes B while being told, B is
    // skipped; if A adds C, C hears from the next report on.
    const bool registered = std::any_of(_observers.begin(), _observers.end(),
                                        [&](const ObserverEntry& e) { return e.observer == entry.observer; });
    if (!registered || (entry.isObject && !entry.object)) continue;
    report(*entry.observer);
  }
}

void DownloadManager::Enqueue(std::shared_ptr<DownloadTask> task) {
  m_DownloadTaskList.push_back(std::move(task));
}

void DownloadManager::DownloadGameRes(std::vector<DownloadInfo> infoList) {
  // No end actions are set and no early tick is requested, so this task waits for the regular tick
  // and leaves the queue without telling observers.
  Enqueue(std::make_shared<DownloadTask>(std::move(infoList), kLobbyListTask));
}

void DownloadManager::DownloadGameHead(const std::string& gameName, const std::string& gameHost,
                                       const std::string& gameMd5, std::function<void()> completion) {
  const std::optional<std::string> dest =
      AppRunningEnvironment::GetThirdGameConfigCachePath(gameName, gameMd5);
  if (!dest) {
    // The builder has logged the refused part; the screen hears of it as of any failed head.
    NotifyObservers([&](Observer& o) { o.DownloadGameHeadDidComplete(false, gameName, gameHost, gameMd5); });
    return;
  }
  detail::ClearWrongKinds(gameName, "sublist", *dest);
  const std::string url = AppRunningEnvironment::GetThirdGameConfigHost(gameHost, gameName);
  const bool android = engine::Application::platform() == engine::RuntimePlatform::Android;
  NVLog::Print("vtdebug DownloadGameHead " + url + ", " + *dest);
  auto task = std::make_shared<DownloadTask>(DownloadInfo(url, gameMd5, *dest, 1, android),
                                             gameName + kHeadTaskSuffix);
  task->TaskSuccess = [this, gameName, gameHost, gameMd5, completion = std::move(completion)](DownloadTask&) {
    // The package follows its head here, not in a screen: a screen closed between the two would lose the
    // child's tap. It is queued before the observers hear of the head, so that a cell they redraw shows
    // the town as requested; an outcome known at once is told after the head, in the order of events.
    std::function<void()> packageReport;
    if (std::shared_ptr<TownItem> item = TownListDataSource::Instance().ItemForGameID(gameName)) {
      item->ResetManifest();
      packageReport = QueuePackage(*item);
    } else {
      NVLog::Warning("DownloadManager: no town " + gameName + " for the head that arrived");
    }
    // A listener that still asks for the package while it hears of the head is answered by this one.
    _headBeingTold = gameName;
    NotifyObservers([&](Observer& o) { o.DownloadGameHeadDidComplete(true, gameName, gameHost, gameMd5); });
    _headBeingTold.reset();
    if (packageReport) packageReport();
    if (completion) completion();
  };
  task->TaskFailed = [this, gameName, gameHost, gameMd5](DownloadTask&) {
    NotifyObservers([&](Observer& o) { o.DownloadGameHeadDidComplete(false, gameName, gameHost, gameMd5); });
  };
  Enqueue(std::move(task));
  _needsUpdate = true;
}

void DownloadManager::DownloadGameV3(TownItem& item) {
  if (HasPackageTask(item.game_code) || _headBeingTold == item.game_code) {
    // Two package tasks of one town would fetch and unpack into the same folders at once.
    NVLog::Print("DownloadManager: the package of " + item.game_code + " is already on its way");
    return;
  }
  if (std::function<void()> report = QueuePackage(item)) report();
}

std::function<void()> DownloadManager::QueuePackage(TownItem& item) {
  std::shared_ptr<DownloadTask> task = MakeDownloadTask(item);
  _needsUpdate = true;
  if (!task) {
    auto failed = std::make_shared<DownloadTask>(std::vector<DownloadInfo>{}, item.game_code);
    failed->UserInfo = item.game_json_md5;
    failed->ChangeStateTo(ESTATUS::DOWNLOAD_TASK_FAILED);
    return [this, failed] { NotifyObservers([&](Observer& o) { o.DownloadTaskDidFailed(*failed); }); };
  }
  if (task->DownloadInfos().empty()) {
    CommitLooseInstall(item);
    if (std::shared_ptr<GameCache> cache = _gameCache.lock()) {
      cache->SaveDownloaded(item.game_code);
    } else {
      NVLog::Error("DownloadManager: no installed-town cache to record " + item.game_code);
    }
    return [this, task] { NotifyObservers([&](Observer& o) { o.DownloadTaskDidSuccess(*task); }); };
  }
  task->TaskSuccess = [this](DownloadTask& finished) {
    TaskSuccess(finished.shared_from_this());
    const double seconds = engine::Time::realtimeSinceStartupAsDouble() - finished.StartTime();
    NV::Third::Native::AppNativeCommunicatorExtension::LogAction(
        "town_gm_result_downloadsuccess",
        {{"game_id", finished.TaskName()}, {"duration", static_cast<std::int64_t>(std::trunc(seconds))}});
  };
  task->TaskFailed = [this](DownloadTask& failed) {
    ForgetHeadOfFailedPackage(failed);
    NotifyObservers([&](Observer& o) { o.DownloadTaskDidFailed(failed); });
  };
  task->TaskProgressUpdated = [this](DownloadTask& running) {
    NotifyObservers([&](Observer& o) { o.DownloadTaskDidUpdateProgress(running); });
  };
  Enqueue(std::move(task));
  return {};
}

bool DownloadManager::HasPackageTask(const std::string& gameCode) const {
  return IsGamePostProcessing(gameCode) ||
         std::any_of(m_DownloadTaskList.begin(), m_DownloadTaskList.end(),
                     [&](const auto& task) { return task->TaskName() == gameCode; });
}

std::shared_ptr<DownloadTask> DownloadManager::MakeDownloadTask(TownItem& item) {
  std::optional<detail::DownloadPlan> plan = detail::MakeDownloadPlan(PlanInput(item));
  if (!plan) return nullptr;
  if (plan->tag) {
    const bool isZip = *plan->tag == TaskTagZip;
    detail::ClearWrongKinds(item.game_code, "resfile");
    const std::optional<std::string> pending =
        isZip ? AppRunningEnvironment::GetThirdGameZipCachePath(item.game_code)
              : AppRunningEnvironment::GetThirdGamePatchCachePath(item.game_code);
    const std::shared_ptr<const GameManifest> remote = item.Manifest();
    const std::optional<std::string> resfile =
        AppRunningEnvironment::GetThirdGameResCachePath(item.game_code);
    if (!pending || !resfile || !remote || !PreparePendingFolder(*pending, *resfile, remote->digest))
      return nullptr;
  }
  auto task = std::make_shared<DownloadTask>(std::move(plan->files), item.game_code);
  task->Tag = std::move(plan->tag);
  task->UserInfo = item.game_json_md5;
  task->PatchOrder = std::move(plan->patchOrder);
  return task;
}

std::optional<std::vector<DownloadInfo>> DownloadManager::GetDownloadInfoFromConfig(TownItem& item) {
  return detail::MissingResourceFiles(PlanInput(item));
}

void DownloadManager::ReceiveReportDownloadTaskReport(const std::string& url, std::int32_t status,
                                                      std::int32_t cbyte, std::int32_t tbytes,
                                                      std::int32_t ecode, const std::string& errmsg) {
  const std::vector<std::shared_ptr<DownloadTask>> queued = m_DownloadTaskList;
  // The report is offered to each queued task and not just to the front one; the copied list stays
  // valid if handling a report changes the queue.
  for (const std::shared_ptr<DownloadTask>& task : queued) {
    task->HandleURL(url, static_cast<ESTATUS>(status), cbyte, tbytes, ecode, errmsg);
  }
}

bool DownloadManager::IsGameDownloading(const std::string& taskName) const {
  return std::any_of(m_DownloadTaskList.begin(), m_DownloadTaskList.end(),
                     [&](const auto& task) { return task->TaskName() == taskName && task->IsDownloading(); });
}

bool DownloadManager::IsGamePostProcessing(const std::string& taskName) const {
  return m_postprocessingTaskCache.contains(taskName);
}

bool DownloadManager::IsGameRequesting(const std::string& taskName) const {
  const std::string headName = taskName + kHeadTaskSuffix;
  for (const std::shared_ptr<DownloadTask>& task : m_DownloadTaskList) {
    if (task->TaskName() == headName) return true;
    if (task->TaskName() != taskName || task->IsDownloading()) continue;
    // A queued package that has not begun downloading counts as requesting. With "xyz" downloading
    // in front of a waiting "abc", the answer is true for "abc" and false for "xyz".
    return !IsGamePostProcessing(taskName);
  }
  return false;
}

void DownloadManager::CancelTask(const std::string& taskName) {
  if (m_DownloadTaskList.empty()) return;
  // Here head is the front of the queue, not a town's head file. Since Tick starts only the front
  // task, a running download is found there; a task still waiting is not cancelled.
  const std::shared_ptr<DownloadTask>& head = m_DownloadTaskList.front();
  if (head->TaskName() == taskName && head->IsDownloading()) head->Cancel();
}

void DownloadManager::CancelAllTask() {
  const std::vector<std::shared_ptr<DownloadTask>> queued = m_DownloadTaskList;
  for (const std::shared_ptr<DownloadTask>& task : queued) {
    if (task->IsDownloading()) task->Cancel();
  }
  // With both lists empty, Tick has no end action left to run for these tasks. Towns already being
  // unpacked are not affected.
  m_DownloadTaskList.clear();
  m_RemoveListIndex.clear();
}

void DownloadManager::TaskSuccess(const std::shared_ptr<DownloadTask>& task) {
  if (task) StartCoroutine(PostProcess(task));
}

engine::Routine DownloadManager::PostProcess(std::shared_ptr<DownloadTask> task) {
  const std::string name = task->TaskName();
  const bool isPatch = task->Tag && *task->Tag == TaskTagPatch;
  const bool isZip = task->Tag && *task->Tag == TaskTagZip;
  if (isPatch || isZip) m_postprocessingTaskCache[name] = task;
  NotifyObservers([&](Observer& o) { o.DownloadTaskDidSuccess(*task); });

  // The task fails as an install, not as a cancel: it says what went wrong with its own code.
  const auto fail = [&](const std::string& why) {
    m_postprocessingTaskCache.erase(name);
    task->ChangeStateTo(ESTATUS::DOWNLOAD_TASK_FAILED);
    task->SetErrorMessage(std::string(detail::kUnpackFailedCode),
                          detail::FormatMessage(detail::kUnpackFailedMessage, {name, why}),
                          std::string(detail::kUnpackFailedPlace));
    ForgetHeadOfFailedPackage(*task);
    NotifyObservers([&](Observer& o) { o.DownloadTaskDidFailed(*task); });
  };

  std::shared_ptr<GameInstaller::UnpackOperation> unpack;
  if (isPatch) unpack = GameInstaller::UnzipGamePatch(name, task->PatchOrder);
  if (isZip) unpack = GameInstaller::UnzipGameZip(name);
  if (unpack) {
    std::shared_ptr<engine::AsyncOperation> unpacking = unpack;
    co_await unpacking;
  }
  if (unpack && !unpack->succeeded()) {
    // The installer kept the older files; installing the head of files never unpacked would make the
    // town look up to date.
    NVLog::Error("DownloadManager: " + name + " could not be installed: " + unpack->error());
    fail(unpack->error());
    co_return;
  }
  std::shared_ptr<TownItem> item = TownListDataSource::Instance().ItemForGameID(name);
  if (!isPatch && !isZip && item) CommitLooseInstall(*item);
  // A head that names a file its delivery did not bring would be installed as a town that cannot start;
  // the author is told which file it is.
  const std::shared_ptr<const GameManifest> head = item ? item->Manifest() : nullptr;
  if (const std::optional<std::string> missing = head ? head->MissingFile() : std::nullopt) {
    const std::string why = "the town is not complete after its delivery: " + *missing + " is missing";
    NVLog::Error("DownloadManager: " + name + ": " + why);
    fail(why);
    co_return;
  }
  if (std::shared_ptr<GameCache> cache = _gameCache.lock()) {
    GameInstaller::SaveLocalThirdGameConfig(*cache, name, task->UserInfo.value_or(""));
  } else {
    NVLog::Error("DownloadManager: no installed-town cache; the head of " + name + " is not installed");
  }
  m_postprocessingTaskCache.erase(name);
  NotifyObservers([&](Observer& o) { o.DownloadTaskPostProcessingDidSuccess(*task); });
}

void DownloadManager::Update() {
  // Unscaled time keeps downloads advancing at the same pace when the game's time scale is slowed
  // or stopped.
  _t += engine::Time::unscaledDeltaTime();
  if (_t < kTickSeconds && !_needsUpdate) return;
  // Cleared before Tick, so a request made by an action inside it survives and the next frame
  // ticks again without waiting.
  _needsUpdate = false;
  _t = 0;
  Tick();
}

void DownloadManager::Tick() {
  if (!m_DownloadTaskList.empty()) {
    const std::shared_ptr<DownloadTask> head = m_DownloadTaskList.front();
    if (head->IsWatting()) head->StartTask();
    // The step is the tick's, however much time passed.
    head->Update(kTickSeconds);
    // An ended task makes room only in this tick; the one behind it is started by the next.
    if (head->IsSuccessed() || head->IsFailed()) m_RemoveListIndex.push_back(head);
  }
  // Actions may queue new tasks (a head's success plans the package).
  const std::vector<std::shared_ptr<DownloadTask>> ended = std::exchange(m_RemoveListIndex, {});
  for (const std::shared_ptr<DownloadTask>& task : ended) {
    // The task leaves the queue before its action runs, so an action that queries or extends the
    // queue no longer finds it there. The local list keeps the task, and the action stored in it,
    // alive during the call.
    std::erase(m_DownloadTaskList, task);
    const DownloadTask::Action& action = task->IsSuccessed() ? task->TaskSuccess : task->TaskFailed;
    if (action) action(*task);
  }
}

}  // namespace NV::GameLobby
