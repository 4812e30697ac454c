/*
 * Searches a class, then its parents nearest first; the predicate is asked only about parents, so
 * the starting class is searched even if it would be refused.
 */
#include "platform/interp/method_lookup.h"

#include <string>

namespace interp {

MonoMethod* FindMethod(MonoClass* klass, std::string_view name, int param_count,
                       const std::function<bool(MonoClass*)>& keep_walking) {
  const std::string cname(name);
  for (MonoClass* c = klass; c;) {
    if (MonoMethod* m = mono_class_get_method_from_name(c, cname.c_str(), param_count)) return m;
    c = mono_class_get_parent(c);
    if (c && keep_walking && !keep_walking(c)) break;
  }
  return nullptr;
}

}  // namespace interp
