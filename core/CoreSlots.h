#pragma once
// The game core's two calls up into later subsystems. The core may link only the engine, so each call is
// a named function slot that the higher library fills at start-up (and tests fill as they need). Main
// thread only, like every caller of the slots.
#include <functional>
#include <string>

namespace NV::Game::Core {

struct CoreSlots {
  // The host channel's synchronous call (`NativeCommunicater.app_call_native`): message name, JSON
  // parameter text and callback-block id, answering the host's reply text. Filled by the bridge's
  // start-up; `Log.Action` sends through it. Unfilled: the message is dropped with a warning.
  static inline std::function<std::string(const std::string& message, const std::string& paramStr,
                                          const std::string& blockId)>
      callNative;
  // `ILGlobal.Clear`: releases the running town's script domain. Filled by the script runtime;
  // `ResLoader.Clear` calls it between emptying the message bus and the resource caches. Unfilled:
  // there is no domain to release, and the step is skipped.
  static inline std::function<void()> clearScriptDomain;

  // Empties every slot (tests, between cases).
  static void Clear() {
    callNative = nullptr;
    clearScriptDomain = nullptr;
  }
};

}  // namespace NV::Game::Core
