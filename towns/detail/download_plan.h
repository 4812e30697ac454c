#pragma once
// The download plan of a town's package: which files a town needs, given its remote head, its installed
// head and the town files already present. Internal to towns/ (`DownloadManager` builds its package
// tasks from it).
//
// Rules in order, the first that yields files wins: the patches after the installed version (when they
// cost something, less than the full zip, and the installed files are complete), the full zip (when the
// remote files are incomplete and the head has one), else every resource file missing from both
// resource folders (possibly none: the town is complete). Every local path goes through the checked
// builders; a head that names another town, or a name the builder refuses, gives no plan at all rather
// than a partial one.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "towns/DownloadInfo.h"

namespace NV::GameLobby {
class GameManifest;
}

namespace NV::GameLobby::detail {

struct DownloadPlanInput {
  std::string code{};         // the town's `game_code`
  std::string base{};         // its `game_resource_url`
  std::string gameJsonMd5{};  // its `game_json_md5`
  std::shared_ptr<const GameManifest> remote{};
  std::shared_ptr<const GameManifest> local{};
};

struct DownloadPlan {
  std::vector<DownloadInfo> files{};
  std::optional<std::string> tag{};  // "Patch", "Zip" or nothing (single files)
  // For "Patch": the patch names in the order they apply.
  std::vector<std::string> patchOrder{};
};

// The plan, or nothing (with a log line saying why) when no usable plan can be made.
std::optional<DownloadPlan> MakeDownloadPlan(const DownloadPlanInput& input);
// The single-file rule alone: the missing resource files, or nothing when the remote head is missing,
// names another town, has no resource rows ("not reslist"), or names a file the builder refuses.
std::optional<std::vector<DownloadInfo>> MissingResourceFiles(const DownloadPlanInput& input);

}  // namespace NV::GameLobby::detail
