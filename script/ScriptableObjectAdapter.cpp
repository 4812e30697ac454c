/*
 * Gives a script object derived from ScriptableObject its engine counterpart: an Adaptor that pins
 * the script object is handed to the domain, which owns it, and the two are then linked in the
 * domain's object table.
 */
#include "script/ScriptableObjectAdapter.h"

#include "script/ScriptDomain.h"
#include "script/detail/name_table.h"

namespace NV::Plugin::IL {

ScriptableObjectAdapter::Adaptor::Adaptor(ScriptDomain& domain, MonoObject* script_object)
    : appdomain(&domain), instance(domain.interp().handles().Pin(script_object)) {}

std::vector<std::string_view> ScriptableObjectAdapter::BaseCLRTypes() const {
  return {names::kScriptableObject};
}

engine::Object* ScriptableObjectAdapter::CreateCLRInstance(ScriptDomain& domain, MonoObject* script_object) {
  // mono_object_isinst accepts derived classes as well; null or an unrelated object gets no host.
  if (!script_object || !mono_object_isinst(script_object, domain.api().scriptable_object)) return nullptr;
  engine::Object* host = domain.Adopt(std::make_unique<Adaptor>(domain, script_object));
  domain.objects().Link(script_object, host);
  return host;
}

}  // namespace NV::Plugin::IL
