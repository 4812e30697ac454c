/*
 * Makes the process's script domain on demand, fills it with a town's assembly and tears it down
 * again. AppDomain runs Init when the slot is empty, and Load reaches the domain through
 * AppDomain, so neither needs an earlier Init call. The stored settings are read while Init runs,
 * so they must be in place before the first call that needs a domain. Clear empties the slot,
 * which makes the next request build and register everything anew.
 */
#include "script/ILGlobal.h"

#include <cstdlib>
#include <filesystem>

#include "platform/engine/application.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/log.h"
#include "platform/interp/domain.h"
#include "platform/interp/stack_trace.h"
#include "platform/interp/watchdog.h"
#include "script/CoroutineAdapter.h"
#include "script/ExceptionAdapter.h"
#include "script/IAsyncStateMachineAdapter.h"
#include "script/IEnumerableAdapter.h"
#include "script/ILBehaviour.h"
#include "script/MonoBehaviourAdapter.h"
#include "script/QuaternionBinder.h"
#include "script/RedirectComponent.h"
#include "script/RedirectDebug.h"
#include "script/RedirectGameObject.h"
#include "script/RedirectMonoBehaviour.h"
#include "script/RefDelegates.h"
#include "script/ScriptBindings.h"
#include "script/ScriptableObjectAdapter.h"
#include "script/Vector2Binder.h"
#include "script/Vector3Binder.h"
#include "script/Vector4Binder.h"
#include "script/detail/name_table.h"

namespace NV::Plugin::IL {

// Runs for each domain Init makes, and possibly earlier by a direct call, so registering the same
// names again must stay harmless.
void RegisterComponentTypes() {
  engine::ComponentRegistry::Register<ILBehaviour>(std::string(names::kILBehaviour));
  engine::ComponentRegistry::Register<ILBehaviourAdapter>(std::string(names::kILBehaviourAdapter));
}

// The static member appdomain is a reference bound to this slot. The function-local static is
// built on the first call, so the binding does not depend on the order in which source files are
// initialized.
std::unique_ptr<ScriptDomain>& ILGlobal::DomainSlot() {
  // Deliberately never destroyed (see the declaration).
  static auto* slot = new std::unique_ptr<ScriptDomain>();
  return *slot;
}

// Replaces the settings as a whole: a field the caller leaves out returns to its default.
void ILGlobal::Configure(ILGlobalSettings settings) {
  settings_ = std::move(settings);
}

void ILGlobal::SetTownStoppedHandler(TownStoppedHandler handler) {
  town_stopped_ = std::move(handler);
}

std::string ILGlobal::ApiAssemblyPath() {
  if (!settings_.api_assembly.empty()) return settings_.api_assembly;
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("LOBBY_SCRIPTAPI_DLL"); env && *env) return env;
  return (std::filesystem::path(engine::Application::streamingAssetsPath()) / "scriptapi.dll").string();
}

// A failed Init leaves the slot empty, so the next call tries again. The slot keeps ownership; the
// pointer must not be used after Clear.
ScriptDomain* ILGlobal::AppDomain() {
  if (!appdomain) Init();
  return appdomain.get();
}

void ILGlobal::Init() {
  if (appdomain) return;
  RegisterComponentTypes();
  interp::Watchdog::Configure({.limit_seconds = settings_.script_call_limit_seconds});
  interp::Watchdog::SetStopHandler([](MonoDomain* stopped, const std::string& why) {
    // Ignores a stop of any domain but the current one. The slot is still null while Create runs,
    // so a stop reported then is ignored too.
    if (!appdomain || appdomain->interp().mono() != stopped) return;
    engine::Debug::LogError("[ILGlobal] the town's scripts were stopped: " + why);
    // Stored before the handler runs, so the handler can already read it through LastTownStop.
    last_stop_ = why;
    if (town_stopped_) town_stopped_(why);
  });
  appdomain = ScriptDomain::Create(
      {.name = "town", .api_assembly = ApiAssemblyPath(), .extra_allowed = settings_.extra_allowed});
  if (!appdomain) return;
  // From here on, anything that reads AppDomain gets the domain being configured.
  ScriptDomain& domain = *appdomain;

  // The binders are temporaries, so the domain must not keep pointers to them.
  QuaternionBinder().RegisterIn(domain);
  Vector2Binder().RegisterIn(domain);
  Vector3Binder().RegisterIn(domain);
  Vector4Binder().RegisterIn(domain);

  domain.RegisterCrossBindingAdaptor(std::make_unique<CoroutineAdapter>());
  domain.RegisterCrossBindingAdaptor(std::make_unique<ExceptionAdapter>());
  domain.RegisterCrossBindingAdaptor(std::make_unique<IAsyncStateMachineAdapter>());
  domain.RegisterCrossBindingAdaptor(std::make_unique<IEnumerableAdapter>());
  domain.RegisterCrossBindingAdaptor(std::make_unique<MonoBehaviourAdapter>());
  domain.RegisterCrossBindingAdaptor(std::make_unique<ScriptableObjectAdapter>());

  RefDelegates::Register(domain);

  RedirectDebug::Register(domain);
  RedirectGameObject::Register(domain);
  RedirectMonoBehaviour::Register(domain);
  RedirectComponent::Register(domain);

  // The host call bindings are registered by the town loader too; binding them here means no script of
  // the domain can run before they are, and the start-up check sees every internal call.
  ScriptBindings::Register(domain);
  // A player never loads the development host's assemblies from disk (Load() without arguments).
}

bool ILGlobal::Load(std::vector<std::uint8_t> dlldata, std::optional<std::vector<std::uint8_t>> pdbdata) {
  ScriptDomain* domain = AppDomain();
  auto assembly = std::make_shared<const std::vector<std::uint8_t>>(std::move(dlldata));
  std::shared_ptr<const std::vector<std::uint8_t>> symbols;
  if (pdbdata) {
    symbols = std::make_shared<const std::vector<std::uint8_t>>(std::move(*pdbdata));
    // Kept even if the load then fails, whereas fs changes only on success. A Load without symbols
    // leaves the earlier ones.
    p = symbols;
  }
  if (!domain) {
    engine::Debug::LogError("[ILGlobal] the town's assembly was not loaded: there is no script domain");
    return false;
  }
  if (!domain->LoadScripts(
          *assembly, symbols ? std::span<const std::uint8_t>(*symbols) : std::span<const std::uint8_t>()))
    return false;
  fs = std::move(assembly);
  return true;
}

void ILGlobal::Load() {}

void ILGlobal::Clear() {
  // Checked before anything is dropped, so a refused Clear leaves registrations, domain and
  // streams as they were.
  if (appdomain && !interp::CurrentStackTrace().empty()) {
    engine::Debug::LogError(
        "[ILGlobal] Clear was called from script code; the domain stays until it is called again");
    return;
  }
  ScriptBindings::Dispose();
  RedirectMonoBehaviour::Dispose();
  RedirectComponent::Dispose();
  // Takes the domain itself, so it must come before the unload; it gets null when there is none.
  RefDelegates::Dispose(appdomain.get());
  if (appdomain) appdomain->Unload();
  appdomain.reset();
  // Give back at once what only the old domain and its script objects held.
  interp::CollectGarbage();
  fs.reset();
  p.reset();
  engine::Debug::Log("AppDomain destroy");
}

}  // namespace NV::Plugin::IL
