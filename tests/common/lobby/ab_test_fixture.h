#pragma once
// The host's A/B test configuration for lobby tests: its entries, the text the host delivers them in,
// the host answering the lobby's request with that delivery, and a policy placed as if it had been
// delivered. Main thread only. The configuration is process state: a suite that sets it resets
// `ABTestManager` in its set-up and tear-down.
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "lobby/ABTestManager.h"
#include "platform/host/responder.h"
#include "platform/host/simulated_host.h"

namespace testing_support {

// One entry of the configuration: the experiment `code`, the `policy` the app is in, and its resource
// variant.
inline nlohmann::json AbEntry(const std::string& code, const std::string& policy,
                              const std::string& resource = "") {
  return {{"code", code}, {"resource", resource}, {"policy_id", policy}};
}

// The parameter text of "noti_ab_config_did_change" that carries `entries`: the host sends the
// configuration as JSON text inside "ab_json_string", not as JSON.
inline std::string AbConfigText(const nlohmann::json& entries) {
  return nlohmann::json{{"ab_json_string", entries.dump()}}.dump();
}

// The host answers "get_ab_config_with_block" with `entries`: no value, and the entries posted as
// "noti_ab_config_did_change", which the pump delivers in the next frame.
inline void AnswerAbConfig(host::SimulatedHost& host, nlohmann::json entries) {
  host.SetResponder("get_ab_config_with_block",
                    [entries = std::move(entries)](host::SimulatedHost&, const host::HostCall&) {
                      host::Reply reply;
                      reply.hostMessages.emplace_back("noti_ab_config_did_change", AbConfigText(entries));
                      return reply;
                    });
}

// `ABTestManager` holds `policy` for `code` after what it holds already, as if the host had delivered
// it; for rules that read policies without going through the host. An earlier entry of the same code
// still wins, since lookups take the first match.
inline void SetAbPolicy(const std::string& code, const std::string& policy) {
  nlohmann::json entries = NV::GameLobby::ABTestManager::abConfig.value_or(nlohmann::json::array());
  entries.push_back(AbEntry(code, policy));
  NV::GameLobby::ABTestManager::abConfig = std::move(entries);
}

}  // namespace testing_support
