#pragma once
// The cross-binding adaptor of the exception base class: script exception classes are runtime exceptions
// here, so the host reads their type, message and stack through the runtime (the invoke wrapper's error text)
// and needs no adaptor object.
#include "script/CrossBindingAdaptor.h"

namespace NV::Plugin::IL {

class ExceptionAdapter : public CrossBindingAdaptor {
 public:
  std::vector<std::string_view> BaseCLRTypes() const override;
  std::string_view AdaptorName() const override { return "ExceptionAdapter.Adaptor"; }
  engine::Object* CreateCLRInstance(ScriptDomain&, MonoObject*) override { return nullptr; }
};

}  // namespace NV::Plugin::IL
