#pragma once
// The method cache of one script type, shared by every script component of that type: a method is
// looked up once per type and name, misses included, so a callback the script does not implement costs
// one lookup per frame and no search.
//
// A name stands for the method found the first time it is asked for, with that call's number of
// arguments; later calls under the name use that answer. Keyed on one domain's classes: it goes with the
// domain.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include <mono/metadata/object.h>

#include "platform/interp/invoke.h"
#include "script/ScriptCallback.h"

namespace NV::Plugin::IL {

class ScriptDomain;
class ILBehaviourAdapter;

class TypeInvoker {
 public:
  // `type` must be a script type of `domain`.
  TypeInvoker(ScriptDomain& domain, MonoClass* type);
  TypeInvoker(const TypeInvoker&) = delete;
  TypeInvoker& operator=(const TypeInvoker&) = delete;

  MonoClass* Type() const { return type_; }
  ScriptDomain& AppDomain() const { return domain_; }

  struct MethodCache {
    std::string Name;
    MonoMethod* Method = nullptr;  // null: the type has no such method
    int Params = 0;                // the parameter count Method takes
  };

  // The method `name` with `param_count` parameters on the type or its script base classes, looked up on
  // the first request for the name.
  MonoMethod* Find(std::string_view name, int param_count);
  MonoMethod* Find(ScriptCallback callback);

  // Calls the method `name` with `args` on the agent's script object. Returns the call's outcome; a
  // missing method (or no script object) is a success with no value and nothing called.
  interp::InvokeResult Invoke(ILBehaviourAdapter& agent, std::string_view name,
                              std::span<const interp::Arg> args);
  interp::InvokeResult Invoke(ILBehaviourAdapter& agent, ScriptCallback callback,
                              std::span<const interp::Arg> args);

  std::size_t size() const { return Cache.size(); }

 private:
  const MethodCache& Lookup(std::string_view name, int param_count);
  interp::InvokeResult Call(ILBehaviourAdapter& agent, const MethodCache& entry,
                            std::span<const interp::Arg> args);

  ScriptDomain& domain_;
  MonoClass* type_;
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  std::unordered_map<std::string, MethodCache, NameHash, std::equal_to<>> Cache;
  // The engine callbacks, by their fixed names, without a map lookup.
  std::array<const MethodCache*, kScriptCallbackCount> callbacks_{};
};

}  // namespace NV::Plugin::IL
