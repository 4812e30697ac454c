/*
 * Maps engine objects to managed objects and back by instance id, with one entry per id holding a
 * reference to the object and a weak handle to its wrapper. ToManaged reuses or makes a wrapper,
 * taking its class from ClassFor, and IdOf and Find lead from a wrapper back to the object. Link
 * records script objects that already exist. While a DestroyScope is open, its objects are looked
 * up first and bypass the alive check.
 */
#include "script/ObjectTable.h"

#include <algorithm>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/transform.h"
#include "script/AdaptorObject.h"
#include "script/HostTypes.h"

namespace NV::Plugin::IL {

MonoObject* ObjectTable::ToManaged(engine::Object* object) {
  if (!object) return nullptr;
  const bool dying = !dying_.empty() && dying_.count(object->GetInstanceID()) &&
                     dying_.at(object->GetInstanceID()).first == object;
  if (!dying && !engine::IsAlive(object)) return nullptr;
  if (auto* adaptor = dynamic_cast<AdaptorObject*>(object)) return adaptor->ILInstance();
  const int id = object->GetInstanceID();
  // For a dying object the entry's reference may already read null, so the id alone has to match.
  // If the wrapper was collected, control falls through and a new one replaces the entry.
  if (auto it = entries_.find(id); it != entries_.end() && (dying || it->second.object.get() == object))
    if (MonoObject* w = it->second.wrapper.Target()) return w;
  MonoClass* klass = ClassFor(object);
  domain_.MakeCurrent();
  MonoObject* wrapper = mono_object_new(domain_.mono(), klass);
  if (!wrapper) return nullptr;
  // mono_object_new runs no constructor, so the id is written straight into the field; left at 0
  // it would resolve to nothing.
  mono_field_set_value(wrapper, api_.instance_id, const_cast<int*>(&id));
  Insert(id, Entry{engine::Ref<engine::Object>(object), domain_.handles().Watch(wrapper)});
  return wrapper;
}

engine::Object* ObjectTable::Find(int id) const {
  if (id == 0) return nullptr;
  if (!dying_.empty())
    if (auto d = dying_.find(id); d != dying_.end()) return d->second.first;
  auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : it->second.object.get();
}

int ObjectTable::IdOf(MonoObject* wrapper) const {
  // The class check comes first because the id field exists only in objects of this class.
  if (!wrapper || !mono_object_isinst(wrapper, api_.object)) return 0;
  int id = 0;
  mono_field_get_value(wrapper, api_.instance_id, &id);
  return id;
}

void ObjectTable::Link(MonoObject* script_object, engine::Object* host) {
  if (!script_object || !engine::IsAlive(host)) return;
  int id = host->GetInstanceID();
  mono_field_set_value(script_object, api_.instance_id, &id);
  // The wrapper handle stays empty: ToManaged gets an adaptor's script object from the adaptor
  // itself, so this entry serves Find.
  Insert(id, Entry{engine::Ref<engine::Object>(host), {}});
}

ObjectTable::DestroyScope::DestroyScope(ObjectTable& table, engine::GameObject* dying) : table_(table) {
  if (!dying) return;
  auto add = [this](engine::Object* o) {
    if (!o) return;
    const int id = o->GetInstanceID();
    // Nested scopes share a slot: two scopes naming one object raise its count to 2, and it is
    // erased only when the outer one ends.
    auto& slot = table_.dying_[id];
    slot.first = o;
    ++slot.second;
    ids_.push_back(id);
  };
  add(dying);
  add(dying->transform());
  for (engine::Component* c : dying->GetComponents<engine::Component>()) add(c);
}

ObjectTable::DestroyScope::~DestroyScope() {
  for (int id : ids_)
    if (auto it = table_.dying_.find(id); it != table_.dying_.end() && --it->second.second == 0)
      table_.dying_.erase(it);
}

void ObjectTable::Clear() {
  dying_.clear();
  entries_.clear();
  class_of_type_.clear();
}

void ObjectTable::Insert(int id, Entry entry) {
  entries_.insert_or_assign(id, std::move(entry));
  // Objects die all the time; sweep their entries once the table has doubled since the last sweep.
  if (entries_.size() < prune_at_) return;
  std::erase_if(entries_, [](const auto& kv) { return !kv.second.object; });
  // With 900 survivors the next sweep comes at 1800 entries; with 300 it stays at 1024.
  prune_at_ = std::max<std::size_t>(1024, entries_.size() * 2);
}

MonoClass* ObjectTable::ClassFor(engine::Object* object) {
  const std::string type(object->TypeName());
  if (auto it = class_of_type_.find(type); it != class_of_type_.end()) return it->second;
  MonoClass* klass = nullptr;
  if (std::string_view managed = HostTypes::ManagedName(type); !managed.empty())
    klass = domain_.FindHostClass(managed);
  // A row naming a class that is no engine object would give a wrapper without an id field.
  if (klass && !mono_class_is_subclass_of(klass, api_.object, false)) klass = nullptr;
  // Derived types are tested before their bases, since a behaviour would also match the component
  // test. The fallback is cached by type name too.
  if (!klass) {
    // The nearest scriptapi base of a type the table does not name.
    if (dynamic_cast<engine::GameObject*>(object))
      klass = api_.game_object;
    else if (dynamic_cast<engine::Transform*>(object))
      klass = api_.transform;
    else if (dynamic_cast<engine::MonoBehaviour*>(object))
      klass = api_.mono_behaviour;
    else if (dynamic_cast<engine::Behaviour*>(object))
      klass = api_.behaviour;
    else if (dynamic_cast<engine::Component*>(object))
      klass = api_.component;
    else
      klass = api_.object;
  }
  class_of_type_.emplace(type, klass);
  return klass;
}

}  // namespace NV::Plugin::IL
