#pragma once
// The A/B test configuration that the host delivers, and per experiment code the resource variant and
// the policy the app is in. Start-up asks the host once (`Init`); the configuration arrives, and is
// replaced whole whenever it changes, as the host notification "noti_ab_config_did_change". Until the
// first delivery every query answers nothing. Static; main thread only.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace NV::GameLobby {

class ABTestManager {
 public:
  ABTestManager() = delete;

  // The experiment codes the lobby reads; their readers compare the policy with "1".
  static constexpr const char* kTownPromotionArt = "nuko_to_vims_new_resource1";
  static constexpr const char* kOtherAppsPromotion = "nuko_to_otherapps_202406";
  static constexpr const char* kAbroadDiversion = "abroad_diversion_202408";

  // The entries as last delivered (a JSON array of {"code", "resource", "policy_id"} objects), or
  // nothing before the first delivery.
  static inline std::optional<nlohmann::json> abConfig;
  // "ABTestManager" once `Init` has run: the target of the subscription.
  static inline std::optional<std::string> target;

  // Only the first call acts: subscribes to "noti_ab_config_did_change", then asks the host with
  // "get_ab_config_with_block". Later calls neither subscribe nor ask again.
  static void Init();

  // The notification's handler: the text of "ab_json_string" parsed as JSON replaces the configuration
  // when it is an array. Anything else (a missing member, a member that is not text, text that is not
  // JSON, JSON that is not an array) keeps the previous configuration; unreadable text is logged.
  static void AbConfigChanged(std::string* target, const std::string& name, const nlohmann::json& params);

  // The first entry whose "code" equals `code`; a JSON null without a configuration, for an empty code
  // or when no entry matches.
  static nlohmann::json GetAbConfig(const std::string& code);
  // The entry's "resource" / "policy_id" when it is a text; nothing otherwise (a number is not a policy).
  static std::optional<std::string> GetResource(const std::string& code);
  static std::optional<std::string> GetPolicy(const std::string& code);

  // Asks the host to set its configuration (the host takes no text with it).
  static void SetAbConfig(const std::string& appJsonString);
  static bool ShouldHiddenAdvertisement() { return false; }

  // Back to the state before `Init` (tests: a new process).
  static void Reset();
};

}  // namespace NV::GameLobby
