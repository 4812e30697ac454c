#include "app/lobby_startup.h"

#include <optional>
#include <string>

#include "bridge/AppNativeCommunicatorExtension.h"
#include "bridge/NativeCommunicater.h"
#include "companion/CompanionManager.h"
#include "core/CoreSlots.h"
#include "core/Res.h"
#include "framework/CSVTable.h"
#include "lobby/AES.h"
#include "lobby/AnimationScriptCalls.h"
#include "lobby/FrameworkConnect.h"
#include "lobby/GameObjectUtilScriptCalls.h"
#include "lobby/LobbyScriptCalls.h"
#include "lobby/LobbyTypes.h"
#include "parents/AdManager.h"
#include "parents/DiversionManager.h"
#include "parents/ParentsScriptCalls.h"
#include "platform/engine/log.h"
#include "platform/engine/media/texture2d.h"
#include "platform/skeleton/skeleton_types.h"
#include "script/ILGlobal.h"
#include "script/MsgObjectTypes.h"
#include "towns/ClientAssetsManager.h"
#include "towns/DownloadManager.h"
#include "towns/FileManager.h"
#include "towns/TownItem.h"
#include "towns/TownListDataSource.h"

namespace lobby_app {
namespace {

// The scriptapi.dll of the build tree; empty in a packaged player, where ILGlobal finds it in the
// packaged resources.
std::string ScriptApiPath() {
#ifdef LOBBY_SCRIPTAPI_DLL
  return LOBBY_SCRIPTAPI_DLL;
#else
  return {};
#endif
}

void InstallTypes() {
  if (!skeleton::RegisterSkeletonTypes())
    engine::Debug::LogError("lobby: the skeleton types are not registered");
  NV::Plugin::IL::RegisterComponentTypes();
  NV::GameLobby::RegisterLobbyTypes();
}

// Everything town scripts may call beyond the runtime's own bindings, and the engine types they pass on
// the message bus; all before the first script domain is made.
void InstallScriptServices() {
  NV::Plugin::IL::ILGlobal::Configure({.api_assembly = ScriptApiPath()});
  NV::Plugin::IL::MsgObjectTypes::Add<engine::Texture2D>("Engine.Texture2D");
  NV::GameLobby::OfferAnimationScriptCalls();
  NV::GameLobby::OfferGameObjectUtilScriptCalls();
  NV::GameLobby::OfferLobbyScriptServices();
  NV::GameLobby::OfferParentsScriptServices();
}

void InstallSlots() {
  NV::Game::Core::CoreSlots::callNative = &NV::Third::Native::NativeCommunicater::app_call_native;
  NV::Game::Core::CoreSlots::clearScriptDomain = &NV::Plugin::IL::ILGlobal::Clear;
  NV::Game::Core::Res::FileExistsDelegate = &NV::GameLobby::FileManager::FileExists;
  RLFramework::CSVTable::SetDecryptor(&NV::GameLobby::AES::Decrypt);
  // The key is asked of the host for every table and never kept.
  RLFramework::CSVTable::SetKeyProvider([]() -> std::optional<std::string> {
    std::string key = NV::Third::Native::AppNativeCommunicatorExtension::NukoKey();
    if (key.empty()) return std::nullopt;
    return key;
  });
  NV::GameLobby::ConnectFrameworkSlots();
  NV::GameLobby::ConnectAdvertSlots();
  // The catalogue hands its towns to the companion and asks the promotion rules about promotion items;
  // neither folder is one the catalogue may link.
  NV::GameLobby::ClientAssetsManager::setupCompanionTownItems =
      [](const NV::GameLobby::ClientAssetsManager::Items& items) {
        NV::GameLobby::CompanionManager::Instance().SetupTownItems(items);
      };
  NV::GameLobby::TownListDataSource::hasPromotion = [](const NV::GameLobby::TownItem& item) {
    return NV::GameLobby::DiversionManager::Instance().HasPromotion(item);
  };
}

}  // namespace

void InstallLobbyServices() {
  InstallTypes();
  InstallScriptServices();
  InstallSlots();
  // Start-up's order: the download manager takes the host's download reports, then the catalogue makes
  // the town folders and the persistent UI root with its three layers (the panels read the screen
  // through the slots above).
  NV::GameLobby::DownloadManager::Instance()->Init();
  NV::GameLobby::ClientAssetsManager::Instance().ForInitSingleton();
}

}  // namespace lobby_app
