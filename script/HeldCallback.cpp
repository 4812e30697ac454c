#include "script/HeldCallback.h"

#include <utility>

#include "platform/engine/log.h"
#include "platform/interp/current_domain.h"
#include "platform/interp/text.h"
#include "script/ScriptDomain.h"
#include "script/detail/icall_support.h"

namespace NV::Plugin::IL {

std::shared_ptr<HeldCallback> HeldCallback::Hold(ScriptDomain& domain, MonoObject* delegate) {
  if (!delegate) return nullptr;
  ScriptDelegate held(domain, delegate);
  if (!held) {
    detail::RaiseArgument("the callback is not a delegate");
    return nullptr;
  }
  return std::shared_ptr<HeldCallback>(new HeldCallback(std::move(held), domain.id()));
}

ScriptDomain* HeldCallback::Live() const {
  // Domain ids are never reused, so a later town's domain never passes for the one that gave the delegate.
  ScriptDomain* d = ScriptDomain::Current();
  if (!d || !d->IsLoaded() || d->id() != domain_ || !delegate_) return nullptr;
  interp::SwitchDomain(d->interp().mono());
  return d;
}

interp::InvokeResult HeldCallback::Call(std::string_view where, std::span<const interp::Arg> args) const {
  if (!Live()) return {.error = "the script callback is gone"};
  interp::InvokeResult r = delegate_.Invoke(args);
  if (!r.ok()) {
    // The first line is the exception's message, the rest its managed stack.
    const auto line_end = r.error.find('\n');
    engine::Debug::LogException(
        std::string(where) + ": the script callback failed: " + r.error.substr(0, line_end),
        line_end == std::string::npos ? std::string() : r.error.substr(line_end + 1));
  }
  return r;
}

interp::Arg TextArg(const std::string& text) {
  return interp::Arg::Object(reinterpret_cast<MonoObject*>(interp::NewString(text)));
}

}  // namespace NV::Plugin::IL
