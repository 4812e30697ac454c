/*
 * Removes links and entries of the wrong type from the places where a town's folders and files go,
 * and logs each removal or failed removal. It creates nothing: a missing entry is left missing.
 */
#include "towns/detail/town_folders.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "core/NVLog.h"
#include "lobby/AppRunningEnvironment.h"

namespace NV::GameLobby::detail {
namespace {

namespace fs = std::filesystem;
using NV::Game::Core::NVLog;

void Remove(const fs::path& path, const char* what) {
  std::error_code ec;
  fs::remove_all(path, ec);  // a link goes itself; its target stays
  if (ec) {
    NVLog::Error("town folders: can't remove " + path.string() + " (" + what + "): " + ec.message());
  } else {
    NVLog::Warning("town folders: removed " + path.string() + ", " + what);
  }
}

void KeepFolder(const fs::path& path) {
  std::error_code ec;
  // This reads the status of the entry itself, so a link that loops or points nowhere is still
  // seen as a link and not taken for a missing folder.
  const fs::file_status status = fs::symlink_status(path, ec);
  if (!fs::exists(status)) return;
  if (fs::is_symlink(status)) return Remove(path, "a link where a folder belongs");
  if (!fs::is_directory(status)) Remove(path, "not a folder where a folder belongs");
}

void KeepFile(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (!fs::exists(status)) return;
  if (fs::is_symlink(status)) return Remove(path, "a link where a file belongs");
  if (!fs::is_regular_file(status)) Remove(path, "not a file where a file belongs");
}

}  // namespace

void ClearWrongKinds(const std::string& gameCode, const std::string& subfolder, const std::string& file) {
  const std::optional<std::string> town = AppRunningEnvironment::GetThirdGameRootPath(gameCode);
  if (!town) return;  // the builder has logged the refused code
  // The outermost folder goes first: if the town's folder were a link, looking at `subfolder`
  // before it would resolve through the link and could remove something in its target.
  KeepFolder(AppRunningEnvironment::GameRootPath());
  KeepFolder(*town);
  if (!subfolder.empty()) KeepFolder(fs::path(*town) / subfolder);
  if (!file.empty()) KeepFile(file);
}

}  // namespace NV::GameLobby::detail
