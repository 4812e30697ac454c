#pragma once
// The cross-binding adaptor of script classes that derive from Engine.ScriptableObject: each script
// object made by ScriptableObject.CreateInstance gets a host object of its own, an `Adaptor`, owned by
// the domain and destroyed with it (or by Object.Destroy).
#include <string_view>

#include "platform/engine/object.h"
#include "platform/interp/gc_handle.h"
#include "script/AdaptorObject.h"
#include "script/CrossBindingAdaptor.h"

namespace NV::Plugin::IL {

class ScriptableObjectAdapter : public CrossBindingAdaptor {
 public:
  class Adaptor : public engine::Object, public AdaptorObject {
   public:
    // Bound to `instance`, a script object of `appdomain`, which it keeps alive.
    Adaptor(ScriptDomain& appdomain, MonoObject* instance);
    std::string_view TypeName() const override { return "ScriptableObject"; }
    MonoObject* ILInstance() override { return instance.Target(); }

    ScriptDomain* appdomain = nullptr;
    interp::GcHandle instance;
  };

  std::vector<std::string_view> BaseCLRTypes() const override;
  std::string_view AdaptorName() const override { return "ScriptableObjectAdapter.Adaptor"; }
  // A new Adaptor for `instance`, linked to it and owned by `domain`.
  engine::Object* CreateCLRInstance(ScriptDomain& domain, MonoObject* instance) override;
};

}  // namespace NV::Plugin::IL
