#include "lobby/GameObjectUtilScriptCalls.h"

#include <cstdint>
#include <memory>
#include <string>

#include <mono/metadata/object.h>

#include "lobby/GameObjectUtil.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/interp/gc_handle.h"
#include "platform/interp/invoke.h"
#include "script/ScriptBindings.h"
#include "script/ScriptCallSupport.h"
#include "script/ScriptDelegate.h"
#include "script/UIEventData.h"

namespace NV::GameLobby {
namespace {

using NV::Plugin::IL::ScriptDelegate;
using NV::Plugin::IL::ScriptDomain;
using NV::Plugin::IL::UIEventData;

// The engine's report of a script callback that threw: where, the exception's first line, its stack.
void Report(const std::string& where, const interp::InvokeResult& failure) {
  const auto line_end = failure.error.find('\n');
  const std::string stack =
      line_end == std::string::npos ? std::string() : failure.error.substr(line_end + 1);
  engine::Debug::LogException(where + ": " + failure.error.substr(0, line_end), stack);
}

constexpr int kLastEventType = static_cast<int>(engine::EventTriggerType::Cancel);

void AddListener(std::int32_t game_object_id, std::int32_t event_type, MonoObject* callback,
                 MonoBoolean block_ray) {
  ScriptDomain* domain = NV::Plugin::IL::detail::CallDomain();
  if (!domain) return;
  auto* go = NV::Plugin::IL::detail::Resolve<engine::GameObject>(*domain, game_object_id, "game object");
  if (!go) return;
  if (event_type < 0 || event_type > kLastEventType) {
    NV::Plugin::IL::detail::RaiseArgument("no such event trigger type");
    return;
  }
  // A null callback still adds its (empty) entry, as the lobby's own helper does.
  auto delegate = std::make_shared<ScriptDelegate>(*domain, callback);
  if (callback && delegate->ParameterCount() != 1) {
    NV::Plugin::IL::detail::RaiseArgument("the callback takes the event data");
    return;
  }
  const int domain_id = domain->id();
  const std::string where = "event trigger callback of " + go->ToString();
  GameObjectUtil::Callback run = [delegate, domain_id, where](engine::BaseEventData& data) {
    // Empty once the town's domain has gone: nothing is called into it.
    if (!*delegate) return;
    ScriptDomain* current = ScriptDomain::Current();
    if (!current || current->id() != domain_id) return;
    MonoObject* managed = UIEventData::ToManaged(*current, data);
    if (!managed) return;
    // Held across the call so what the handler changed (`Use()`, say) reaches the engine's later stages.
    interp::GcHandle held = current->interp().handles().Pin(managed);
    const interp::Arg arg = interp::Arg::Object(managed);
    interp::InvokeResult r = delegate->Invoke(std::span<const interp::Arg>(&arg, 1));
    if (!r.ok()) Report(where, r);
    UIEventData::CopyBack(*current, held.Target(), data);
  };
  GameObjectUtil::AddListener(go, static_cast<engine::EventTriggerType>(event_type),
                              callback ? std::move(run) : GameObjectUtil::Callback(),
                              NV::Plugin::IL::detail::IsTrue(block_ray));
}

const interp::InternalCall kCalls[] = {
    {"NV.GameLobby.GameObjectUtil::Internal_AddListener", NV::Plugin::IL::detail::Bind<&AddListener>()},
};

}  // namespace

void OfferGameObjectUtilScriptCalls() {
  NV::Plugin::IL::ScriptBindings::Offer(kCalls);
}

}  // namespace NV::GameLobby
