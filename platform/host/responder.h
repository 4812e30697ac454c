#pragma once
// How the simulated host answers a call: a responder per message name, given the call and the host.
#include <functional>
#include <string>
#include <thread>

#include "platform/host/default_replies.h"

namespace host {

class SimulatedHost;

// One call the lobby made through `on_message`.
struct HostCall {
  std::string message{};
  std::string paramStr{};
  std::string blockID{};  // "" when the call has no reply block
};

// A responder's answer has the shape of a default reply: the synchronous text, and the text handed back
// through the call's reply block when there is one (ignored for a call without a block).
using Reply = DefaultReplyText;

// Runs on the lobby's calling thread (the main thread) inside `on_message`, outside every lock of the
// host: it may call the host again, deliver host messages and reports, or hand longer work to the host's
// threads (`SimulatedHost::RunOnHostThread`) and answer the block from there later. An exception it
// throws leaves `on_message` as the host's failure of the call.
using Responder = std::function<Reply(SimulatedHost& host, const HostCall& call)>;

// The usual synchronous reply: {"value": <valueJson>}, where `valueJson` is JSON text ("true", "3",
// "\"text\"", an object ...).
std::string ValueReply(const std::string& valueJson);

}  // namespace host
