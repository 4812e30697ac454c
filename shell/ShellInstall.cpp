#include "shell/ShellInstall.h"

#include "platform/engine/scene.h"
#include "shell/GameLauncher.h"
#include "shell/ShellTypes.h"

namespace NV::GameLobby {

void InstallShell() {
  RegisterShellTypes();
}

void LoadStartScene() {
  // The scene builder finds the launcher by its type name, so that name is known before the launcher
  // exists; everything else the launcher installs itself.
  RegisterShellTypes();
  engine::SceneManager::LoadScene(GameLauncher::kStartScene);
}

}  // namespace NV::GameLobby
