/*
 * Feeds play and purchase events into two counters and decides from them and the manager's dates
 * whether a prompt is due. SetData restores the counters, OnEvent passes events to Count, and
 * IsReady tests days, purchases and play time in that order without changing anything. The first
 * condition that holds gives the code.
 */
#include "parents/detail/UserCommentRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/NVLog.h"
#include "parents/GuideUserCommentDataManager.h"
#include "parents/detail/RecordFields.h"

namespace NV::GameLobby {
namespace {

using Manager = GuideUserCommentDataManager;
using NV::Game::Core::NVLog;

// Play seconds as stored: the integer part, within a range that no play reaches.
double WholeSeconds(double seconds) {
  // Truncating before the clamp makes a stored 12.7 load as 12; a huge stored number is held to
  // 1e12.
  constexpr double kLimit = 1e12;
  return std::clamp(std::trunc(seconds), -kLimit, kLimit);
}

}  // namespace

std::int64_t UserCommentDisplayRulesBase::GetCurrentTime() const {
  return Manager::GetCurrentTime();
}

std::int64_t UserCommentDisplayRulesBase::GetAppUpdateTime() const {
  const std::int64_t updated = Manager::GetAppUpdateTime();
  // With a negative stored time both ends of the play-day count are the present moment.
  return updated < 0 ? GetCurrentTime() : updated;
}

std::int64_t UserCommentDisplayRulesBase::GetLastAlertTime() const {
  return Manager::GetLastAlertTime();
}

int UserCommentDisplayRulesBase::GetPlayDays() const {
  return Manager::CalculateDays(GetAppUpdateTime(), GetCurrentTime());
}

void UserCommentCountingRule::SetData(const nlohmann::json& data) {
  _userPurchasedCount = detail::IntMember(data, "userPurchasedCount").value_or(0);
  _userPlayTime = WholeSeconds(detail::NumberMember(data, "userPlayTime").value_or(0));
}

std::optional<nlohmann::json> UserCommentCountingRule::GetSaveData() const {
  // Play time is written with its fraction; SetData drops that fraction when the record is loaded.
  return nlohmann::json{
      {"name", GetRuleName()}, {"userPurchasedCount", _userPurchasedCount}, {"userPlayTime", _userPlayTime}};
}

void UserCommentCountingRule::Count(const std::string& name, std::optional<double> param) {
  if (name == UserCommentEventDef::USER_PLAY_TIME) {
    const double seconds = param.value_or(0);
    // A NaN or infinite report would poison the count for good.
    if (std::isfinite(seconds)) _userPlayTime = std::clamp(_userPlayTime + seconds, -1e12, 1e12);
  } else if (name == UserCommentEventDef::USER_PURCHASED) {
    // The count stops at the largest int, since one more increment would overflow, which is
    // undefined for signed numbers.
    if (_userPurchasedCount < std::numeric_limits<int>::max()) ++_userPurchasedCount;
  }
}

void UserCommentRuleStepOne::OnEvent(const std::string& name, std::optional<double> param) {
  Count(name, param);
  NVLog::Print("评论测试 step_one " + name + ": play " + std::to_string(_userPlayTime) + " s, purchases " +
               std::to_string(_userPurchasedCount));
}

std::optional<std::string> UserCommentRuleStepOne::IsReady() {
  const int days = GetPlayDays();
  // Days win over the other causes: a user with enough days and a purchase gets "1-1", not "1-2".
  if (days >= NEED_DAYS) return "1-1";
  if (_userPurchasedCount > 0) return "1-2";
  if (_userPlayTime >= NEED_SECONDS) return "1-3";
  return std::nullopt;
}

void UserCommentRuleStepTwo::OnEvent(const std::string& name, std::optional<double> param) {
  // The test stands before Count, so 200 s played on the prompt's day leaves the play time as it
  // was.
  if (Manager::IsSameDay(GetLastAlertTime(), GetCurrentTime())) {
    NVLog::Print("评论测试 step_two " + name + ": ignored on the day of the last prompt");
    return;
  }
  Count(name, param);
  NVLog::Print("评论测试 step_two " + name + ": play " + std::to_string(_userPlayTime) + " s, purchases " +
               std::to_string(_userPurchasedCount));
}

std::optional<std::string> UserCommentRuleStepTwo::IsReady() {
  // Days run from the last prompt here, not from the first start of the version as in step one.
  const int days = Manager::CalculateDays(GetLastAlertTime(), GetCurrentTime());
  if (days >= NEED_DAYS) return "2-1";
  if (_userPurchasedCount > 0) return "2-2";
  if (_userPlayTime >= NEED_SECONDS) return "2-3";
  return std::nullopt;
}

}  // namespace NV::GameLobby
