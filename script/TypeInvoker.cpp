/*
 * Finds a script type's methods and calls them on the script objects of components. Requests by
 * name go through Lookup, which fills the map; requests by callback keep a pointer to the map's
 * entry in an array slot and skip the map from then on. Both Invoke forms end in Call, which picks
 * the short or the checked way into the runtime.
 */
#include "script/TypeInvoker.h"

#include "script/ILBehaviourAdapter.h"
#include "script/ScriptDomain.h"

namespace NV::Plugin::IL {

TypeInvoker::TypeInvoker(ScriptDomain& domain, MonoClass* type) : domain_(domain), type_(type) {}

const TypeInvoker::MethodCache& TypeInvoker::Lookup(std::string_view name, int param_count) {
  auto it = Cache.find(name);
  if (it == Cache.end()) {
    MonoMethod* m =
        domain_.interp().FindMethod(type_, name, param_count, interp::MethodSearch::ScriptClasses);
    // The name is copied into the key and the entry, as the caller's view may not outlive the
    // call.
    it = Cache.emplace(std::string(name), MethodCache{std::string(name), m, m ? param_count : 0}).first;
  }
  return it->second;
}

MonoMethod* TypeInvoker::Find(std::string_view name, int param_count) {
  return Lookup(name, param_count).Method;
}

MonoMethod* TypeInvoker::Find(ScriptCallback callback) {
  const auto i = static_cast<std::size_t>(callback);
  // The stored address stays valid: an unordered_map leaves its elements in place when it
  // rehashes, and no entry is erased. A null slot means not asked yet; a null Method inside the
  // entry means a known miss.
  if (!callbacks_[i]) callbacks_[i] = &Lookup(CallbackName(callback), CallbackArgCount(callback));
  return callbacks_[i]->Method;
}

interp::InvokeResult TypeInvoker::Invoke(ILBehaviourAdapter& agent, std::string_view name,
                                         std::span<const interp::Arg> args) {
  return Call(agent, Lookup(name, static_cast<int>(args.size())), args);
}

interp::InvokeResult TypeInvoker::Invoke(ILBehaviourAdapter& agent, ScriptCallback callback,
                                         std::span<const interp::Arg> args) {
  // Called to fill the slot, which is null until the first request and is dereferenced below.
  Find(callback);
  return Call(agent, *callbacks_[static_cast<std::size_t>(callback)], args);
}

interp::InvokeResult TypeInvoker::Call(ILBehaviourAdapter& agent, const MethodCache& entry,
                                       std::span<const interp::Arg> args) {
  if (!entry.Method) return {};
  MonoObject* self = agent.ILInstance();
  if (!self) return {};
  // A method without parameters, found on the object's own class, takes exactly what this passes (the
  // per-frame path); any other call is checked against the method's parameters.
  if (args.empty() && entry.Params == 0 && agent.InstanceClass() == type_)
    return interp::InvokeIn(domain_.interp().mono(), entry.Method, self, nullptr);
  return interp::Invoke(entry.Method, self, args);
}

}  // namespace NV::Plugin::IL
