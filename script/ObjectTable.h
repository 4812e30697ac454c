#pragma once
// The engine objects a domain's scripts can name, and the managed wrappers made for them.
//
// A wrapper carries only an instance id; every call from a script resolves the id here, so a destroyed
// object reads as missing rather than as a dangling pointer. Wrappers of host objects are held weakly
// (made again when collected); a host object that stands for a script object (an AdaptorObject) is
// represented by that script object itself.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <mono/metadata/object.h>

#include "platform/engine/object.h"
#include "platform/interp/domain.h"
#include "script/ApiClasses.h"

namespace engine {
class GameObject;
}

namespace NV::Plugin::IL {

class ObjectTable {
 public:
  ObjectTable(interp::Domain& domain, const ApiClasses& api) : domain_(domain), api_(api) {}
  ObjectTable(const ObjectTable&) = delete;
  ObjectTable& operator=(const ObjectTable&) = delete;

  // The managed object a script sees for `object`: the script object of an adaptor object, otherwise a
  // wrapper of the scriptapi class that stands for the engine type (see HostTypes). Null for null, for a
  // destroyed object, and for an adaptor object without a script object.
  MonoObject* ToManaged(engine::Object* object);
  // The live engine object with instance id `id` that this domain handed out; null otherwise.
  engine::Object* Find(int id) const;
  // The engine object behind a wrapper or script object; null when it has gone or there is none.
  engine::Object* FromManaged(MonoObject* wrapper) const { return wrapper ? Find(IdOf(wrapper)) : nullptr; }
  // The instance id a wrapper or script object carries (0: none).
  int IdOf(MonoObject* wrapper) const;
  // Links a script object to the host object that stands for it: the script object carries the host's
  // id from now on.
  void Link(MonoObject* script_object, engine::Object* host);

  std::size_t size() const { return entries_.size(); }
  // Forgets every object and frees every wrapper handle.
  void Clear();

  // While a script component's OnDestroy runs, the engine already reads its object as destroyed; the
  // script still sees its game object, the transform and the components on it, as authors expect of
  // their clean-up code. A scope per OnDestroy call; nested scopes (a destroy inside OnDestroy) stack.
  class DestroyScope {
   public:
    DestroyScope(ObjectTable& table, engine::GameObject* dying);
    ~DestroyScope();
    DestroyScope(const DestroyScope&) = delete;
    DestroyScope& operator=(const DestroyScope&) = delete;

   private:
    ObjectTable& table_;
    std::vector<int> ids_;
  };

 private:
  struct Entry {
    engine::Ref<engine::Object> object;
    interp::GcHandle wrapper;
  };
  MonoClass* ClassFor(engine::Object* object);
  void Insert(int id, Entry entry);

  interp::Domain& domain_;
  const ApiClasses& api_;
  std::unordered_map<int, Entry> entries_;
  // Objects of a running OnDestroy (see DestroyScope): id -> object, with a count of the scopes naming it.
  std::unordered_map<int, std::pair<engine::Object*, int>> dying_;
  std::unordered_map<std::string, MonoClass*> class_of_type_;
  std::size_t prune_at_ = 1024;
};

}  // namespace NV::Plugin::IL
