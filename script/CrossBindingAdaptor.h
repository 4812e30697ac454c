#pragma once
// A cross-binding adaptor: lets script classes derive from a host base class (or implement a host
// interface) and says how the host object that stands for such a script object is made. Each domain
// gets its own registrations, made afresh in its set-up.
#include <string_view>
#include <vector>

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "platform/engine/object.h"

namespace NV::Plugin::IL {

class ScriptDomain;

class CrossBindingAdaptor {
 public:
  virtual ~CrossBindingAdaptor() = default;

  // The managed host types (full names) script classes derive from or implement through this adaptor.
  virtual std::vector<std::string_view> BaseCLRTypes() const = 0;
  // The host class of its adaptor objects, for log lines.
  virtual std::string_view AdaptorName() const = 0;
  // The host object for `instance`, a new script object of a class deriving from one of the bases, made
  // and owned on the host side; null when this adaptor makes none here (its host objects are made
  // elsewhere: by a scene, by AddComponent, by a routine).
  virtual engine::Object* CreateCLRInstance(ScriptDomain& domain, MonoObject* instance) = 0;

  // The bases resolved in the domain it was registered with (names the domain lacks are left out).
  const std::vector<MonoClass*>& base_classes() const { return base_classes_; }

 private:
  friend class ScriptDomain;
  std::vector<MonoClass*> base_classes_;
};

}  // namespace NV::Plugin::IL
