/*
 * Decides which files to download for a town by trying patches, then the full zip, then single
 * resource files. MakeDownloadPlan checks that the remote head belongs to the town, asks PatchPlan
 * and ZipPlan in turn, and falls through to MissingResourceFiles when neither applies. The two
 * package rules share a `refused` flag, because their empty result alone can't tell "does not
 * apply" from "names a file the path builder rejects"; a refusal ends planning instead of moving
 * on to the next rule.
 */
#include "towns/detail/download_plan.h"

#include <utility>

#include "core/NVLog.h"
#include "lobby/AppRunningEnvironment.h"
#include "platform/engine/application.h"
#include "towns/DownloadManager.h"
#include "towns/FileManager.h"
#include "towns/GameManifest.h"

namespace NV::GameLobby::detail {
namespace {

using NV::Game::Core::NVLog;

// Decides the SDK download flag for single resource files; patches and the zip set that flag on
// every platform.
bool OnAndroid() {
  return engine::Application::platform() == engine::RuntimePlatform::Android;
}

void Trace(const char* what, const std::string& url) {
  if (NVLog::enable) NVLog::Print(std::string(what) + url);
}

// The patch rule; nothing when it does not apply, an empty plan when a patch name is refused.
std::optional<DownloadPlan> PatchPlan(const DownloadPlanInput& input, bool& refused) {
  const GameManifest& remote = *input.remote;
  // Patches build on what is installed, so they need an installed head, and one for this same
  // town.
  if (!input.local || !input.local->IsForTown(input.code)) return std::nullopt;
  const std::optional<std::vector<GameManifest::Patch>> patches =
      remote.GetPatchListForVersion(input.local->version);
  const std::int64_t cost = GameManifest::GetPatchSizeForList(patches);
  // Patches must be strictly cheaper than the zip: with a zip of 100, a cost of 99 passes and 100
  // does not. A head whose zip size is 0 therefore never gets a patch plan.
  if (cost <= 0 || cost >= remote.GetZipSize() || !input.local->CheckIntegrity()) return std::nullopt;
  DownloadPlan plan{.tag = std::string(DownloadManager::TaskTagPatch)};
  for (const GameManifest::Patch& patch : *patches) {
    // A patch without a positive size gets neither a download nor a place in `patchOrder`, so the
    // two lists stay in step.
    if (patch.filesize <= 0) continue;
    const std::optional<std::string> dest =
        AppRunningEnvironment::GetThirdGamePatchCachePath(input.code, patch.name);
    if (!dest) {
      refused = true;
      // Patches already added to `plan` are dropped with it: a chain with a gap is not offered.
      return std::nullopt;
    }
    std::string url = AppRunningEnvironment::GetThirdGamePatchHost(input.base, patch.name);
    Trace("vtdebug download game patch: ", url);
    plan.files.emplace_back(std::move(url), "", *dest, patch.filesize, /*flagSDKDownload=*/true);
    plan.patchOrder.push_back(patch.name);
  }
  // Reached with no files when every patch was skipped for its size; the zip rule then gets its
  // turn.
  if (plan.files.empty()) return std::nullopt;
  return plan;
}

// The full-zip rule; nothing when it does not apply.
std::optional<DownloadPlan> ZipPlan(const DownloadPlanInput& input, bool& refused) {
  const GameManifest& remote = *input.remote;
  const std::int64_t size = remote.GetZipSize();
  // When the remote head's files are already complete the zip is passed over, and the single-file
  // rule settles the rest.
  if (size <= 0 || remote.CheckIntegrity()) return std::nullopt;
  const std::optional<std::string> dest =
      AppRunningEnvironment::GetThirdGameZipCachePath(input.code, "resfile.zip");
  if (!dest) {
    refused = true;
    return std::nullopt;
  }
  std::string url = AppRunningEnvironment::GetThirdGameZipHost(input.base);
  Trace("vtdebug download game zip: ", url);
  DownloadPlan plan{.tag = std::string(DownloadManager::TaskTagZip)};
  // The zip carries no digest; its stated size is what the finished file is held to.
  plan.files.emplace_back(std::move(url), "", *dest, size, /*flagSDKDownload=*/true, size);
  return plan;
}

}  // namespace

std::optional<DownloadPlan> MakeDownloadPlan(const DownloadPlanInput& input) {
  if (input.remote) {
    if (!input.remote->IsForTown(input.code)) {
      NVLog::Error("DownloadManager: the head of " + input.code + " names the town \"" +
                   input.remote->manifest.name.value_or("") + "\"; nothing is downloaded");
      return std::nullopt;
    }
    bool refused = false;
    if (std::optional<DownloadPlan> patches = PatchPlan(input, refused)) return patches;
    // The zip is not a fallback for a refused patch name; the head as a whole is rejected below.
    if (!refused) {
      if (std::optional<DownloadPlan> zip = ZipPlan(input, refused)) return zip;
    }
    if (refused) {
      NVLog::Error("DownloadManager: the head of " + input.code +
                   " names a package file that is not allowed");
      return std::nullopt;
    }
  }
  // Also reached with a null remote head, which MissingResourceFiles logs and turns into nothing.
  std::optional<std::vector<DownloadInfo>> files = MissingResourceFiles(input);
  // Nothing means failure, while an empty list still becomes a plan: no files and no tag, for a
  // town that lacks nothing.
  if (!files) return std::nullopt;
  return DownloadPlan{.files = std::move(*files)};
}

std::optional<std::vector<DownloadInfo>> MissingResourceFiles(const DownloadPlanInput& input) {
  const GameManifest* remote = input.remote.get();
  if (!remote || !remote->manifest.reslist || remote->manifest.reslist->empty()) {
    NVLog::Warning("not reslist");
    return std::nullopt;
  }
  // Repeats the check in MakeDownloadPlan because this function can also be called on its own.
  if (!remote->IsForTown(input.code)) return std::nullopt;
  std::vector<DownloadInfo> files;
  for (const NV::Game::Core::AssetsBundleInfo& entry : *remote->manifest.reslist) {
    const std::optional<std::string> dest =
        AppRunningEnvironment::GetThirdGameResCachePath(input.code, entry.name);
    // One bad name discards the whole list, even the entries gathered before it. An empty name is
    // refused even if the builder returns a path for it.
    if (!dest || entry.name.empty()) {
      NVLog::Error("DownloadManager: the head of " + input.code +
                   " names a resource file that is not allowed");
      return std::nullopt;
    }
    if (FileManager::FileExists(*dest)) continue;
    const std::optional<std::string> packaged =
        AppRunningEnvironment::GetThirdGameResBundlePath(input.code, entry.name);
    // A missing packaged path is no refusal, unlike a missing `dest`: the file merely counts as
    // not packaged and is downloaded.
    if (packaged && FileManager::FileExists(*packaged)) continue;
    std::string url = AppRunningEnvironment::GetThirdGameResHost(input.base, input.code, entry.name);
    Trace("vtdebug download game ab: ", url);
    // The reslist size feeds the progress as a 32-bit figure; the finished file is held to the full one.
    files.emplace_back(std::move(url), "", *dest, static_cast<std::int32_t>(entry.size), OnAndroid(),
                       entry.size);
  }
  return files;
}

}  // namespace NV::GameLobby::detail
