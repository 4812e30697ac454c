/*
 * Declares free functions whose signatures use only what managed and native code can both hold:
 * numbers, strings, arrays, delegates and plain structs behind pointers. An engine asset is named
 * by its integer id, so a script never holds a native pointer. Work that finishes later takes
 * delegates and returns nothing, while quick queries return their value directly. Mono binds
 * internal calls by name and does not compare parameter lists, so a change to a signature here
 * must be matched on the C# side or the arguments are misread at run time.
 */
#pragma once
// The internal calls behind scriptapi's game-core and lobby services (NV.Game.Core, NV.GameLobby,
// RLFramework) and the engine asset wrappers they hand out. Each runs behind the script runtime's shield
// (main thread, no C++ exception into managed code); the table in LobbyScriptCalls.cpp names them. Their
// parameters are those of the C# `extern` declarations.
#include <cstdint>

#include <mono/metadata/object.h>

#include "platform/engine/math/rect.h"

namespace NV::GameLobby::script_calls {

// Engine.TextAsset, Engine.Texture2D, Engine.Sprite, Engine.AudioClip
MonoString* TextAssetGetText(std::int32_t id);
MonoArray* TextAssetGetBytes(std::int32_t id);
std::int32_t TextureGetWidth(std::int32_t id);
std::int32_t TextureGetHeight(std::int32_t id);
MonoObject* SpriteGetTexture(std::int32_t id);
// The rectangle is written through a pointer into storage that the caller supplies, because a
// struct is awkward to return across this boundary.
void SpriteGetRect(std::int32_t id, engine::Rect* rect);
float SpriteGetPixelsPerUnit(std::int32_t id);
float ClipGetLength(std::int32_t id);
std::int32_t ClipGetSamples(std::int32_t id);
std::int32_t ClipGetChannels(std::int32_t id);
std::int32_t ClipGetFrequency(std::int32_t id);

// NV.Game.Core.Res
MonoObject* ResLoad(MonoString* res, MonoString* type, MonoBoolean single);
// With no return value, whatever the load produces can reach the script only through the two
// delegates.
void ResLoadAsync(MonoString* res, MonoString* type, MonoBoolean single, MonoObject* complete,
                  MonoObject* progress);
MonoString* ResGetDllWithPath(MonoString* name);
void ResUnLoadAssetBundle(MonoString* abname, MonoBoolean single);
void ResUnLoadAsset(MonoString* res, MonoBoolean destroy);
void ResLoadScene(MonoString* scene, MonoBoolean additive, MonoObject* progress, MonoObject* paused,
                  MonoObject* loaded);
void ResUnLoadScene(MonoString* path);
void ResYieldCall(MonoObject* func);

// NV.Game.Core.ResLoader
std::uint64_t ResLoaderGetTotalSize();
// Sizes are 64-bit on both sides of the call, since a 32-bit count would wrap at 4,294,967,296
// bytes.
void ResLoaderSetTotalSize(std::uint64_t value);
std::uint64_t ResLoaderGetDownloadSize();
void ResLoaderSetDownloadSize(std::uint64_t value);
float ResLoaderGetProgress();
void ResLoaderSetProgress(float value);
void ResLoaderSetLobbyDownloadProgress(MonoObject* callback);
void ResLoaderClearProgress();
void ResLoaderNetProgress(std::uint64_t downSize);
void ResLoaderSetNetUIMessage(MonoString* mes);

// NV.Game.Core.Env, Util, Timer, Audio, Log, Launch, NVLog
MonoString* EnvGet(std::int32_t which);
// `which` uses the numbers of EnvGet, but not every field can be written: 4, the raw resource
// directory, raises an argument error.
void EnvSet(std::int32_t which, MonoString* value);
MonoBoolean EnvGetLoadAB();
void EnvSetLoadAB(MonoBoolean value);
MonoString* UtilReadFile(MonoString* fileName);
MonoBoolean UtilSaveText(MonoString* fileName, MonoString* data);
// Bytes have a call of their own because UtilSaveText converts a managed UTF-16 string to UTF-8,
// which would not preserve arbitrary binary data.
MonoBoolean UtilSaveBytes(MonoString* fileName, MonoArray* data);
MonoBoolean UtilMoveFile(MonoString* from, MonoString* to);
void TimerCall(float time, MonoObject* func);
// `func` may be null, in which case the clip plays and nobody is told when it ends.
void AudioPlay(std::int32_t clipId, MonoObject* func);
void LogAction(MonoString* id, MonoString* data);
MonoArray* LaunchReadFile(MonoString* fileName);
void NVLogWrite(std::int32_t level, MonoString* text);

// NV.Game.Core.Net, ZipHelper
void NetGetText(MonoString* url, MonoObject* cb);
void NetDownLoadFile(MonoString* url, MonoString* path, MonoObject* complete, MonoObject* downloadSize);
void NetDownloadTask(MonoArray* names, MonoObject* complete, MonoObject* downloadSize);
void NetExit();
MonoBoolean ZipUnzipFile(MonoString* path, MonoArray* bytes, MonoString* outPath, MonoString* password,
                         MonoObject* events);
MonoBoolean ZipZip(MonoArray* paths, MonoString* zipPath, MonoString* password, MonoObject* events,
                   std::int32_t level);
MonoString* ZipGetDirName(MonoString* path);

// NV.GameLobby.QuickSaveManager, AES; RLFramework.CSVTable
void QuickSave(MonoString* key, MonoString* value);
MonoString* QuickLoad(MonoString* key, MonoString* defaultValue);
void QuickSaveObject(MonoString* key, MonoString* json);
MonoString* QuickLoadObject(MonoString* key);
void QuickSaveCache();
void QuickLoadCache();
MonoString* AesEncrypt(MonoString* text, MonoString* key);
MonoString* AesDecrypt(MonoString* text, MonoString* key);
MonoArray* CsvRead(MonoString* f_name, MonoBoolean isInner, MonoBoolean decrypt);
MonoArray* CsvSplit(std::int32_t how, MonoString* text);

}  // namespace NV::GameLobby::script_calls
