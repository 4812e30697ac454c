/*
 * Implements the calls behind a script's component queries: one lists the components in a scope,
 * one turns a class name into a type object, and one tells whether a type is a script class. Each
 * starts from the calling domain and gives null or false without one. The listing takes no type
 * and so returns components of every class in the scope.
 */
#include "script/RedirectComponent.h"

#include <vector>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/reflection.h>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/interp/text.h"
#include "script/ScriptDomain.h"
#include "script/detail/icall_support.h"
#include "script/detail/icalls.h"
#include "script/detail/internal_call_groups.h"

namespace NV::Plugin::IL {
namespace {

// Scopes of Engine.ComponentQuery.
constexpr int kOnObject = 0;
constexpr int kInChildren = 1;
constexpr int kInParents = 2;

}  // namespace

void RedirectComponent::Register(ScriptDomain& /*domain*/) {
  detail::BindCallGroup(names::CallGroup::Component);
}

void RedirectComponent::Dispose() {}

namespace icalls {

MonoArray* QueryCollect(std::int32_t game_object_id, std::int32_t scope, MonoBoolean include_inactive) {
  ScriptDomain* d = detail::CallDomain();
  auto* go = d ? detail::Resolve<engine::GameObject>(*d, game_object_id, "game object") : nullptr;
  if (!go) return nullptr;
  const bool inactive = detail::IsTrue(include_inactive);
  // Held as Refs, not raw pointers, so a component that is destroyed before its turn in the
  // wrapper loop reads as null.
  std::vector<engine::Ref<engine::Component>> found;
  switch (scope) {
    // The object's own components are listed whatever include_inactive says.
    case kOnObject:
      for (const auto& c : go->components())
        if (c->IsAlive()) found.emplace_back(c.get());
      break;
    case kInChildren:
      for (engine::Component* c : go->GetComponentsInChildren<engine::Component>(inactive))
        found.emplace_back(c);
      break;
    // The climb starts at the object itself, so its own components come before those of its
    // ancestors.
    case kInParents:
      for (engine::Transform* t = go->transform(); t; t = t->parent()) {
        engine::GameObject* g = t->gameObject();
        // Skips this level only and keeps climbing: for an inactive child under an active parent,
        // the child's components are left out and the parent's are still listed.
        if (!inactive && !g->activeInHierarchy()) continue;
        for (const auto& c : g->components())
          if (c->IsAlive()) found.emplace_back(c.get());
      }
      break;
    default:
      detail::RaiseArgument("unknown component query scope");
      return nullptr;
  }
  // Filled as the wrappers are made: the array (on this stack) keeps each one reachable, which a C++
  // container would not. A script component whose script object cannot be made stays a null entry.
  MonoArray* out = mono_array_new(d->interp().mono(), d->api().component, found.size());
  for (std::size_t i = 0; i < found.size(); ++i)
    if (MonoObject* m = d->objects().ToManaged(found[i].get())) mono_array_setref(out, i, m);
  return out;
}

MonoReflectionType* QueryFindType(MonoString* full_name) {
  ScriptDomain* d = detail::CallDomain();
  if (!d) return nullptr;
  const std::string name = interp::ToUtf8(full_name);
  // Script classes are tried first, so a script class hides a host class of the same full name.
  MonoClass* k = d->FindScriptClass(name);
  if (!k) k = d->interp().FindHostClass(name);
  return k ? mono_type_get_object(d->interp().mono(), mono_class_get_type(k)) : nullptr;
}

MonoBoolean QueryIsScriptType(MonoReflectionType* type) {
  ScriptDomain* d = detail::CallDomain();
  // The null tests short-circuit, so the type is unwrapped only when there is one.
  return d && type && d->IsScriptClass(mono_class_from_mono_type(mono_reflection_type_get_type(type)));
}

}  // namespace icalls
}  // namespace NV::Plugin::IL
