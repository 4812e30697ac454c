/*
 * Connects the lobby to the engine, the framework, the host bridge and the script runtime in a
 * single start-up call. It registers types, fills slots and the table decryption hooks, then
 * offers the script calls, which has to happen before the first script domain is made.
 */
#include "lobby/LobbyInstall.h"

#include <optional>
#include <string>

#include "bridge/AppNativeCommunicatorExtension.h"
#include "framework/CSVTable.h"
#include "lobby/AES.h"
#include "lobby/AnimationScriptCalls.h"
#include "lobby/BridgeSlots.h"
#include "lobby/FrameworkConnect.h"
#include "lobby/GameObjectUtilScriptCalls.h"
#include "lobby/LobbyScriptCalls.h"
#include "lobby/LobbyTypes.h"
#include "lobby/MediaScriptCalls.h"
#include "platform/engine/log.h"
#include "platform/skeleton/skeleton_types.h"

namespace NV::GameLobby {

void InstallLobby() {
  // A failed registration is only logged; the rest of the installation still runs.
  if (!skeleton::RegisterSkeletonTypes())
    engine::Debug::LogError("lobby: the skeleton types are not registered");
  RegisterLobbyTypes();
  ConnectBridgeSlots();
  ConnectFrameworkSlots();
  RLFramework::CSVTable::SetDecryptor(&AES::Decrypt);
  // The key is asked of the host for every table and never kept.
  RLFramework::CSVTable::SetKeyProvider([]() -> std::optional<std::string> {
    std::string key = NV::Third::Native::AppNativeCommunicatorExtension::NukoKey();
    // An empty key is passed on as no key at all.
    if (key.empty()) return std::nullopt;
    return key;
  });
  OfferAnimationScriptCalls();
  OfferGameObjectUtilScriptCalls();
  OfferLobbyScriptServices();
  OfferMediaScriptCalls();
}

}  // namespace NV::GameLobby
