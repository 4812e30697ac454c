/*
 * Adds a component to a game object for a script, by one of two routes. A script class gets a new
 * ILBehaviourAdapter with a script object bound to it, while an engine class is created through
 * the component registry and returned as its managed object. A missing type raises an argument
 * exception; a class that cannot be added is logged and gives null.
 */
#include "script/RedirectGameObject.h"

#include <mono/metadata/reflection.h>

#include "platform/engine/component_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/interp/invoke.h"
#include "script/HostTypes.h"
#include "script/ILBehaviourAdapter.h"
#include "script/ScriptDomain.h"
#include "script/detail/icall_support.h"
#include "script/detail/icalls.h"
#include "script/detail/internal_call_groups.h"

namespace NV::Plugin::IL {

void RedirectGameObject::Register(ScriptDomain& /*domain*/) {
  detail::BindCallGroup(names::CallGroup::GameObject);
}

void RedirectGameObject::Dispose() {}

MonoObject* RedirectGameObject::AddScriptComponent(ScriptDomain& domain, engine::GameObject& go,
                                                   MonoClass* klass) {
  // The engine wakes the new adapter at once on an active object; unbound, it forwards nothing yet.
  auto* adapter = go.AddComponent<ILBehaviourAdapter>();
  if (!adapter) return nullptr;
  // Script code in Awake may destroy this component; the reference then tests false and OnEnable
  // is not forwarded.
  engine::Ref<ILBehaviourAdapter> alive(adapter);
  interp::InvokeResult failure;
  MonoObject* instance = domain.NewScriptObject(klass, &failure);
  if (!instance) {
    // The adapter was added before the constructor ran, so a failed construction must take it off
    // again, or the object would keep a component with no script object.
    engine::Object::DestroyImmediate(adapter);
    // An exception from the script reaches the caller as it is; a failure without one is raised as
    // an invalid operation with the error text.
    if (failure.exception)
      detail::RaiseManaged(failure.exception);
    else
      detail::RaiseInvalidOperation(failure.error);
    return nullptr;
  }
  adapter->set_AppDomain(&domain);
  adapter->set_ILInstance(instance);
  // Once each, now that the script object exists, whether or not the object is active.
  adapter->Forward(ScriptCallback::Awake);
  if (alive) adapter->Forward(ScriptCallback::OnEnable);
  return instance;
}

namespace icalls {

MonoObject* GameObjectAddComponent(std::int32_t id, MonoReflectionType* type) {
  ScriptDomain* d = detail::CallDomain();
  auto* go = d ? detail::Resolve<engine::GameObject>(*d, id, "game object") : nullptr;
  if (!go) return nullptr;
  if (!type) {
    detail::RaiseArgument("AddComponent needs a type");
    return nullptr;
  }
  MonoClass* klass = mono_class_from_mono_type(mono_reflection_type_get_type(type));
  const std::string name = interp::ClassName(klass);
  if (d->IsScriptClass(klass)) {
    // A script class is settled in this branch and never reaches the registry, even when it is
    // abstract or no behaviour.
    if (!d->IsInstantiableScriptClass(klass, d->api().mono_behaviour)) {
      engine::Debug::LogError("[IL]AddComponent: " + name + " is not a script component class");
      return nullptr;
    }
    return RedirectGameObject::AddScriptComponent(*d, *go, klass);
  }
  const std::string_view engine_name = HostTypes::EngineName(name);
  // An empty name means that the class stands for no engine type, so the registry is not asked.
  const engine::ComponentType* entry =
      engine_name.empty() ? nullptr : engine::ComponentRegistry::Find(engine_name);
  // A transform is refused although the registry has an entry for it, with the same logged error
  // as an unknown class.
  if (!entry || entry->is_transform) {
    engine::Debug::LogError("[IL]AddComponent: the engine cannot add a " + name);
    return nullptr;
  }
  engine::Component* added = go->AddComponentOwned(entry->create());
  // For a plain engine component, ToManaged also records the id by which later script calls find
  // it.
  return added ? d->objects().ToManaged(added) : nullptr;
}

}  // namespace icalls
}  // namespace NV::Plugin::IL
