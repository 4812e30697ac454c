#include "script/ILInvoker.h"

#include "script/ILBehaviourAdapter.h"
#include "script/ScriptDomain.h"

namespace NV::Plugin::IL {

ILInvoker::TypeInvoker* ILInvoker::GetTypeInvoker(ILBehaviourAdapter& agent) {
  ScriptDomain* domain = agent.AppDomain();
  MonoObject* instance = agent.ILInstance();
  if (!domain || !instance) return nullptr;
  return domain->GetTypeInvoker(mono_object_get_class(instance));
}

}  // namespace NV::Plugin::IL
