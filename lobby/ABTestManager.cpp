/*
 * Keeps the host's latest A/B configuration in static state and answers lookups by experiment code
 * from it. `Init` subscribes and asks the host; the answer reaches `AbConfigChanged` through
 * `NotificationCenter`, and an array is stored whole. `GetResource` and `GetPolicy` both go
 * through `GetAbConfig`, then read one text member of the entry found.
 */
#include "lobby/ABTestManager.h"

#include "bridge/AppNativeCommunicatorExtension.h"
#include "bridge/NotificationHandler.h"
#include "core/NVLog.h"
#include "lobby/NotificationCenter.h"
#include "platform/engine/json_reader.h"

namespace NV::GameLobby {
namespace {

using nlohmann::json;
using NV::Game::Core::NVLog;

constexpr const char* kConfigChanged = "noti_ab_config_did_change";

std::optional<std::string> TextMember(const json& entry, const char* member) {
  if (!entry.is_object()) return std::nullopt;
  const auto it = entry.find(member);
  if (it == entry.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

void ABTestManager::Init() {
  if (target) return;
  target = "ABTestManager";
  // Subscribing comes before the request, so an answer delivered during the request itself still
  // finds its handler.
  NotificationCenter::Register(kConfigChanged,
                               NV::Third::Native::NotificationHandler::Function(&*target, &AbConfigChanged));
  NV::Third::Native::AppNativeCommunicatorExtension::GetABConfigWithBlock();
}

void ABTestManager::AbConfigChanged(std::string* /*target*/, const std::string& /*name*/,
                                    const json& params) {
  const json* text =
      params.is_object() && params.contains("ab_json_string") ? &params["ab_json_string"] : nullptr;
  if (text == nullptr || !text->is_string()) {
    NVLog::Error("ABTestManager: the A/B configuration came without its text; the previous one stays");
    return;
  }
  json parsed = engine::ReadJsonOrDiscarded(text->get<std::string>());
  if (parsed.is_discarded()) {
    NVLog::Error("ABTestManager: the A/B configuration is not JSON; the previous one stays");
    return;
  }
  // Valid JSON of another kind, such as {}, is dropped here without a log line.
  if (parsed.is_array()) abConfig = std::move(parsed);
}

json ABTestManager::GetAbConfig(const std::string& code) {
  if (!abConfig || code.empty()) return nullptr;
  for (const json& entry : *abConfig) {
    // An entry without a text "code" gives nothing, which equals no string, so the search passes
    // over it.
    if (TextMember(entry, "code") == code) return entry;
  }
  return nullptr;
}

std::optional<std::string> ABTestManager::GetResource(const std::string& code) {
  // Without a match the entry is a JSON null, which `TextMember` turns into nothing.
  return TextMember(GetAbConfig(code), "resource");
}

std::optional<std::string> ABTestManager::GetPolicy(const std::string& code) {
  return TextMember(GetAbConfig(code), "policy_id");
}

void ABTestManager::SetAbConfig(const std::string& appJsonString) {
  NV::Third::Native::AppNativeCommunicatorExtension::SetABConfig(appJsonString);
}

void ABTestManager::Reset() {
  // The subscription was made with this string's address, so it is removed while the string still
  // exists.
  if (target) NotificationCenter::Remove(&*target);
  target.reset();
  abConfig.reset();
}

}  // namespace NV::GameLobby
