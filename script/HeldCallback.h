#pragma once
// A script delegate that a host service keeps as a completion callback (a load, a timer, a download, an
// advert's outcome), bound to the domain that gave it. Services above this folder hold one per callback a
// script hands them and call it on a later frame.
//
// Once that domain has gone (the town ended) the callback reaches nothing: `Live` answers null and `Call`
// does nothing, also when another town's domain is loaded by then.
//
// Main thread only.
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <mono/metadata/object.h>

#include "platform/interp/invoke.h"
#include "script/ScriptDelegate.h"

namespace NV::Plugin::IL {

class ScriptDomain;

class HeldCallback {
 public:
  // Null for a null delegate, and (with an ArgumentException raised for the calling script) for an object
  // that is no delegate of `domain`. Called from inside an internal call.
  static std::shared_ptr<HeldCallback> Hold(ScriptDomain& domain, MonoObject* delegate);

  // The callback's domain, made the current one, while it is loaded and the delegate is held; null
  // otherwise. Managed arguments (strings, wrappers) are made after asking, in that domain.
  ScriptDomain* Live() const;
  // Calls the delegate when `Live`. A script exception is written to the engine log as an exception
  // naming `where` (the service the callback belongs to, "[Timer.Call]") and given back as a failed
  // result; the caller's frame goes on. A gone callback gives a failed result and writes nothing.
  interp::InvokeResult Call(std::string_view where, std::span<const interp::Arg> args = {}) const;

 private:
  HeldCallback(ScriptDelegate delegate, int domain) : delegate_(std::move(delegate)), domain_(domain) {}

  ScriptDelegate delegate_;
  int domain_ = 0;
};

// A managed string argument for a callback, made in the current domain (ask `Live` first).
interp::Arg TextArg(const std::string& text);

}  // namespace NV::Plugin::IL
