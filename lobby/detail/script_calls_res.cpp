// Town scripts' asset loads (NV.Game.Core.Res), the download-progress counter (ResLoader) and the engine
// asset wrappers the loads hand out. Every asset goes to the script through ScriptAssets, so the UI
// elements and the clip player take back the same assets (`image.sprite = Res.Load<Sprite>(...)`).
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/Res.h"
#include "core/ResLoader.h"
#include "lobby/detail/script_calls.h"
#include "lobby/detail/script_calls_support.h"
#include "platform/engine/media/audio_clip.h"
#include "platform/engine/media/sprite.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/prefab.h"
#include "platform/engine/text_asset.h"
#include "platform/interp/text.h"
#include "script/ScriptAssets.h"
#include "script/ScriptCallSupport.h"

namespace NV::GameLobby::script_calls {
namespace {

using NV::Game::Core::Res;
using NV::Game::Core::ResLoader;
using NV::Plugin::IL::ScriptAssets;
using NV::Plugin::IL::ScriptDomain;
using NV::Plugin::IL::detail::CallDomain;
using NV::Plugin::IL::detail::IsTrue;
using NV::Plugin::IL::detail::Resolve;
using NV::Plugin::IL::detail::ResolveForCaller;

using AssetLoad = std::shared_ptr<engine::Object> (*)(const std::string& res, bool single);
using AssetLoadAsync = void (*)(const std::string& res, bool single, Res::AssetCallback complete,
                                Res::ProgressCallback progress);

// Gives every asset type the same signature by returning the base pointer, which lets the kind
// table below hold plain function pointers. `single` chooses between the loader's two entry
// points.
template <typename T>
std::shared_ptr<engine::Object> LoadAs(const std::string& res, bool single) {
  return single ? Res::LoadAssetSingle<T>(res) : Res::Load<T>(res);
}

template <typename T>
void LoadAsyncAs(const std::string& res, bool single, Res::AssetCallback complete,
                 Res::ProgressCallback progress) {
  // Stays empty when there is no completion callback, so the loader gets an empty function and not
  // a wrapper that would call one.
  std::function<void(std::shared_ptr<T>)> typed;
  // The loader wants a callback for the exact type, while the script side takes the base type. The
  // wrapper passes the asset on, and the pointer converts on the way.
  if (complete)
    typed = [complete = std::move(complete)](std::shared_ptr<T> asset) { complete(std::move(asset)); };
  if (single)
    Res::LoadAssetAsyncSingle<T>(res, std::move(typed), std::move(progress));
  else
    Res::LoadAssetAsync<T>(res, std::move(typed), std::move(progress));
}

// The engine type a typed load asks the loader for, by the scriptapi class the script named. A class
// not listed (a script's own base class, say) loads the asset as it is, and the script's cast decides.
struct AssetKind {
  std::string_view managed;
  AssetLoad load;
  AssetLoadAsync load_async;
};
// Serves both as the first row of the table and as the fallback for class names the table does not
// hold.
constexpr AssetKind kAnyAsset = {"Engine.Object", &LoadAs<engine::Object>, &LoadAsyncAs<engine::Object>};
constexpr AssetKind kAssetKinds[] = {
    kAnyAsset,
    {"Engine.TextAsset", &LoadAs<engine::TextAsset>, &LoadAsyncAs<engine::TextAsset>},
    {"Engine.Texture2D", &LoadAs<engine::Texture2D>, &LoadAsyncAs<engine::Texture2D>},
    {"Engine.Sprite", &LoadAs<engine::Sprite>, &LoadAsyncAs<engine::Sprite>},
    {"Engine.AudioClip", &LoadAs<engine::AudioClip>, &LoadAsyncAs<engine::AudioClip>},
    // A prefab is a scene object's template: scripts load it as a GameObject.
    {"Engine.GameObject", &LoadAs<engine::Prefab>, &LoadAsyncAs<engine::Prefab>},
};

// The match is exact and case-sensitive: "Engine.Sprite" finds the sprite row, "Sprite" falls back
// to kAnyAsset. The returned reference points to static data, so it stays valid after the name
// passed in is gone.
const AssetKind& KindOf(std::string_view managed) {
  for (const AssetKind& k : kAssetKinds)
    if (k.managed == managed) return k;
  return kAnyAsset;
}

// Has the same shape as the size callbacks for downloads: an empty function without a listener,
// otherwise a lambda that shares ownership of the held callback. `where` must outlive it, which
// string literals do.
Res::ProgressCallback ProgressOf(const Held& held, const char* where) {
  if (!held) return {};
  return [held, where](float p) {
    const interp::Arg args[] = {interp::Arg::Float(p)};
    held->Call(where, args);
  };
}

}  // namespace

// An id that does not resolve to a text asset gives null; an asset with empty text gives an empty
// string.
MonoString* TextAssetGetText(std::int32_t id) {
  auto* asset = ResolveForCaller<engine::TextAsset>(id, "TextAsset");
  return asset ? interp::NewString(asset->text()) : nullptr;
}

MonoArray* TextAssetGetBytes(std::int32_t id) {
  // Resolves in two steps, unlike TextAssetGetText, because the domain itself is needed afterwards
  // to create the byte array.
  ScriptDomain* d = CallDomain();
  auto* asset = d ? Resolve<engine::TextAsset>(*d, id, "TextAsset") : nullptr;
  return asset ? NewByteArray(*d, asset->bytes()) : nullptr;
}

std::int32_t TextureGetWidth(std::int32_t id) {
  auto* texture = ResolveForCaller<engine::Texture2D>(id, "Texture2D");
  // The number getters here and below answer 0 when the id does not resolve, so a 0 alone does not
  // prove that the asset has that value.
  return texture ? texture->width() : 0;
}

std::int32_t TextureGetHeight(std::int32_t id) {
  auto* texture = ResolveForCaller<engine::Texture2D>(id, "Texture2D");
  return texture ? texture->height() : 0;
}

MonoObject* SpriteGetTexture(std::int32_t id) {
  ScriptDomain* d = CallDomain();
  auto* sprite = d ? Resolve<engine::Sprite>(*d, id, "Sprite") : nullptr;
  // The texture goes out through ScriptAssets like a loaded asset, so the domain is needed here as
  // well as the sprite.
  return sprite ? ScriptAssets::ToManaged(*d, sprite->texture()) : nullptr;
}

void SpriteGetRect(std::int32_t id, engine::Rect* rect) {
  auto* sprite = ResolveForCaller<engine::Sprite>(id, "Sprite");
  // The output is written even when the sprite does not resolve, so the caller reads a default
  // rectangle and not whatever its variable held before.
  if (rect) *rect = sprite ? sprite->rect() : engine::Rect{};
}

float SpriteGetPixelsPerUnit(std::int32_t id) {
  auto* sprite = ResolveForCaller<engine::Sprite>(id, "Sprite");
  // Code that divides by this value must expect 0 for an id that does not resolve to a sprite.
  return sprite ? sprite->pixelsPerUnit() : 0.0f;
}

float ClipGetLength(std::int32_t id) {
  auto* clip = ResolveForCaller<engine::AudioClip>(id, "AudioClip");
  return clip ? clip->length() : 0.0f;
}

std::int32_t ClipGetSamples(std::int32_t id) {
  auto* clip = ResolveForCaller<engine::AudioClip>(id, "AudioClip");
  return clip ? clip->samples() : 0;
}

std::int32_t ClipGetChannels(std::int32_t id) {
  auto* clip = ResolveForCaller<engine::AudioClip>(id, "AudioClip");
  return clip ? clip->channels() : 0;
}

std::int32_t ClipGetFrequency(std::int32_t id) {
  auto* clip = ResolveForCaller<engine::AudioClip>(id, "AudioClip");
  return clip ? clip->frequency() : 0;
}

MonoObject* ResLoad(MonoString* res, MonoString* type, MonoBoolean single) {
  ScriptDomain* d = CallDomain();
  if (!d) return nullptr;
  // The temporary text ends with this statement, but the kind refers to the static table and can
  // be used on the next line.
  const AssetKind& kind = KindOf(interp::ToUtf8(type));
  return ScriptAssets::ToManaged(*d, kind.load(interp::ToUtf8(res), IsTrue(single)));
}

void ResLoadAsync(MonoString* res, MonoString* type, MonoBoolean single, MonoObject* complete,
                  MonoObject* progress) {
  ScriptDomain* d = CallDomain();
  if (!d) return;
  Held done = HeldCallback::Hold(*d, complete);
  Held told = HeldCallback::Hold(*d, progress);
  // Checked before the load starts: a callback that was given but could not be held cancels the
  // whole load, while one left out is accepted.
  if ((complete && !done) || (progress && !told)) return;
  Res::AssetCallback cb;
  if (done) {
    cb = [done](std::shared_ptr<engine::Object> asset) {
      // Completion can come after the script has gone. The wrapper object must be made in a living
      // domain, so the domain is taken from the callback now and `d` is not captured.
      ScriptDomain* live = done->Live();
      if (!live) return;
      const interp::Arg args[] = {interp::Arg::Object(ScriptAssets::ToManaged(*live, std::move(asset)))};
      done->Call("[Res.LoadAssetAsync]", args);
    };
  }
  // The class name picks the row, and its function restores the concrete engine type. An empty
  // `cb` stays empty all the way to the loader.
  KindOf(interp::ToUtf8(type))
      .load_async(interp::ToUtf8(res), IsTrue(single), std::move(cb),
                  ProgressOf(told, "[Res.LoadAssetAsync]"));
}

MonoString* ResGetDllWithPath(MonoString* name) {
  const std::optional<std::string> file = Res::GetDllWithPath(interp::ToUtf8(name));
  // Null tells the script that no file was found, which an empty string would leave open.
  return file ? interp::NewString(*file) : nullptr;
}

void ResUnLoadAssetBundle(MonoString* abname, MonoBoolean single) {
  // The two calls match the `single` choice made when loading, so a script should pass the same
  // value to both.
  if (IsTrue(single))
    Res::UnLoadAssetBundleSingle(interp::ToUtf8(abname));
  else
    Res::UnLoadAssetBundle(interp::ToUtf8(abname));
}

void ResUnLoadAsset(MonoString* res, MonoBoolean destroy) {
  Res::UnLoadAsset(interp::ToUtf8(res), IsTrue(destroy));
}

void ResLoadScene(MonoString* scene, MonoBoolean additive, MonoObject* progress, MonoObject* paused,
                  MonoObject* loaded) {
  ScriptDomain* d = CallDomain();
  if (!d) return;
  Held told = HeldCallback::Hold(*d, progress);
  Held held = HeldCallback::Hold(*d, paused);
  Held done = HeldCallback::Hold(*d, loaded);
  // Each of the three callbacks may be left out, but one that was given and cannot be held stops
  // the scene load before it begins.
  if ((progress && !told) || (paused && !held) || (loaded && !done)) return;
  std::function<void()> on_paused;
  // This callback takes no arguments and so needs no domain to prepare any. The functions left
  // empty tell the loader that nobody listens.
  if (held) on_paused = [held] { held->Call("[Res.LoadScene]"); };
  std::function<void(bool)> on_loaded;
  if (done) {
    on_loaded = [done](bool ok) {
      const interp::Arg args[] = {interp::Arg::Bool(ok)};
      done->Call("[Res.LoadScene]", args);
    };
  }
  Res::LoadScene(interp::ToUtf8(scene), IsTrue(additive), ProgressOf(told, "[Res.LoadScene]"),
                 std::move(on_paused), std::move(on_loaded));
}

void ResUnLoadScene(MonoString* path) {
  Res::UnLoadScene(interp::ToUtf8(path));
}

void ResYieldCall(MonoObject* func) {
  ScriptDomain* d = CallDomain();
  if (!d) return;
  Held held = HeldCallback::Hold(*d, func);
  // Without a function to run there is nothing to schedule, so null and a failed hold both end
  // here. The lambda's copy keeps the callback alive until the deferred call.
  if (held) Res::YieldCall([held] { held->Call("[Res.YieldCall]"); });
}

std::uint64_t ResLoaderGetTotalSize() {
  // The counters are static members of ResLoader, shared by native code and scripts, so these
  // accessors need neither a domain nor an id.
  return ResLoader::totalSize;
}
void ResLoaderSetTotalSize(std::uint64_t value) {
  ResLoader::totalSize = value;
}
std::uint64_t ResLoaderGetDownloadSize() {
  return ResLoader::downloadSize;
}
void ResLoaderSetDownloadSize(std::uint64_t value) {
  ResLoader::downloadSize = value;
}
float ResLoaderGetProgress() {
  return ResLoader::Progress();
}
void ResLoaderSetProgress(float value) {
  ResLoader::set_Progress(value);
}

void ResLoaderSetLobbyDownloadProgress(MonoObject* callback) {
  ScriptDomain* d = CallDomain();
  if (!d) return;
  Held held = HeldCallback::Hold(*d, callback);
  // Here null has a meaning of its own: it removes the listener. A callback that cannot be held
  // removes it too, so the previous one does not stay in place.
  if (!held) {
    ResLoader::lobbyDownloadProgress = nullptr;
    return;
  }
  // The static function owns the held callback until the next assignment. Setting another listener
  // therefore releases this one.
  ResLoader::lobbyDownloadProgress = [held](float progress, float downloaded, float total) {
    const interp::Arg args[] = {interp::Arg::Float(progress), interp::Arg::Float(downloaded),
                                interp::Arg::Float(total)};
    held->Call("[ResLoader.lobbyDownloadProgress]", args);
  };
}

void ResLoaderClearProgress() {
  ResLoader::ClearProgress();
}
void ResLoaderNetProgress(std::uint64_t downSize) {
  ResLoader::NetProgress(downSize);
}
void ResLoaderSetNetUIMessage(MonoString* mes) {
  ResLoader::SetNetUIMessage(interp::ToUtf8(mes));
}

}  // namespace NV::GameLobby::script_calls
