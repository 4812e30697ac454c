#include "companion/detail/companion_files.h"

#include <filesystem>
#include <system_error>

#include "core/NVLog.h"
#include "platform/engine/application.h"
#include "platform/engine/safe_path.h"
#include "platform/savestore/save_store.h"

namespace NV::GameLobby::detail {

std::string CompanionFolder() {
  return engine::JoinPath(engine::JoinPath(engine::Application::persistentDataPath(), "App"), "Companion");
}

savestore::Settings CompanionFileSettings(const std::string& folder, std::string_view name) {
  return savestore::Settings{
      .path = engine::JoinPath(folder, name),
      .location = savestore::Location::File,
  };
}

void EnsureCompanionFolder(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    NV::Game::Core::NVLog::Error("CompanionManager: cannot make the folder " + folder + ": " + ec.message());
  }
}

bool OpenCompanionFile(const savestore::Settings& settings) {
  // Listing the keys reads and checks the whole file; the store has already logged what was wrong.
  const auto keys = savestore::GetKeys(settings);
  if (keys.ok() || keys.notFound()) return false;
  (void)savestore::DeleteFile(settings);
  // Read again: now absent, so the file starts empty.
  (void)savestore::GetKeys(settings);
  return true;
}

}  // namespace NV::GameLobby::detail
