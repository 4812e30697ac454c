// Internal calls of Engine.Object, GameObject, Component, Behaviour and ScriptableObject, and the record
// reader's lookup of scene-placed script components.
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>

#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/log.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/prefab.h"
#include "platform/engine/transform.h"
#include "platform/interp/invoke.h"
#include "platform/interp/text.h"
#include "script/CrossBindingAdaptor.h"
#include "script/ILBehaviour.h"
#include "script/ScriptDomain.h"
#include "script/detail/icall_support.h"
#include "script/detail/icalls.h"
#include "script/detail/script_errors.h"

namespace NV::Plugin::IL::icalls {
namespace {

using detail::CallDomain;
using detail::IsTrue;
using detail::Resolve;

// Common start of the calls that need a live object: finds the calling domain, then resolves the
// id as a T. A null result means an exception is already pending, so callers just return their
// default. `domain` is written as soon as a domain is found, even if the id then fails to resolve.
template <typename T>
T* Get(std::int32_t id, std::string_view what, ScriptDomain** domain = nullptr) {
  ScriptDomain* d = CallDomain();
  if (!d) return nullptr;
  if (domain) *domain = d;
  return Resolve<T>(*d, id, what);
}

// Wraps an engine object for the script. It raises nothing: a null object or a missing domain
// simply becomes null, which lets callers pass on an empty engine result.
MonoObject* Managed(engine::Object* o) {
  ScriptDomain* d = ScriptDomain::Current();
  return d && o ? d->objects().ToManaged(o) : nullptr;
}

}  // namespace

// Uses Current instead of CallDomain so that asking never raises: without a domain, or with an
// unknown id, the answer is false.
MonoBoolean ObjectIsAlive(std::int32_t id) {
  ScriptDomain* d = ScriptDomain::Current();
  return d && d->objects().Find(id) != nullptr;
}

MonoString* ObjectGetName(std::int32_t id) {
  engine::Object* o = Get<engine::Object>(id, "object");
  return o ? interp::NewString(o->name()) : nullptr;
}

void ObjectSetName(std::int32_t id, MonoString* name) {
  if (engine::Object* o = Get<engine::Object>(id, "object")) o->set_name(interp::ToUtf8(name));
}

void ObjectDestroy(std::int32_t id, float delay) {
  // Destroying what is already gone is no error, as for the engine's own Destroy.
  if (ScriptDomain* d = CallDomain()) engine::Object::Destroy(d->objects().Find(id), delay);
}

void ObjectDestroyImmediate(std::int32_t id) {
  if (ScriptDomain* d = CallDomain()) engine::Object::DestroyImmediate(d->objects().Find(id));
}

void ObjectDontDestroyOnLoad(std::int32_t id) {
  if (ScriptDomain* d = CallDomain()) engine::Object::DontDestroyOnLoad(d->objects().Find(id));
}

MonoObject* ObjectInstantiate(std::int32_t id, std::int32_t parent_id, MonoBoolean world_position_stays,
                              MonoBoolean has_parent) {
  ScriptDomain* d = nullptr;
  engine::Object* original = Get<engine::Object>(id, "object to instantiate", &d);
  if (!original) return nullptr;
  engine::Transform* parent = nullptr;
  // The parent is resolved inside the condition. With `has_parent` set and `parent_id` 0 the
  // lookup is skipped and the parent stays null; a nonzero id that fails ends the call before
  // anything is copied.
  if (IsTrue(has_parent) && parent_id != 0 && !(parent = Resolve<engine::Transform>(*d, parent_id, "parent")))
    return nullptr;
  // A prefab loaded from a bundle reaches scripts as a GameObject; its copy is a new scene object.
  if (auto* prefab = dynamic_cast<engine::Prefab*>(original)) {
    // Without a parent argument the world position flag is forced to true, whatever the script
    // passed.
    engine::GameObject* copy =
        engine::Instantiate(*prefab, parent, IsTrue(has_parent) ? IsTrue(world_position_stays) : true);
    return copy ? d->objects().ToManaged(copy) : nullptr;
  }
  // A component cannot be copied alone, so its whole game object is the source and the matching
  // component is picked from the copy afterwards.
  auto* component = dynamic_cast<engine::Component*>(original);
  const engine::GameObject* source =
      component ? component->gameObject() : dynamic_cast<engine::GameObject*>(original);
  // Neither a component with a game object nor a game object itself, so there is nothing to copy.
  if (!source) {
    detail::RaiseArgument("only scene objects and components can be instantiated");
    return nullptr;
  }
  const bool stays = IsTrue(has_parent) ? IsTrue(world_position_stays) : true;
  engine::GameObject* copy = engine::Instantiate(source, parent, stays);
  if (!copy) return nullptr;
  if (!component) return d->objects().ToManaged(copy);
  // The copy's component is found by position: if the original is at index 2 of its game object,
  // parts[2] of the copy is returned. This relies on the copy listing its components in the same
  // order. The range check yields null if the index is negative or the copy has fewer parts.
  const int index = source->GetComponentIndex(component);
  const auto& parts = copy->components();
  return index >= 0 && index < static_cast<int>(parts.size()) ? d->objects().ToManaged(parts[index].get())
                                                              : nullptr;
}

// Runs for a managed object that already exists, so nothing is returned: the new engine object is
// linked to `self`.
void GameObjectCreate(MonoObject* self, MonoString* name) {
  ScriptDomain* d = CallDomain();
  // Tested before Create, so no engine object is made that would have no wrapper to link to.
  if (!d || !self) return;
  engine::GameObject* go = engine::GameObject::Create(interp::ToUtf8(name));
  d->objects().Link(self, go);
}

MonoObject* GameObjectGetTransform(std::int32_t id) {
  auto* go = Get<engine::GameObject>(id, "game object");
  return go ? Managed(go->transform()) : nullptr;
}

// The `&&` gives false on a failed lookup without touching the null pointer.
MonoBoolean GameObjectGetActiveSelf(std::int32_t id) {
  auto* go = Get<engine::GameObject>(id, "game object");
  return go && go->activeSelf();
}

MonoBoolean GameObjectGetActiveInHierarchy(std::int32_t id) {
  auto* go = Get<engine::GameObject>(id, "game object");
  return go && go->activeInHierarchy();
}

void GameObjectSetActive(std::int32_t id, MonoBoolean value) {
  if (auto* go = Get<engine::GameObject>(id, "game object")) go->SetActive(IsTrue(value));
}

std::int32_t GameObjectGetLayer(std::int32_t id) {
  auto* go = Get<engine::GameObject>(id, "game object");
  return go ? go->layer() : 0;
}

void GameObjectSetLayer(std::int32_t id, std::int32_t layer) {
  if (auto* go = Get<engine::GameObject>(id, "game object")) go->set_layer(layer);
}

MonoString* GameObjectGetTag(std::int32_t id) {
  auto* go = Get<engine::GameObject>(id, "game object");
  return go ? interp::NewString(go->tag()) : nullptr;
}

void GameObjectSetTag(std::int32_t id, MonoString* tag) {
  if (auto* go = Get<engine::GameObject>(id, "game object")) go->set_tag(interp::ToUtf8(tag));
}

// The domain is tested explicitly because there is no id to resolve, and Managed alone would
// return null without raising.
MonoObject* GameObjectFind(MonoString* name) {
  if (!CallDomain()) return nullptr;
  return Managed(engine::GameObject::Find(interp::ToUtf8(name)));
}

MonoObject* ComponentGetGameObject(std::int32_t id) {
  auto* c = Get<engine::Component>(id, "component");
  return c ? Managed(c->gameObject()) : nullptr;
}

MonoBoolean BehaviourGetEnabled(std::int32_t id) {
  auto* b = Get<engine::Behaviour>(id, "behaviour");
  return b && b->enabled();
}

void BehaviourSetEnabled(std::int32_t id, MonoBoolean value) {
  if (auto* b = Get<engine::Behaviour>(id, "behaviour")) b->set_enabled(IsTrue(value));
}

MonoBoolean BehaviourIsActiveAndEnabled(std::int32_t id) {
  auto* b = Get<engine::Behaviour>(id, "behaviour");
  return b && b->isActiveAndEnabled();
}

// Makes a script object in two steps: the managed instance first, then its engine side through the
// adaptor registered for ScriptableObject. A null type returns null silently, an unsuitable class
// is logged, and a failed construction raises.
MonoObject* ScriptableObjectCreateInstance(MonoReflectionType* type) {
  ScriptDomain* d = CallDomain();
  if (!d || !type) return nullptr;
  MonoClass* klass = mono_class_from_mono_type(mono_reflection_type_get_type(type));
  CrossBindingAdaptor* adaptor = d->AdaptorFor(d->api().scriptable_object);
  // An unsuitable class gives the script null and an error line in the log, not an exception.
  if (!adaptor || !d->IsInstantiableScriptClass(klass, d->api().scriptable_object)) {
    engine::Debug::LogError("[IL]ScriptableObject.CreateInstance: " + interp::ClassName(klass) +
                            " is not a script class derived from ScriptableObject");
    return nullptr;
  }
  interp::InvokeResult failure;
  MonoObject* instance = d->NewScriptObject(klass, &failure);
  if (!instance) {
    // An exception object is passed on as it is, so the script can catch its original type;
    // without one, only the error text is left to raise.
    if (failure.exception)
      detail::RaiseManaged(failure.exception);
    else
      detail::RaiseInvalidOperation(failure.error);
    return nullptr;
  }
  // Done only once the instance exists, since the adaptor needs it to create the engine
  // counterpart.
  adaptor->CreateCLRInstance(*d, instance);
  return instance;
}

// Walks the game object's ILBehaviour components in order and returns the script instance of the
// first whose type name equals `il_type` exactly. IL_TYPE may be unset, so it is tested before it
// is read.
MonoObject* FindPlacedScript(std::int32_t game_object_id, MonoString* il_type) {
  auto* go = Get<engine::GameObject>(game_object_id, "game object");
  if (!go) return nullptr;
  const std::string wanted = interp::ToUtf8(il_type);
  for (auto* placed : go->GetComponents<ILBehaviour>())
    if (placed->IL_TYPE && *placed->IL_TYPE == wanted) return placed->ILInstance();
  return nullptr;
}

}  // namespace NV::Plugin::IL::icalls
