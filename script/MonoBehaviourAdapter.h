#pragma once
// The cross-binding adaptor of script classes that derive from Engine.MonoBehaviour (and implement the UI
// event system's handler roles): their host objects are ILBehaviourAdapter components, made only by a
// scene (an ILBehaviour) or by AddComponent, never for a script object on its own.
#include "script/CrossBindingAdaptor.h"

namespace NV::Plugin::IL {

class MonoBehaviourAdapter : public CrossBindingAdaptor {
 public:
  // The behaviour class first, then the 17 UI handler roles and their common marker role.
  std::vector<std::string_view> BaseCLRTypes() const override;
  std::string_view AdaptorName() const override { return "ILBehaviourAdapter"; }
  engine::Object* CreateCLRInstance(ScriptDomain&, MonoObject*) override { return nullptr; }
};

}  // namespace NV::Plugin::IL
