#pragma once
// A script delegate held by host code as a callback (a UI listener, a tween getter or setter, a
// predicate): kept through a GC handle of its domain and called through its Invoke method, with the
// arguments checked against Invoke's parameters. Once its domain has gone it reads as empty and calls
// nothing.
//
// Main thread only.
#include <span>

#include <mono/metadata/object.h>

#include "platform/interp/gc_handle.h"
#include "platform/interp/invoke.h"

namespace NV::Plugin::IL {

class ScriptDomain;

class ScriptDelegate {
 public:
  ScriptDelegate() = default;
  // `delegate` is a delegate object of `domain`; anything else gives an empty callback.
  ScriptDelegate(ScriptDomain& domain, MonoObject* delegate);

  explicit operator bool() const { return delegate_.Target() != nullptr; }
  // The number of parameters the delegate takes; -1 when empty.
  int ParameterCount() const;

  // Calls the delegate; its result is boxed for a value type. A call on an empty callback is an error
  // result; so are arguments that do not fit, and a script exception.
  interp::InvokeResult Invoke(std::span<const interp::Arg> args = {}) const;

 private:
  interp::GcHandle delegate_;
  MonoMethod* invoke_ = nullptr;
};

}  // namespace NV::Plugin::IL
