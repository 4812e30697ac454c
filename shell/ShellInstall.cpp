#include "shell/ShellInstall.h"

#include "platform/engine/scene.h"
#include "shell/GameLauncher.h"
#include "shell/LobbyPartners.h"
#include "shell/PlusVipHolder.h"
#include "shell/ShellTypes.h"
#include "shell/detail/companion_partners.h"
#include "shell/detail/parents_partners.h"
#include "shell/detail/popups_partners.h"
#include "shell/detail/sandbox_partners.h"
#include "shell/detail/video_partners.h"

namespace NV::GameLobby {

void InstallShell() {
  RegisterShellTypes();
  // The lobby screen reaches the family-app manager, which the shell holds (the catalogue below it
  // cannot).
  LobbyPartners::plusVipManager = [] { return &PlusVipHolder::Instance().plusVipManager(); };
  detail::InstallParentsPartners();
  detail::InstallPopupsPartners();
  InstallVideoPartners();
  InstallCompanionPartners();
  detail::InstallSandboxPartners();
}

void LoadStartScene() {
  // The scene builder finds the launcher by its type name, so that name is known before the launcher
  // exists; everything else the launcher installs itself.
  RegisterShellTypes();
  engine::SceneManager::LoadScene(GameLauncher::kStartScene);
}

}  // namespace NV::GameLobby
