#pragma once
// The script runtime's invoker: the per-type method caches through which script components reach their
// script methods. (The scheduler of timed script calls joins this class.)
//
// The caches belong to the domain whose classes they are keyed on and go with it when the town is
// left: the runtime reuses the memory of unloaded classes, so a cache that outlived its domain would
// answer for classes that no longer exist.
#include "script/TypeInvoker.h"

namespace NV::Plugin::IL {

class ILBehaviourAdapter;

class ILInvoker {
 public:
  ILInvoker() = delete;
  using TypeInvoker = NV::Plugin::IL::TypeInvoker;

  // The method cache of the agent's script type, made on first request; null when the agent has no
  // script object.
  static TypeInvoker* GetTypeInvoker(ILBehaviourAdapter& agent);
};

}  // namespace NV::Plugin::IL
