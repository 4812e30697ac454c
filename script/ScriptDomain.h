#pragma once
// One town's script domain as the lobby's script runtime sees it: the interpreter domain with scriptapi
// loaded, the town's assemblies, the engine objects its scripts can reach, the script components bound
// in it, their routines, the per-type method caches, the registrations made for it (adaptors, value-type
// binders) and the main-thread synchronization context its async code resumes on.
//
// Unloading takes everything of the town with it, in an order that leaves no engine object holding a
// handle into the domain: bus handlers of its origin go, every script component of the domain (those on
// objects kept across scene loads included) is unbound and destroyed, every GC handle is freed and every
// cache keyed on its classes is cleared, and only then does the runtime unload it.
//
// The main-thread context is pumped by a frame hook of the engine that was running when the domain was
// made; an Engine::Reset drops it, so a domain is made after a reset and unloaded before the next one.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <mono/metadata/object.h>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/interp/allow_list.h"
#include "platform/interp/domain.h"
#include "platform/interp/invoke.h"
#include "script/ApiClasses.h"
#include "script/ObjectTable.h"
#include "script/RoutineTable.h"

namespace NV::Plugin::IL {

class CrossBindingAdaptor;
class ILBehaviourAdapter;
class ValueTypeBinder;
class TypeInvoker;

struct ScriptDomainSettings {
  // Label of the domain in the runtime and in log lines.
  std::string name = "town";
  // Path of scriptapi.dll (its .mdb beside it is read when present).
  std::string api_assembly{};
  // Patterns added to the packaged allow-list (see ILGlobalSettings).
  std::vector<std::string> extra_allowed{};
};

class ScriptDomain {
 public:
  // A new domain with scriptapi loaded, its classes resolved and its synchronization context installed.
  // Null (with an error line) when the runtime or the API assembly fails.
  static std::unique_ptr<ScriptDomain> Create(const ScriptDomainSettings& settings);
  ScriptDomain(const ScriptDomain&) = delete;
  ScriptDomain& operator=(const ScriptDomain&) = delete;
  ~ScriptDomain();

  // The domain whose code is running on this thread (the one live domain of the lobby); null when none.
  static ScriptDomain* Current();

  // A number no other domain of the process had: the message-bus origin of its scripts' handlers.
  int id() const { return domain_->serial(); }
  bool IsLoaded() const { return domain_ && domain_->IsLoaded(); }
  interp::Domain& interp() { return *domain_; }
  const ApiClasses& api() const { return api_; }

  // Every reason the packaged allow-list and the load rules refuse a town assembly for (empty: it would be
  // accepted); what LoadScripts checks first, for tools. Any thread.
  static std::vector<std::string> ListRefusals(std::span<const std::uint8_t> assembly);

  // Checks and loads a town assembly. False with `error` (and an error line) when it is refused.
  bool LoadScripts(std::span<const std::uint8_t> assembly, std::span<const std::uint8_t> symbols,
                   std::string* error = nullptr);

  // Script types: classes of the town's assemblies.
  MonoClass* FindScriptClass(std::string_view full_name) const { return domain_->FindScriptClass(full_name); }
  bool IsScriptClass(MonoClass* klass) const { return domain_->IsScriptClass(klass); }
  // A script class that derives from `base` and can be instantiated (neither abstract nor generic).
  bool IsInstantiableScriptClass(MonoClass* klass, MonoClass* base) const;
  // A new object of a script class with its parameterless constructor run; null when the class has none
  // or the constructor threw (the failure in `failure`).
  MonoObject* NewScriptObject(MonoClass* klass, interp::InvokeResult* failure = nullptr);

  ObjectTable& objects() { return objects_; }
  RoutineTable& routines() { return routines_; }
  // The method cache of one script type, made on first request; valid while the domain is loaded.
  TypeInvoker* GetTypeInvoker(MonoClass* type);

  // Script components bound in this domain; Unload unbinds and destroys them.
  void TrackAdapter(ILBehaviourAdapter* adapter);
  std::vector<ILBehaviourAdapter*> LiveAdapters() const;

  // Host objects that stand for script objects and belong to the domain (scriptable objects); destroyed
  // on Unload.
  engine::Object* Adopt(std::unique_ptr<engine::Object> object);

  // Cross-binding adaptors: which host base classes script classes may derive from, and how host objects
  // for them are made. Registered in the domain's set-up, in order.
  void RegisterCrossBindingAdaptor(std::unique_ptr<CrossBindingAdaptor> adaptor);
  // The adaptor registered for the managed host class `base`; null when none.
  CrossBindingAdaptor* AdaptorFor(MonoClass* base) const;
  const std::vector<std::unique_ptr<CrossBindingAdaptor>>& adaptors() const { return adaptors_; }
  // Value-type binders: engine value types whose managed layout was checked against the engine's own.
  void RegisterValueTypeBinder(const ValueTypeBinder& binder);
  bool HasValueTypeBinder(std::string_view managed_name) const;

  // Runs the work queued on the domain's main-thread synchronization context (continuations of script
  // async code). The engine calls it once a frame, in the async-work step.
  void PumpMainThreadContext();

  // The internal calls declared by scriptapi that nothing binds (empty when all resolve).
  std::vector<std::string> UnboundInternalCalls() const;

  // See the file comment. Idempotent.
  void Unload();

 private:
  explicit ScriptDomain(std::unique_ptr<interp::Domain> domain);
  bool Start(const ScriptDomainSettings& settings);

  std::unique_ptr<interp::Domain> domain_;
  interp::AllowList allow_list_, extra_allowed_;
  ApiClasses api_;
  ObjectTable objects_;
  RoutineTable routines_;
  std::unordered_map<MonoClass*, std::unique_ptr<TypeInvoker>> type_invokers_;
  std::vector<engine::Ref<ILBehaviourAdapter>> adapters_{};
  std::vector<std::unique_ptr<engine::Object>> adopted_{};
  std::vector<std::unique_ptr<CrossBindingAdaptor>> adaptors_{};
  std::vector<std::string> binders_{};
  interp::GcHandle context_;
  std::shared_ptr<bool> pump_alive_{};
  int script_loads_ = 0;
  std::size_t prune_adapters_at_ = 256;
};

}  // namespace NV::Plugin::IL
