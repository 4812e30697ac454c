#pragma once
// The rating rules: each decides from its own counters and the rating record when a prompt is due. The
// rule in force is kept by `GuideUserCommentDataManager`, which stores its data in the record's
// "rule_data". Main thread only.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace NV::GameLobby {

class UserCommentDisplayRulesBase {
 public:
  virtual ~UserCommentDisplayRulesBase() = default;

  virtual void Init() {}
  virtual std::string GetRuleName() const { return "unknow"; }
  // Takes the counters from a stored "rule_data" object.
  virtual void SetData(const nlohmann::json& /*data*/) {}
  // One event of `UserCommentEventDef`; `param` is the play event's seconds (0 when absent).
  virtual void OnEvent(const std::string& /*name*/, std::optional<double> /*param*/) {}
  // What "rule_data" stores: {"name", "userPurchasedCount", "userPlayTime"}; nothing for the base.
  virtual std::optional<nlohmann::json> GetSaveData() const { return std::nullopt; }
  // The trigger code when a prompt is due, else nothing.
  virtual std::optional<std::string> IsReady() { return std::nullopt; }

  // The rating clock.
  std::int64_t GetCurrentTime() const;
  // "version_time", the first start of this version; the rating clock when it is negative.
  std::int64_t GetAppUpdateTime() const;
  // "last_time", the last prompt (0: none).
  std::int64_t GetLastAlertTime() const;
  // Days since the first start of this version, both ends counted.
  int GetPlayDays() const;
};

// The counters both rules keep.
class UserCommentCountingRule : public UserCommentDisplayRulesBase {
 public:
  void SetData(const nlohmann::json& data) override;
  std::optional<nlohmann::json> GetSaveData() const override;

  int purchasedCount() const { return _userPurchasedCount; }
  double playTime() const { return _userPlayTime; }

 protected:
  // Counts a play or purchase event.
  void Count(const std::string& name, std::optional<double> param);

  int _userPurchasedCount = 0;
  double _userPlayTime = 0;  // seconds
};

// From the first start of a version (or a reset) until the first prompt: due after 2 days of this
// version, a purchase, or 300 s of play.
class UserCommentRuleStepOne final : public UserCommentCountingRule {
 public:
  static constexpr int NEED_DAYS = 2;
  static constexpr int NEED_SECONDS = 300;

  std::string GetRuleName() const override { return "step_one"; }
  void OnEvent(const std::string& name, std::optional<double> param) override;
  std::optional<std::string> IsReady() override;
};

// After a prompt: due 5 days after it, after a purchase, or after 480 s of play. Events on the day of
// the prompt (UTC) are not counted.
class UserCommentRuleStepTwo final : public UserCommentCountingRule {
 public:
  static constexpr int NEED_DAYS = 5;
  static constexpr int NEED_SECONDS = 480;

  std::string GetRuleName() const override { return "step_two"; }
  void OnEvent(const std::string& name, std::optional<double> param) override;
  std::optional<std::string> IsReady() override;
};

}  // namespace NV::GameLobby
