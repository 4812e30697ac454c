// NV.Game.Core.Msg: town scripts on the lobby's one message bus.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <mono/metadata/class.h>
#include <mono/metadata/reflection.h>

#include "core/Msg.h"
#include "platform/engine/log.h"
#include "platform/interp/text.h"
#include "script/ScriptDomain.h"
#include "script/ScriptMsgHandler.h"
#include "script/detail/icall_support.h"
#include "script/detail/icalls.h"
#include "script/detail/msg_signatures.h"

namespace NV::Plugin::IL::icalls {
namespace {

using NV::Game::Core::Msg;
using NV::Game::Core::MsgArgKind;
using NV::Game::Core::MsgHandler;
using NV::Game::Core::MsgSignature;

// The argument types a script call names; false (an ArgumentException raised) when one cannot travel.
bool ReadTypes(MonoArray* types, std::vector<detail::ScriptMsgArg>& out) {
  // A null array means a message without arguments, the same as an empty one.
  const std::size_t n = types ? mono_array_length(types) : 0;
  // Checked before anything is stored, because the slots of a trigger and the arguments of a
  // handler live in arrays of kMaxArgs elements.
  if (n > MsgSignature::kMaxArgs) {
    detail::RaiseArgument("a message takes at most four arguments");
    return false;
  }
  out.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    auto* type = mono_array_get(types, MonoReflectionType*, i);
    // The preset text serves the null type, for which the test below stops before ToMsgArg; for
    // any other refusal ToMsgArg gets the string to explain itself.
    std::string error = "a message argument type is null";
    if (!type || !detail::ToMsgArg(mono_reflection_type_get_type(type), out[i], error)) {
      detail::RaiseArgument(error);
      return false;
    }
  }
  return true;
}

// The handler a script call names; the null handler for a null delegate. False when the call is refused.
bool MakeHandler(MonoArray* types, MonoObject* delegate, MsgHandler& out) {
  ScriptDomain* d = detail::CallDomain();
  if (!d) return false;
  std::vector<detail::ScriptMsgArg> args;
  // The types are read before the delegate is looked at, so a bad type list is refused even when
  // the delegate is null.
  if (!ReadTypes(types, args)) return false;
  // Held by a shared_ptr, so the bus can keep the handler after this call has returned.
  if (delegate) out = MsgHandler(std::make_shared<ScriptMsgHandler>(*d, delegate, args));
  return true;
}

}  // namespace

void MsgAddListener(MonoString* name, MonoArray* types, MonoObject* handler) {
  MsgHandler h;
  if (!MakeHandler(types, handler, h)) return;
  // Caught here so that the script gets an ArgumentException with the bus's own text; left to the
  // shield, it would arrive as an InvalidOperationException.
  try {
    Msg::getInstance().AddMsgListener(interp::ToUtf8(name), h);
  } catch (const NV::Game::Core::MsgSignatureError& e) {
    detail::RaiseArgument(e.what());
  }
}

void MsgRemoveListener(MonoString* name, MonoArray* types, MonoObject* handler) {
  MsgHandler h;
  // The handler built here is a new object, not the one that was added, so a match has to rest on
  // Equals, which compares the delegates' target and method.
  if (MakeHandler(types, handler, h)) Msg::getInstance().RemoveMsgListener(interp::ToUtf8(name), h);
}

void MsgTrigger(MonoString* name, MonoArray* types, MonoArray* values) {
  ScriptDomain* d = detail::CallDomain();
  if (!d) return;
  std::vector<detail::ScriptMsgArg> args;
  if (!ReadTypes(types, args)) return;
  // Two types with one value are refused here, which lets the loop below index values by the
  // position of the type.
  if ((values ? mono_array_length(values) : 0) != args.size()) {
    detail::RaiseArgument("a message trigger needs one value per argument type");
    return;
  }
  // Each argument in its bus form, alive until the trigger returns.
  struct Slot {
    bool b = false;
    std::int32_t i = 0;
    std::int64_t l = 0;
    float f = 0;
    double d = 0;
    std::string text{};
    void* object = nullptr;
  };
  // A fixed array, so the addresses stored in bus.values do not move while later slots are filled.
  // It must outlive the trigger at the end, as the bus gets only pointers into it.
  std::array<Slot, MsgSignature::kMaxArgs> slots{};
  NV::Game::Core::MsgArgs bus{.signature = &detail::InternMsgSignature(args)};
  for (std::size_t k = 0; k < args.size(); ++k) {
    MonoObject* value = mono_array_get(values, MonoObject*, k);
    Slot& s = slots[k];
    const MsgArgKind kind = args[k].type.kind;
    // The value kinds are unboxed by a raw read of their size, so null or another class must stop
    // here. There is no widening: a boxed Int32 under an Int64 type is refused, since reading
    // eight bytes would run past its four.
    if (kind != MsgArgKind::Text && kind != MsgArgKind::Object &&
        (!value || mono_object_get_class(value) != args[k].klass)) {
      detail::RaiseArgument("a message value does not match its argument type");
      return;
    }
    switch (kind) {
      case MsgArgKind::Bool:
        s.b = *static_cast<MonoBoolean*>(mono_object_unbox(value)) != 0;
        bus.values[k] = &s.b;
        break;
      case MsgArgKind::Int32:
        s.i = *static_cast<std::int32_t*>(mono_object_unbox(value));
        bus.values[k] = &s.i;
        break;
      case MsgArgKind::Int64:
        s.l = *static_cast<std::int64_t*>(mono_object_unbox(value));
        bus.values[k] = &s.l;
        break;
      case MsgArgKind::Float:
        s.f = *static_cast<float*>(mono_object_unbox(value));
        bus.values[k] = &s.f;
        break;
      case MsgArgKind::Double:
        s.d = *static_cast<double*>(mono_object_unbox(value));
        bus.values[k] = &s.d;
        break;
      case MsgArgKind::Text:
        s.text = interp::ToUtf8(reinterpret_cast<MonoString*>(value));
        bus.values[k] = &s.text;
        break;
      case MsgArgKind::Object:
        // Unlike the value kinds, an object may be of a derived class, and null is let through.
        if (value && !mono_object_isinst(value, args[k].klass)) {
          detail::RaiseArgument("a message value does not match its argument type");
          return;
        }
        // An engine type crosses as the engine object (null once destroyed); anything else as itself.
        s.object = args[k].row ? (value ? args[k].row->to_slot(d->objects().FromManaged(value)) : nullptr)
                               : static_cast<void*>(value);
        // The bus gets the address of the slot's pointer, not the object pointer itself, so a null
        // object is still a valid entry that points to a null.
        bus.values[k] = &s.object;
        break;
    }
  }
  const std::string text = interp::ToUtf8(name);
  // A trigger whose shape the name's handlers do not take reaches nothing; say so, or the author never
  // learns why (the lobby's "gohome" takes one text, for one).
  const NV::Game::Core::MsgRouter& router = Msg::getInstance().TheRouter();
  // Signatures are compared by content. A name that is not on the bus, or whose entry has no
  // signature yet, gives no warning. The iterator ends with this statement, before any handler
  // runs and could change the router.
  if (auto it = router.find(text);
      it != router.end() && it->second.Signature() && !(*it->second.Signature() == *bus.signature))
    engine::Debug::LogWarning("[Msg] \"" + text + "\" was triggered with " + bus.signature->ToString() +
                              ", but its handlers take " + it->second.Signature()->ToString() +
                              ": none of them was called");
  // Reached after a warning too: the check above only reports, and the bus itself decides who is
  // called.
  Msg::getInstance().TriggerMsgArgs(text, bus);
}

MonoBoolean MsgContains(MonoString* name) {
  return Msg::getInstance().ContainsMsg(interp::ToUtf8(name)) ? 1 : 0;
}

void MsgMarkAsPermanent(MonoString* name) {
  Msg::getInstance().MarkAsPermanent(interp::ToUtf8(name));
}

void MsgCleanup() {
  // No domain is looked up or passed on, so the call acts on the one shared bus, not on the
  // calling domain's handlers alone.
  Msg::getInstance().Cleanup();
}

}  // namespace NV::Plugin::IL::icalls
