/*
 * Checks that a script struct has the memory layout of its engine counterpart before values may
 * cross by pointer. RegisterIn draws the expected name, size and component names from the derived
 * binder's virtual methods and compares them with what the Mono metadata reports. The checks run
 * from class to size to single fields, and registration comes last, so a binder that fails one is
 * never handed to the domain.
 */
#include "script/ValueTypeBinder.h"

#include <string>

#include <mono/metadata/class.h>
#include <mono/metadata/metadata.h>

#include "platform/engine/log.h"
#include "script/ScriptDomain.h"

namespace NV::Plugin::IL {

bool ValueTypeBinder::RegisterIn(ScriptDomain& domain) const {
  const std::string name(ManagedName());
  // Logs the reason and yields false, so a failed check can return its result directly.
  auto fail = [&](const std::string& why) {
    engine::Debug::LogError("[ILGlobal] " + name + " cannot cross to the engine: " + why);
    return false;
  };
  MonoClass* k = domain.interp().FindHostClass(name);
  if (!k || !mono_class_is_valuetype(k)) return fail("the script API has no such struct");
  std::uint32_t align = 0;
  const int size = static_cast<int>(mono_class_value_size(k, &align));
  // The sign is tested first because a negative int cast to size_t would turn into a huge size.
  if (size < 0 || static_cast<std::size_t>(size) != HostSize())
    return fail("it is " + std::to_string(size) + " bytes, the engine's " + std::to_string(HostSize()));
  // Field offsets count the object header of a boxed value.
  const int header = mono_class_instance_size(k) - size;
  // Component number `index` must sit at index * 4 bytes. With a 16-byte header, the second field
  // of a three-float struct reports offset 20, and 20 - 16 = 4 matches 1 * 4.
  std::size_t index = 0;
  for (std::string_view component : Components()) {
    MonoClassField* f = mono_class_get_field_from_name(k, std::string(component).c_str());
    if (!f || mono_type_get_type(mono_field_get_type(f)) != MONO_TYPE_R4)
      return fail("it has no float field " + std::string(component));
    if (static_cast<int>(mono_field_get_offset(f)) - header != static_cast<int>(index * sizeof(float)))
      return fail("its field " + std::string(component) + " is not where the engine keeps it");
    ++index;
  }
  domain.RegisterValueTypeBinder(*this);
  return true;
}

}  // namespace NV::Plugin::IL
