// Town scripts' environment, files, timers, clips and analytics (NV.Game.Core.Env, Util, Timer, Audio,
// Log, Launch) and the lobby logger scriptapi's own classes write through.
#include <memory>
#include <string>
#include <vector>

#include "core/Audio.h"
#include "core/Env.h"
#include "core/Launch.h"
#include "core/Log.h"
#include "core/NVLog.h"
#include "core/Timer.h"
#include "core/Util.h"
#include "lobby/detail/script_calls.h"
#include "lobby/detail/script_calls_support.h"
#include "platform/engine/media/audio_clip.h"
#include "platform/interp/text.h"
#include "script/ScriptAssets.h"
#include "script/ScriptCallSupport.h"

namespace NV::GameLobby::script_calls {
namespace {

using NV::Game::Core::Env;
using NV::Plugin::IL::ScriptDomain;
using NV::Plugin::IL::detail::CallDomain;
using NV::Plugin::IL::detail::IsTrue;

// Env.Internal_Get / Internal_Set's `which`, as scriptapi numbers them.
enum EnvField : std::int32_t { kHost = 0, kMod = 1, kTarget = 2, kComposed = 3, kRawResFileDir = 4 };

}  // namespace

// There are two readings of the host: kHost returns the stored field as it is, and kComposed
// returns what Env::HOST() gives. An unknown number raises an argument error, and the null after
// it only completes the call.
MonoString* EnvGet(std::int32_t which) {
  switch (which) {
    case kHost:
      return interp::NewString(Env::host);
    case kMod:
      return interp::NewString(Env::MOD());
    case kTarget:
      return interp::NewString(Env::TARGET());
    case kComposed:
      return interp::NewString(Env::HOST());
    case kRawResFileDir:
      return interp::NewString(Env::RAW_RESFILE_DIR());
    default:
      NV::Plugin::IL::detail::RaiseArgument("no such environment field");
      return nullptr;
  }
}

void EnvSet(std::int32_t which, MonoString* value) {
  std::string text = interp::ToUtf8(value);
  switch (which) {
    // Both host numbers write through set_HOST, although EnvGet reads them from different places.
    // A script that sets kComposed therefore affects kHost as well.
    case kHost:
    case kComposed:
      Env::set_HOST(std::move(text));
      return;
    case kMod:
      Env::set_MOD(std::move(text));
      return;
    case kTarget:
      Env::set_TARGET(std::move(text));
      return;
    default:
      NV::Plugin::IL::detail::RaiseArgument("the environment field cannot be written");
  }
}

MonoBoolean EnvGetLoadAB() {
  return Env::LOADAB ? 1 : 0;
}
void EnvSetLoadAB(MonoBoolean value) {
  // LOADAB is a static of Env, so a script's write changes the setting for native code as well as
  // for the other scripts.
  Env::LOADAB = IsTrue(value);
}

// Null tells the script that nothing could be read, which keeps that case apart from an existing
// file with no text in it.
MonoString* UtilReadFile(MonoString* fileName) {
  const std::optional<std::string> text = NV::Game::Core::Util::ReadFile(interp::ToUtf8(fileName));
  return text ? interp::NewString(*text) : nullptr;
}

MonoBoolean UtilSaveText(MonoString* fileName, MonoString* data) {
  // The view points into the temporary string made by ToUtf8, which lives until the end of this
  // full expression. Storing the view in a variable first would leave it dangling when SaveFile
  // runs.
  return NV::Game::Core::Util::SaveFile(interp::ToUtf8(fileName), std::string_view(interp::ToUtf8(data))) ? 1
                                                                                                          : 0;
}

MonoBoolean UtilSaveBytes(MonoString* fileName, MonoArray* data) {
  // Copied first: the managed array may move once the call returns to the runtime.
  const std::span<const std::uint8_t> view = Bytes(data);
  const std::vector<std::uint8_t> bytes(view.begin(), view.end());
  // Naming the span type explicitly selects the SaveFile overload for bytes, not the one for text.
  return NV::Game::Core::Util::SaveFile(interp::ToUtf8(fileName), std::span<const std::uint8_t>(bytes)) ? 1
                                                                                                        : 0;
}

MonoBoolean UtilMoveFile(MonoString* from, MonoString* to) {
  return NV::Game::Core::Util::MoveFile(interp::ToUtf8(from), interp::ToUtf8(to)) ? 1 : 0;
}

void TimerCall(float time, MonoObject* func) {
  ScriptDomain* d = CallDomain();
  if (!d) return;
  Held held = HeldCallback::Hold(*d, func);
  // The lambda shares ownership of the held callback, so the script function stays reachable until
  // the timer has fired and dropped it. When no callback could be held, no timer is started.
  if (held) NV::Game::Core::Timer::Call(time, [held] { held->Call("[Timer.Call]"); });
}

void AudioPlay(std::int32_t clipId, MonoObject* func) {
  ScriptDomain* d = CallDomain();
  if (!d) return;
  // An unloaded clip plays like no clip: the service writes its error line.
  auto clip = NV::Plugin::IL::ScriptAssets::Find<engine::AudioClip>(*d, clipId);
  Held held = HeldCallback::Hold(*d, func);
  // A null `func` passes this test and plays without notice of the end. A function that was given
  // but could not be held stops the call before any sound starts, since its end could not be
  // reported.
  if (func && !held) return;
  std::function<void()> ended;
  // `ended` stays an empty function when there is no callback, and Play receives it in that form.
  if (held) ended = [held] { held->Call("[Audio.Play]"); };
  NV::Game::Core::Audio::Play(std::move(clip), std::move(ended));
}

void LogAction(MonoString* id, MonoString* data) {
  NV::Game::Core::Log::Action(interp::ToUtf8(id), interp::ToUtf8(data));
}

MonoArray* LaunchReadFile(MonoString* fileName) {
  ScriptDomain* d = CallDomain();
  if (!d) return nullptr;
  const std::optional<std::vector<std::uint8_t>> bytes =
      NV::Game::Core::Launch::ReadFile(interp::ToUtf8(fileName));
  // A file that was read but is empty gives an array of length zero, while null means that the
  // read gave no result.
  return bytes ? NewByteArray(*d, *bytes) : nullptr;
}

void NVLogWrite(std::int32_t level, MonoString* text) {
  using NV::Game::Core::NVLog;
  // The switch is tested before the conversion to UTF-8, so disabled logging costs no string copy.
  if (!NVLog::enable) return;
  const std::string line = interp::ToUtf8(text);
  // Level 1 is a warning, 2 and above are errors, and everything else, negative numbers included,
  // is printed as plain output. Level 5 is thus an error and -1 an ordinary line.
  if (level >= 2)
    NVLog::Error(line);
  else if (level == 1)
    NVLog::Warning(line);
  else
    NVLog::Print(line);
}

}  // namespace NV::GameLobby::script_calls
