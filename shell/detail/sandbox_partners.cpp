/*
 * Handles a stopped town in two steps: the handler only queues, and the queued function logs,
 * leaves the town and shows the toast.
 */
#include "shell/detail/sandbox_partners.h"

#include <string>

#include "core/NVLog.h"
#include "lobby/CoroutineAgent.h"
#include "script/ILGlobal.h"
#include "shell/GameLobby.h"
#include "towns/ClientAssetsManager.h"

namespace NV::GameLobby::detail {

void InstallSandboxPartners() {
  NV::Plugin::IL::ILGlobal::SetTownStoppedHandler([](const std::string& why) {
    // `why` is captured by copy, since the reference need not outlive the handler's call.
    CoroutineAgent::Instance()->AddScheduleToNextFrame([why] {
      GameLobby& lobby = GameLobby::Instance();
      NV::Game::Core::NVLog::Print("[GameLobby] the town " + lobby.CurGameCode() + " was ended: " + why);
      // The town may have been left during the wait; an empty code skips the switch.
      if (!lobby.CurGameCode().empty()) lobby.SwitchToLobby(GameLobby::kFromGame);
      ClientAssetsManager::Instance().OpenToastUI(GameLobby::kLoadGameErrorWarning, "OK", nullptr, nullptr,
                                                  true, GameLobby::kToastSource);
    });
  });
}

}  // namespace NV::GameLobby::detail
