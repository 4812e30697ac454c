#include "core/Env.h"

#include "platform/engine/application.h"
#include "platform/engine/safe_path.h"

namespace NV::Game::Core {

std::string Env::RAW_RESFILE_DIR() {
  // Desktop runs as a player, so this is the device folder everywhere; the editor's project folder is
  // never used.
  return engine::JoinPath(engine::Application::persistentDataPath(), "data/");
}

}  // namespace NV::Game::Core
