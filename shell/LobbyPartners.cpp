/*
 * Resets the partner slots, which are static and so shared by the whole process.
 */
#include "shell/LobbyPartners.h"

namespace NV::GameLobby {

// Calling an emptied `std::function` throws `std::bad_function_call`, so callers must test a slot
// first. A new slot needs its own line here.
void LobbyPartners::Clear() {
  setupCompanion = nullptr;
  companionSetEnabled = nullptr;
  companionRecover = nullptr;
  companionSilent = nullptr;
  companionInterrupt = nullptr;
  companionShowVideo = nullptr;
  companionFlying = nullptr;
  companionSetWaitClickVideoButton = nullptr;
  companionSetCanHideNuko = nullptr;
  companionAudio = nullptr;
  openVideoAlert = nullptr;
  showParentsVerify = nullptr;
  addParentsVerifyHandlers = nullptr;
  removeParentsVerifyHandlers = nullptr;
  openParentCenter = nullptr;
  openDivertAlert = nullptr;
  openDivertTolvikAlert = nullptr;
  plusAppListSetDelegate = nullptr;
  plusAppListToggle = nullptr;
  plusAppListClose = nullptr;
  plusVipManager = nullptr;
}

}  // namespace NV::GameLobby
