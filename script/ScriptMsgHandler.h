#pragma once
// A town script's delegate as a handler of the lobby's message bus. It holds the delegate through a GC
// handle of its domain, calls it through the delegate's Invoke method, and carries the domain's id as
// its origin: the domain drops all of its handlers from the bus before it goes, so none can be called
// into an unloaded domain. Once the domain has gone a handler that is still held calls nothing.
//
// Main thread only.
#include <array>
#include <span>

#include <mono/metadata/object.h>

#include "core/MsgHandler.h"
#include "platform/interp/gc_handle.h"
#include "script/detail/msg_signatures.h"

namespace NV::Plugin::IL {

class ScriptDomain;

class ScriptMsgHandler final : public NV::Game::Core::IMsgHandlerImpl {
 public:
  // `handler` is a delegate of `domain` whose parameters are `args`, in order.
  ScriptMsgHandler(ScriptDomain& domain, MonoObject* handler, std::span<const detail::ScriptMsgArg> args);

  // Converts each slot into a script value (a text into a new string, an engine object into its script
  // object) and calls the delegate. Throws std::runtime_error with the script's exception text when it
  // throws.
  void Invoke(const NV::Game::Core::MsgArgs& args) override;
  const NV::Game::Core::MsgSignature& Signature() const override { return *signature_; }
  // Equal delegates, as scripts compare them: the same target and method.
  bool Equals(const NV::Game::Core::IMsgHandlerImpl& other) const override;
  NV::Game::Core::MsgOrigin Origin() const override { return origin_; }

 private:
  ScriptDomain* domain_;
  interp::GcHandle delegate_;
  MonoMethod* invoke_ = nullptr;
  const NV::Game::Core::MsgSignature* signature_;
  std::array<detail::ScriptMsgArg, NV::Game::Core::MsgSignature::kMaxArgs> args_{};
  NV::Game::Core::MsgOrigin origin_;
};

}  // namespace NV::Plugin::IL
