#pragma once
// The cross-binding adaptor of the state machines of asynchronous script methods: the runtime runs them as
// they are; what the host adds is where they resume, the domain's main-thread synchronization context.
#include "script/CrossBindingAdaptor.h"

namespace NV::Plugin::IL {

class IAsyncStateMachineAdapter : public CrossBindingAdaptor {
 public:
  std::vector<std::string_view> BaseCLRTypes() const override;
  std::string_view AdaptorName() const override { return "IAsyncStateMachineAdapter.Adaptor"; }
  engine::Object* CreateCLRInstance(ScriptDomain&, MonoObject*) override { return nullptr; }
};

}  // namespace NV::Plugin::IL
