// The internal calls behind scriptapi/Media: every row names its managed call beside the C++ function.
#include "lobby/MediaScriptCalls.h"

#include <cstdint>
#include <memory>
#include <string>

#include <mono/metadata/object.h>

#include "extensions/GameObjectAudioExtension.h"
#include "extensions/GameObjectTextureExtension.h"
#include "platform/engine/game_object.h"
#include "platform/interp/text.h"
#include "script/HeldCallback.h"
#include "script/ScriptAssets.h"
#include "script/ScriptBindings.h"
#include "script/ScriptCallSupport.h"
#include "script/ScriptDomain.h"

namespace NV::GameLobby {
namespace {

namespace il = NV::Plugin::IL;
using NV::Third::Extension::GameObjectAudioExtension;
using NV::Third::Extension::GameObjectAudioPlayer;
using NV::Third::Extension::GameObjectTextureExtension;
using Held = std::shared_ptr<il::HeldCallback>;

// The live scene object `id` names in the calling domain; null for 0, a stale id or another kind.
engine::GameObject* Object(std::int32_t id) {
  il::ScriptDomain* d = il::ScriptDomain::Current();
  return d && id != 0 ? dynamic_cast<engine::GameObject*>(d->objects().Find(id)) : nullptr;
}

// The asset held under `id` in the calling domain, looked up as a T. Without a domain, or for id
// 0, the result is null, so a script can pass 0 for no asset.
template <typename T>
std::shared_ptr<T> Asset(std::int32_t id) {
  il::ScriptDomain* d = il::detail::CallDomain();
  return d && id != 0 ? il::ScriptAssets::Find<T>(*d, id) : nullptr;
}

// Must run during the script's own call, while the calling domain is known. Null for a null
// delegate or when no domain is calling, so callers test the result before using it.
Held Hold(MonoObject* delegate) {
  il::ScriptDomain* d = il::detail::CallDomain();
  return d && delegate ? il::HeldCallback::Hold(*d, delegate) : nullptr;
}

// Wraps an asset for the script and ties it to `domain`; a null asset, such as the image of a
// failed load, becomes a null reference.
MonoObject* AssetArg(il::ScriptDomain& domain, std::shared_ptr<engine::Object> asset) {
  return asset ? il::ScriptAssets::ToManaged(domain, std::move(asset)) : nullptr;
}

// Turns the script's delegate into the player's. Without a delegate the result is an empty
// function; otherwise the closure shares ownership of the held callback, which therefore lasts as
// long as any copy of the closure.
GameObjectAudioPlayer::AudioPlayerDelegate Reporter(MonoObject* report) {
  Held held = Hold(report);
  if (!held) return nullptr;
  return [held](GameObjectAudioPlayer* player, int state) {
    // The domain may have been unloaded since the sound was started, so this is checked on each
    // report, before any argument is built.
    if (!held->Live()) return;
    const interp::Arg args[] = {interp::Arg::Int32(player->get_guid()), interp::Arg::Int32(state)};
    held->Call("[GameObjectAudioExtension]", args);
  };
}

// The script receives the extension's return value unchanged. An id of 0 or a stale one reaches
// the extension as a null object or clip.
std::int32_t AudioPlayClip(std::int32_t obj, std::int32_t clip, MonoObject* report) {
  return GameObjectAudioExtension::play_audio(Object(obj), Asset<engine::AudioClip>(clip), Reporter(report));
}

std::int32_t AudioPlayUrl(std::int32_t obj, MonoString* url, MonoBoolean isPath, MonoObject* report) {
  // The managed string is copied to UTF-8 once, and `isPath` then decides whether that text is
  // read as a file path or as a web address.
  const std::string text = interp::ToUtf8(url);
  return isPath ? GameObjectAudioExtension::play_audio_at_path(Object(obj), text, Reporter(report))
                : GameObjectAudioExtension::play_audio_with_url(Object(obj), text, Reporter(report));
}

void AudioCommand(std::int32_t obj, std::int32_t guid, std::int32_t command) {
  engine::GameObject* go = Object(obj);
  // The numbers are an agreement with the managed caller and must change on both sides together.
  // Commands 0 to 5 come in pairs, one sound and then all sounds of the object: 2 with guid 7
  // pauses sound 7, while 3 pauses them all and ignores the guid. Commands 6 to 8 act on a single
  // sound.
  switch (command) {
    case 0:
      return GameObjectAudioExtension::stop_audio(go, guid);
    case 1:
      return GameObjectAudioExtension::stop_all_audio(go);
    case 2:
      return GameObjectAudioExtension::pause_audio(go, guid);
    case 3:
      return GameObjectAudioExtension::pause_all_audio(go);
    case 4:
      return GameObjectAudioExtension::resume_audio(go, guid);
    case 5:
      return GameObjectAudioExtension::resume_all_audio(go);
    case 6:
      return GameObjectAudioExtension::replay_audio(go, guid);
    case 7:
      return GameObjectAudioExtension::loop_audio(go, guid);
    case 8:
      return GameObjectAudioExtension::unloop_audio(go, guid);
    default:
      // An unknown number is reported to the script as an argument error, so a mismatch between
      // the two sides shows at once.
      il::detail::RaiseArgument("unknown sound command");
  }
}

// With `all` set the guid is ignored and every sound of the object gets the volume.
void AudioSetVolume(std::int32_t obj, std::int32_t guid, float volume, MonoBoolean all) {
  if (all)
    GameObjectAudioExtension::set_all_volume(Object(obj), volume);
  else
    GameObjectAudioExtension::set_volume(Object(obj), guid, volume);
}

// One float carries every answer: the length and the current time as they are, the two yes/no
// questions as 1 or 0. A playing sound asked with `what` 2 gives 1.0. The numbers are shared with
// the managed caller.
float AudioQuery(std::int32_t obj, std::int32_t guid, std::int32_t what) {
  engine::GameObject* go = Object(obj);
  switch (what) {
    case 0:
      return GameObjectAudioExtension::get_audio_length(go, guid);
    case 1:
      return GameObjectAudioExtension::get_current_time(go, guid);
    case 2:
      return GameObjectAudioExtension::is_audio_playing(go, guid) ? 1.0f : 0.0f;
    case 3:
      return GameObjectAudioExtension::is_audio_paused(go, guid) ? 1.0f : 0.0f;
    default:
      il::detail::RaiseArgument("unknown sound query");
      return 0.0f;
  }
}

// (result, image, url, error) for the script, the image held for its domain.
template <typename T>
auto ImageReport(MonoObject* cb) {
  // The delegate is held now, in the script's call; the closure runs later, when the load reports.
  Held held = Hold(cb);
  return [held](bool ok, std::shared_ptr<T> image, const std::string& url, const std::string& error) {
    if (!held) return;
    // The live domain is needed as well as the check, because the loaded image is registered with
    // it before being passed on.
    il::ScriptDomain* live = held->Live();
    if (!live) return;
    const interp::Arg args[] = {interp::Arg::Bool(ok), interp::Arg::Object(AssetArg(*live, std::move(image))),
                                il::TextArg(url), il::TextArg(error)};
    held->Call("[GameObjectTextureExtension]", args);
  };
}

void TextureLoadSprite(std::int32_t obj, MonoString* url, std::int32_t holder, MonoObject* cb) {
  NV::Third::Extension::WebSpriteTargetHandle::WebSpriteTargetHandleDelegate report;
  // ImageReport returns a callable closure even for a null delegate, so the test here is what
  // keeps `report` empty when the script wants no answer.
  if (cb) report = ImageReport<engine::Sprite>(cb);
  GameObjectTextureExtension::load_sprite(Object(obj), interp::ToUtf8(url), Asset<engine::Sprite>(holder),
                                          std::move(report));
}

void TextureLoadTexture(std::int32_t obj, MonoString* url, std::int32_t holder, MonoObject* cb) {
  NV::Third::Extension::WebTextureTargetHandle::WebTextureTargetHandleDelegate report;
  // As for sprites, `report` stays empty without a delegate. The type argument must match the
  // handle's image type, since it fixes the closure's signature.
  if (cb) report = ImageReport<engine::Texture2D>(cb);
  GameObjectTextureExtension::load_texture(Object(obj), interp::ToUtf8(url), Asset<engine::Texture2D>(holder),
                                           std::move(report));
}

MonoBoolean TexturePreload(std::int32_t obj, MonoString* url, float scale, MonoObject* cb) {
  NV::Third::Extension::GameObjectImagePreloader::GameObjectSpriteLoaderDelegate report;
  // Here the held callback itself is tested, so `report` stays empty both for a null delegate and
  // when no domain is calling.
  if (Held held = Hold(cb)) {
    report = [held](bool ok, const std::string& u, float min, const std::string& message) {
      if (!held->Live()) return;
      const interp::Arg args[] = {interp::Arg::Bool(ok), il::TextArg(u), interp::Arg::Float(min),
                                  il::TextArg(message)};
      held->Call("[GameObjectImagePreloader]", args);
    };
  }
  // The extension's bool is spelled out as 1 or 0 because a MonoBoolean is a byte-sized integer.
  return GameObjectTextureExtension::preload_image(Object(obj), interp::ToUtf8(url), scale, std::move(report))
             ? 1
             : 0;
}

using il::detail::Bind;

// clang-format off
const interp::InternalCall kCalls[] = {
    {"NV.Third.Extension.GameObjectAudioExtension::Internal_PlayClip", Bind<&AudioPlayClip>()},
    {"NV.Third.Extension.GameObjectAudioExtension::Internal_PlayUrl", Bind<&AudioPlayUrl>()},
    {"NV.Third.Extension.GameObjectAudioExtension::Internal_Command", Bind<&AudioCommand>()},
    {"NV.Third.Extension.GameObjectAudioExtension::Internal_SetVolume", Bind<&AudioSetVolume>()},
    {"NV.Third.Extension.GameObjectAudioExtension::Internal_Query", Bind<&AudioQuery>()},
    {"NV.Third.Extension.GameObjectTextureExtension::Internal_LoadSprite", Bind<&TextureLoadSprite>()},
    {"NV.Third.Extension.GameObjectTextureExtension::Internal_LoadTexture", Bind<&TextureLoadTexture>()},
    {"NV.Third.Extension.GameObjectTextureExtension::Internal_Preload", Bind<&TexturePreload>()},
};
// clang-format on

}  // namespace

void OfferMediaScriptCalls() {
  // The runtime finds each call by the full name in the table, so a renamed managed method or
  // class needs its row changed too. The table has static storage and outlives every domain.
  il::ScriptBindings::Offer(kCalls);
}

}  // namespace NV::GameLobby
