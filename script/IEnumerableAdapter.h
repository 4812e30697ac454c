#pragma once
// The cross-binding adaptor of enumerable sequences: a script sequence is enumerated as it is; the
// enumerators it gives are stepped through CoroutineAdapter when started as routines.
#include "script/CrossBindingAdaptor.h"

namespace NV::Plugin::IL {

class IEnumerableAdapter : public CrossBindingAdaptor {
 public:
  std::vector<std::string_view> BaseCLRTypes() const override;
  std::string_view AdaptorName() const override { return "IEnumerableAdapter.Adaptor"; }
  engine::Object* CreateCLRInstance(ScriptDomain&, MonoObject*) override { return nullptr; }
};

}  // namespace NV::Plugin::IL
