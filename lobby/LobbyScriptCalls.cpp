/*
 * Publishes the lobby's native functions to managed scripts through two tables: internal calls,
 * keyed by namespace, class and method name, and asset types, keyed by engine type name. `Bind`
 * takes each native function as a template argument, so a row naming an undeclared function fails
 * to compile, whereas the string beside it is matched only at run time. `OfferLobbyScriptServices`
 * hands both tables to the script runtime. A new call therefore needs a function in
 * `script_calls`, a row here and a managed method with exactly the same name and matching
 * parameters.
 */
#include "lobby/LobbyScriptCalls.h"

#include "lobby/detail/script_calls.h"
#include "platform/interp/internal_calls.h"
#include "script/HostTypes.h"
#include "script/ScriptBindings.h"
#include "script/ScriptCallSupport.h"

namespace NV::GameLobby {
namespace {

using NV::Plugin::IL::detail::Bind;
namespace c = script_calls;

// Every internal call of scriptapi's Core and Lobby classes and of the asset wrappers, by name.
const interp::InternalCall kCalls[] = {
    {"Engine.TextAsset::Internal_GetText", Bind<&c::TextAssetGetText>()},
    {"Engine.TextAsset::Internal_GetBytes", Bind<&c::TextAssetGetBytes>()},
    {"Engine.Texture2D::Internal_GetWidth", Bind<&c::TextureGetWidth>()},
    {"Engine.Texture2D::Internal_GetHeight", Bind<&c::TextureGetHeight>()},
    {"Engine.Sprite::Internal_GetTexture", Bind<&c::SpriteGetTexture>()},
    {"Engine.Sprite::Internal_GetRect", Bind<&c::SpriteGetRect>()},
    {"Engine.Sprite::Internal_GetPixelsPerUnit", Bind<&c::SpriteGetPixelsPerUnit>()},
    {"Engine.AudioClip::Internal_GetLength", Bind<&c::ClipGetLength>()},
    {"Engine.AudioClip::Internal_GetSamples", Bind<&c::ClipGetSamples>()},
    {"Engine.AudioClip::Internal_GetChannels", Bind<&c::ClipGetChannels>()},
    {"Engine.AudioClip::Internal_GetFrequency", Bind<&c::ClipGetFrequency>()},

    {"NV.Game.Core.Res::Internal_Load", Bind<&c::ResLoad>()},
    {"NV.Game.Core.Res::Internal_LoadAsync", Bind<&c::ResLoadAsync>()},
    {"NV.Game.Core.Res::Internal_GetDllWithPath", Bind<&c::ResGetDllWithPath>()},
    {"NV.Game.Core.Res::Internal_UnLoadAssetBundle", Bind<&c::ResUnLoadAssetBundle>()},
    {"NV.Game.Core.Res::Internal_UnLoadAsset", Bind<&c::ResUnLoadAsset>()},
    {"NV.Game.Core.Res::Internal_LoadScene", Bind<&c::ResLoadScene>()},
    {"NV.Game.Core.Res::Internal_UnLoadScene", Bind<&c::ResUnLoadScene>()},
    {"NV.Game.Core.Res::Internal_YieldCall", Bind<&c::ResYieldCall>()},

    {"NV.Game.Core.ResLoader::Internal_GetTotalSize", Bind<&c::ResLoaderGetTotalSize>()},
    {"NV.Game.Core.ResLoader::Internal_SetTotalSize", Bind<&c::ResLoaderSetTotalSize>()},
    {"NV.Game.Core.ResLoader::Internal_GetDownloadSize", Bind<&c::ResLoaderGetDownloadSize>()},
    {"NV.Game.Core.ResLoader::Internal_SetDownloadSize", Bind<&c::ResLoaderSetDownloadSize>()},
    {"NV.Game.Core.ResLoader::Internal_GetProgress", Bind<&c::ResLoaderGetProgress>()},
    {"NV.Game.Core.ResLoader::Internal_SetProgress", Bind<&c::ResLoaderSetProgress>()},
    {"NV.Game.Core.ResLoader::Internal_SetLobbyDownloadProgress",
     Bind<&c::ResLoaderSetLobbyDownloadProgress>()},
    {"NV.Game.Core.ResLoader::Internal_ClearProgress", Bind<&c::ResLoaderClearProgress>()},
    {"NV.Game.Core.ResLoader::Internal_NetProgress", Bind<&c::ResLoaderNetProgress>()},
    {"NV.Game.Core.ResLoader::Internal_SetNetUIMessage", Bind<&c::ResLoaderSetNetUIMessage>()},

    {"NV.Game.Core.Env::Internal_Get", Bind<&c::EnvGet>()},
    {"NV.Game.Core.Env::Internal_Set", Bind<&c::EnvSet>()},
    {"NV.Game.Core.Env::Internal_GetLoadAB", Bind<&c::EnvGetLoadAB>()},
    {"NV.Game.Core.Env::Internal_SetLoadAB", Bind<&c::EnvSetLoadAB>()},
    {"NV.Game.Core.Util::Internal_ReadFile", Bind<&c::UtilReadFile>()},
    {"NV.Game.Core.Util::Internal_SaveText", Bind<&c::UtilSaveText>()},
    {"NV.Game.Core.Util::Internal_SaveBytes", Bind<&c::UtilSaveBytes>()},
    {"NV.Game.Core.Util::Internal_MoveFile", Bind<&c::UtilMoveFile>()},
    {"NV.Game.Core.Timer::Internal_Call", Bind<&c::TimerCall>()},
    {"NV.Game.Core.Audio::Internal_Play", Bind<&c::AudioPlay>()},
    {"NV.Game.Core.Log::Internal_Action", Bind<&c::LogAction>()},
    {"NV.Game.Core.Launch::Internal_ReadFile", Bind<&c::LaunchReadFile>()},
    {"NV.Game.Core.NVLog::Internal_Write", Bind<&c::NVLogWrite>()},

    {"NV.Game.Core.Net::Internal_GetText", Bind<&c::NetGetText>()},
    {"NV.Game.Core.Net::Internal_DownLoadFile", Bind<&c::NetDownLoadFile>()},
    {"NV.Game.Core.Net::Internal_DownloadTask", Bind<&c::NetDownloadTask>()},
    {"NV.Game.Core.Net::Internal_Exit", Bind<&c::NetExit>()},
    {"NV.Game.Core.ZipHelper::Internal_UnzipFile", Bind<&c::ZipUnzipFile>()},
    {"NV.Game.Core.ZipHelper::Internal_Zip", Bind<&c::ZipZip>()},
    {"NV.Game.Core.ZipHelper::Internal_GetDirName", Bind<&c::ZipGetDirName>()},

    {"NV.GameLobby.QuickSaveManager::Internal_Save", Bind<&c::QuickSave>()},
    {"NV.GameLobby.QuickSaveManager::Internal_Load", Bind<&c::QuickLoad>()},
    {"NV.GameLobby.QuickSaveManager::Internal_SaveObject", Bind<&c::QuickSaveObject>()},
    {"NV.GameLobby.QuickSaveManager::Internal_LoadObject", Bind<&c::QuickLoadObject>()},
    {"NV.GameLobby.QuickSaveManager::Internal_SaveCache", Bind<&c::QuickSaveCache>()},
    {"NV.GameLobby.QuickSaveManager::Internal_LoadCache", Bind<&c::QuickLoadCache>()},
    {"NV.GameLobby.AES::Internal_Encrypt", Bind<&c::AesEncrypt>()},
    {"NV.GameLobby.AES::Internal_Decrypt", Bind<&c::AesDecrypt>()},
    {"RLFramework.CSVTable::Internal_Read", Bind<&c::CsvRead>()},
    {"RLFramework.CSVTable::Internal_Split", Bind<&c::CsvSplit>()},
};

// Engine asset types and the scriptapi classes that stand for them. Sprites and textures are named by the
// script runtime itself, with the UI elements that show them.
struct AssetClass {
  // The asset's type name on the engine side; it can differ from the managed class name, as
  // "Prefab" does.
  const char* engine_type;
  // Full managed name, namespace included, with a dot before the class; the double colon of the
  // call table appears only where a method follows.
  const char* managed_name;
};
// One row per asset type. "Prefab" goes to Engine.GameObject, so scripts see a prefab through the
// game object class, while the other two rows keep the engine's name and only gain the namespace.
constexpr AssetClass kAssetClasses[] = {
    {"TextAsset", "Engine.TextAsset"},
    {"AudioClip", "Engine.AudioClip"},
    {"Prefab", "Engine.GameObject"},
};

}  // namespace

// Registers both tables with process-wide script services, so it takes no argument and returns
// nothing. The calls must be offered before scripts use them: Mono resolves an internal call by
// name, and a method with no registered function throws when it is invoked.
void OfferLobbyScriptServices() {
  // The table has static storage, so its rows and strings stay valid for the whole run whether or
  // not the runtime copies them.
  NV::Plugin::IL::ScriptBindings::Offer(kCalls);
  // Adds the rows one at a time, in table order; a new asset type needs just another row above,
  // with no change to this loop.
  for (const AssetClass& row : kAssetClasses)
    NV::Plugin::IL::HostTypes::Add(row.engine_type, row.managed_name);
}

}  // namespace NV::GameLobby
