/*
 * Binds C++ functions to managed internal calls and records the bound names in a process-wide set.
 * Add consults the set so that the first binding of a name wins, and FindUnbound checks the
 * methods an image declares against it.
 */
#include "platform/interp/internal_calls.h"

#include <mono/metadata/attrdefs.h>
#include <set>

#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/object.h>
#include <mono/metadata/tokentype.h>

#include "platform/interp/runtime.h"

namespace interp {
namespace {

std::set<std::string, std::less<>>& Bound() {
  static std::set<std::string, std::less<>> bound;
  return bound;
}

// The name under which the runtime looks an internal call up.
std::string ClassKey(MonoClass* k) {
  std::string ns = mono_class_get_namespace(k);
  std::string own = ns.empty() ? mono_class_get_name(k) : ns + "." + mono_class_get_name(k);
  // A type Inner without a namespace of its own, nested in Ns.Outer, comes out as
  // "Ns.Outer/Inner".
  if (MonoClass* outer = mono_class_get_nesting_type(k)) return ClassKey(outer) + "/" + own;
  return own;
}

}  // namespace

bool InternalCalls::Add(std::span<const InternalCall> calls) {
  if (!Runtime::IsInitialized()) return false;
  auto& bound = Bound();
  for (const InternalCall& c : calls) {
    if (!c.name || !c.function || bound.contains(std::string_view(c.name))) continue;
    mono_add_internal_call(c.name, c.function);
    bound.emplace(c.name);
  }
  return true;
}

bool InternalCalls::IsBound(std::string_view name) {
  return Bound().contains(name);
}

std::vector<std::string> InternalCalls::FindUnbound(MonoImage* image) {
  std::vector<std::string> out;
  if (!image) return out;
  const int rows = mono_image_get_table_rows(image, MONO_TABLE_METHOD);
  // Metadata rows count from 1, and a token is the table's tag combined with the row: row 5 gives
  // 0x06000005.
  for (int i = 1; i <= rows; ++i) {
    MonoMethod* m = mono_get_method(image, MONO_TOKEN_METHOD_DEF | static_cast<std::uint32_t>(i), nullptr);
    if (!m) continue;
    std::uint32_t iflags = 0;
    mono_method_get_flags(m, &iflags);
    // Only methods flagged as internal calls need a binding; ordinary ones are passed over.
    if (!(iflags & MONO_METHOD_IMPL_ATTR_INTERNAL_CALL)) continue;
    std::string name = ClassKey(mono_method_get_class(m)) + "::" + mono_method_get_name(m);
    if (!IsBound(name)) out.push_back(std::move(name));
  }
  return out;
}

}  // namespace interp
