#include "towns/GameInstaller.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "bridge/AppNativeCommunicator.h"
#include "core/NVLog.h"
#include "lobby/AppRunningEnvironment.h"
#include "platform/engine/engine.h"
#include "towns/FileManager.h"
#include "towns/GameCache.h"
#include "towns/GameManifest.h"
#include "towns/TownItem.h"
#include "towns/TownListDataSource.h"
#include "towns/detail/town_unpack.h"
#include "towns/detail/worker_threads.h"

namespace NV::GameLobby {
namespace {

namespace fs = std::filesystem;
using NV::Game::Core::NVLog;

constexpr std::int64_t kMiB = 1048576;

// Whether `path`, with every link resolved, lies strictly below `root`.
bool ResolvesBelow(const fs::path& path, const fs::path& root) {
  std::error_code ec;
  const fs::path real = fs::weakly_canonical(path, ec);
  if (ec) return false;
  const fs::path realRoot = fs::weakly_canonical(root, ec);
  if (ec) return false;
  auto [rootEnd, realIt] = std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
  return rootEnd == realRoot.end() && realIt != real.end();
}

}  // namespace

std::shared_ptr<GameInstaller::UnpackOperation> GameInstaller::UnzipGameZip(const std::string& gameCode) {
  return StartUnpack(gameCode, true, {});
}

std::shared_ptr<GameInstaller::UnpackOperation> GameInstaller::UnzipGamePatch(
    const std::string& gameCode, std::vector<std::string> patchList) {
  return StartUnpack(gameCode, false, std::move(patchList));
}

std::shared_ptr<GameInstaller::UnpackOperation> GameInstaller::StartUnpack(const std::string& gameCode,
                                                                           bool replace,
                                                                           std::vector<std::string> order) {
  auto operation = std::make_shared<UnpackOperation>();
  const char* what = replace ? "UnzipGameZip" : "UnzipGamePatch";
  const std::optional<std::string> pending =
      replace ? AppRunningEnvironment::GetThirdGameZipCachePath(gameCode)
              : AppRunningEnvironment::GetThirdGamePatchCachePath(gameCode);
  const std::optional<std::string> resfile = AppRunningEnvironment::GetThirdGameResCachePath(gameCode);
  if (!pending || !resfile) {
    // No folder of this town can be named; there is nothing it could have pending.
    operation->ok_ = false;
    operation->error_ = "the town code is not a safe folder name";
    engine::Engine::Get().Post([operation, what] {
      NVLog::Error(std::string(what) + ": " + operation->error_);
      operation->Complete();
    });
    return operation;
  }

  // The head's stated file sizes bound what the archives may unpack to.
  std::uint64_t declared = 0;
  if (const std::shared_ptr<TownItem> item = TownListDataSource::Instance().ItemForGameID(gameCode)) {
    if (const std::shared_ptr<const GameManifest> head = item->Manifest(); head && head->manifest.reslist) {
      for (const NV::Game::Core::AssetsBundleInfo& entry : *head->manifest.reslist)
        if (entry.size > 0) declared += static_cast<std::uint64_t>(entry.size);
    }
  }
  detail::UnpackRequest request{.pendingFolder = *pending,
                                .resfileFolder = *resfile,
                                .replace = replace,
                                .order = std::move(order),
                                .declaredBytes = declared};
  // The worker touches only the town's folders; the outcome is logged and published on the main thread,
  // so whoever awaits the operation sees it complete with its result already in place.
  std::shared_ptr<detail::OutcomeQueue> outcomes = detail::CurrentOutcomeQueue();
  auto publish = [operation, what, gameCode](const detail::UnpackOutcome& outcome) {
    operation->ok_ = outcome.ok;
    operation->installed_ = outcome.installed;
    operation->error_ = outcome.error;
    if (!outcome.ok) NVLog::Error(std::string(what) + " " + gameCode + ": " + outcome.error);
    if (!outcome.warning.empty()) NVLog::Warning(std::string(what) + " " + gameCode + ": " + outcome.warning);
    operation->Complete();
  };
  try {
    detail::StartWorker([outcomes, publish, request = std::move(request)] {
      detail::UnpackOutcome outcome = detail::RunUnpack(request);
      outcomes->Push([publish, outcome = std::move(outcome)] { publish(outcome); });
    });
  } catch (const std::system_error& e) {
    // Nothing was touched: the archives stay pending for the next try.
    outcomes->Push([publish, why = std::string(e.what())] {
      publish({.ok = false, .installed = false, .error = "no worker thread: " + why, .warning = {}});
    });
  }
  return operation;
}

void GameInstaller::SaveLocalThirdGameConfig(GameCache& cache, const std::string& gameCode,
                                             const std::string& gameJsonMd5) {
  const std::shared_ptr<TownItem> item = TownListDataSource::Instance().ItemForGameID(gameCode);
  if (!item) return;
  const std::optional<std::string> downloaded =
      AppRunningEnvironment::GetThirdGameConfigCachePath(gameCode, gameJsonMd5);
  const std::optional<std::string> installed =
      AppRunningEnvironment::GetLocalThirdGameConfigCachePath(gameCode);
  try {
    if (!downloaded || !installed) throw IOException("no head path for the town " + gameCode);
    // An empty digest names the installed head itself: there is nothing to copy.
    if (*downloaded != *installed) FileManager::CopyFile(*downloaded, *installed);
  } catch (const std::exception& e) {
    NV::Third::Native::AppNativeCommunicator::Instance().PrintError(e.what());
  }
  // The item's parsed installed head is the old one now.
  item->ResetLocalManifest();
  cache.SaveDownloaded(gameCode);
}

void GameInstaller::DeleteThirdGame(GameCache& cache, const std::string& gameName) {
  const std::optional<std::string> root = AppRunningEnvironment::GetThirdGameRootPath(gameName);
  if (!root) return;  // the builder has logged the refused code; no record is kept under such a code
  // The town's folder itself must lie among the towns: a link there would carry the delete elsewhere.
  std::error_code ec;
  if (fs::exists(fs::symlink_status(*root, ec)) &&
      !ResolvesBelow(*root, AppRunningEnvironment::GameRootPath())) {
    NVLog::Error("DeleteThirdGame: " + *root + " leads outside the town folders; nothing deleted");
    return;
  }
  cache.DeleteGame(gameName);
}

std::string GameInstaller::GetThirdGameSize(const std::string& gameCode) {
  const std::optional<std::string> root = AppRunningEnvironment::GetThirdGameRootPath(gameCode);
  if (!root) throw IOException("no folder for the town code " + gameCode);
  std::error_code ec;
  if (!fs::is_directory(*root, ec)) throw IOException("Could not find a part of the path " + *root);
  const std::int64_t bytes = FileManager::GetDirectorySize(*root);
  NVLog::Print("size:" + std::to_string(bytes));
  return std::to_string(bytes / kMiB) + ".0MB";
}

}  // namespace NV::GameLobby
