#pragma once
// A host object that stands for a script object: a script component's adapter, a scriptable object's
// adaptor. Seen from the host, the script object's component (or asset) is this object; seen from a
// script, this object is the script object.
#include <mono/metadata/object.h>

namespace NV::Plugin::IL {

class AdaptorObject {
 public:
  virtual ~AdaptorObject() = default;
  // The script object this host object stands for; null while there is none. Valid only during the
  // current call (hold a GC handle to keep it).
  virtual MonoObject* ILInstance() = 0;
};

}  // namespace NV::Plugin::IL
