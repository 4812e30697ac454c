#pragma once
// The one script domain of the process: made and configured on first use, given the running town's
// assembly by the town loader, and thrown away when the child leaves the town, so that every town starts
// in a fresh domain with its script statics reset.
//
// Calling order for one town: the loader reads AppDomain() (a fresh domain after a Clear), registers the
// host call bindings (ScriptBindings::Register), calls Load with the town's assembly and loads the town's
// scene, whose script components create their script objects in this domain. One frame after the lobby
// scene is back, Clear.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "script/ScriptDomain.h"

namespace NV::Plugin::IL {

struct ILGlobalSettings {
  // Path of scriptapi.dll. Empty: the environment variable LOBBY_SCRIPTAPI_DLL, else "scriptapi.dll" in
  // the packaged resources.
  std::string api_assembly{};
  // Patterns added to the packaged allow-list of town assemblies, for test harness towns that inspect the
  // host (reflection, files); the lobby program never sets any.
  std::vector<std::string> extra_allowed{};
  // A script call running longer than this (seconds of real time) is stopped and its town ended (see
  // platform/interp/watchdog.h); 0 switches the watchdog off.
  double script_call_limit_seconds = 5.0;
};

class ILGlobal {
 public:
  ILGlobal() = delete;

  // Settings for the domains made from now on.
  static void Configure(ILGlobalSettings settings);

  // Told on the main thread, at the boundary of the stopped call, when the watchdog stopped a script call
  // of the domain: every later call into it is refused, and the handler ends the town (`why` names the
  // call and the limit). One handler; null removes it. Unset, the town's scripts stay stopped until the
  // next Clear.
  using TownStoppedHandler = std::function<void(const std::string& why)>;
  static void SetTownStoppedHandler(TownStoppedHandler handler);
  // Why the watchdog last stopped a town's scripts in this process (for a run's summary); empty when it
  // never did.
  static const std::string& LastTownStop() { return last_stop_; }

  // The domain; runs Init first when there is none. Null only when the runtime or the script API cannot
  // be loaded (an error line says why).
  static ScriptDomain* AppDomain();
  // Creates and configures the domain when there is none: value-type binders, cross-binding adaptors,
  // delegate registrations, method redirections and host call bindings, in that order. Does nothing
  // when a domain exists.
  static void Init();
  // Loads one town assembly (with its `.mdb` symbols, when given) into the domain, creating the domain
  // first when needed. False, with an error line naming the reason, when the domain cannot be made or the
  // assembly is refused (not a valid module, or one that imports native code, references modules or
  // assemblies outside the allowed set, or declares internal calls).
  static bool Load(std::vector<std::uint8_t> dlldata, std::optional<std::vector<std::uint8_t>> pdbdata = {});
  // The development host's form, which loads the project's compiled assemblies from disk; a player does
  // nothing.
  static void Load();
  // Discards the domain and everything registered for it, then writes "AppDomain destroy". Without a
  // domain it still drops the registrations and writes the line. Refused (error line) while script code
  // is running on this thread: the domain's code cannot be unloaded from under it.
  static void Clear();

  // The bytes of the most recent assembly Load, and the symbols of the most recent Load that had them;
  // null after Clear.
  static const std::vector<std::uint8_t>* AssemblyStream() { return fs.get(); }
  static const std::vector<std::uint8_t>* SymbolStream() { return p.get(); }

 private:
  static std::string ApiAssemblyPath();

  // The domain lives until Clear, never until the process's static destructors: by then the engine, the
  // bus and the invoker it unloads from may be gone (their destruction order is not ours to rely on), and
  // the runtime is never shut down anyway. A run that ends with a town loaded leaves it to the process.
  static std::unique_ptr<ScriptDomain>& DomainSlot();

  static inline ILGlobalSettings settings_;
  static inline TownStoppedHandler town_stopped_;
  static inline std::string last_stop_;
  static inline std::unique_ptr<ScriptDomain>& appdomain = DomainSlot();
  static inline std::shared_ptr<const std::vector<std::uint8_t>> fs;
  static inline std::shared_ptr<const std::vector<std::uint8_t>> p;
};

// Registers the script component types with the engine's component registry ("ILBehaviour",
// "ILBehaviourAdapter"). Init does it; call it earlier when scene documents with script components are
// read before the first domain is made.
void RegisterComponentTypes();

}  // namespace NV::Plugin::IL
