/*
 * Decides when the parent is asked for a rating and remembers the answers. One process-wide State
 * holds the JSON record, the current rule and the clock offset; Start fills it from the save
 * store, builds the rule and applies a due reset. Events then go to the rule, and
 * CanAlertCommentView lets a prompt through when both the answer counters and the rule allow it.
 * DisplayCommentView opens the pop-up and stamps the time, and UserCommentWithScore counts the
 * answer. SaveData alone copies rule data into the record, so what an event changes stays in
 * memory until something saves.
 */
#include "parents/GuideUserCommentDataManager.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <limits>
#include <memory>
#include <utility>

#include "bridge/AppNativeCommunicatorExtension.h"
#include "core/NVLog.h"
#include "lobby/ConfigVersion.h"
#include "parents/detail/RecordFields.h"
#include "parents/detail/StoreReview.h"
#include "parents/detail/UserCommentRules.h"
#include "parents/detail/UtcClock.h"
#include "platform/engine/json_reader.h"
#include "platform/savestore/save_store.h"

namespace NV::GameLobby {
namespace {

using nlohmann::json;
using NV::Game::Core::NVLog;
using Manager = GuideUserCommentDataManager;

constexpr const char* kAppInfo = "app_info";
constexpr const char* kGlobalRules = "global_rules";
constexpr const char* kRuleData = "rule_data";
constexpr const char* kStepOne = "step_one";
constexpr const char* kStepTwo = "step_two";
constexpr std::int64_t kSecondsPerDay = 86400;

struct State {
  std::int64_t offsetTime = 0;
  json record = json::object();
  std::unique_ptr<UserCommentDisplayRulesBase> rule;
};

State& S() {
  static State state;
  return state;
}

const std::string& AppVersion() {
  return Config::Version::app_version;
}

// The section `name` of the record, made an empty object when it is missing or not an object.
json& Section(const char* name) {
  json& record = Manager::GetCommentRecord();
  json& section = record[name];
  if (!section.is_object()) section = json::object();
  return section;
}

// Two numbers overflow only when their signs agree, so the sign of `b` alone tells which limit to
// return.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// Whole days since 1970-01-01 (UTC) of the Unix time `t`, rounded down.
std::int64_t DayNumber(std::int64_t t) {
  // Division truncates towards zero, so a negative remainder needs one day less: t = -1 gives 0 -
  // 1 = -1, which is 1969-12-31.
  return t / kSecondsPerDay - (t % kSecondsPerDay < 0 ? 1 : 0);
}

// Stamping the running version here keeps CheckRulesVersion from resetting again until the app
// version changes.
json FreshGlobalRules() {
  return json{
      {"app_version", AppVersion()}, {"others_alert_times", 0}, {"last_time", 0}, {"star_five_times", 0}};
}

// Init runs before SetData, so stored values land on an initialised rule; a null `data` leaves the
// rule fresh. The previous rule is destroyed here, which ends any reference obtained from
// GetCurrentRule.
void MakeRule(std::unique_ptr<UserCommentDisplayRulesBase> rule, const json* data) {
  rule->Init();
  if (data != nullptr) rule->SetData(*data);
  S().rule = std::move(rule);
}

void LoadBaseDataFromDB() {
  const std::string text = savestore::Load<std::string>(Manager::SAVE_KEY).value_or("");
  json parsed = engine::ReadJsonOrDiscarded(text);
  if (!parsed.is_object()) {
    if (!text.empty()) NVLog::Print("评论测试 the stored record is not a JSON object; starting afresh");
    parsed = json::object();
  }
  S().record = std::move(parsed);
  json& record = S().record;

  const auto info = record.find(kAppInfo);
  // A new version restarts version_time but keeps install_time and install_version. The version in
  // global_rules is left alone, since CheckRulesVersion needs the old value to notice the change.
  if (info == record.end() || !info->is_object()) {
    record[kAppInfo] = json{{"install_time", detail::UtcClock::Now()},
                            {"install_version", AppVersion()},
                            {"current_version", AppVersion()},
                            {"version_time", Manager::GetCurrentTime()}};
  } else if (detail::StringMember(*info, "current_version") != AppVersion()) {
    (*info)["current_version"] = AppVersion();
    (*info)["version_time"] = Manager::GetCurrentTime();
  }
  const auto rules = record.find(kGlobalRules);
  if (rules == record.end() || !rules->is_object()) record[kGlobalRules] = FreshGlobalRules();
}

}  // namespace

// The rule is built from the loaded record, and SaveData erases rule_data when no rule exists, so
// the save must come after GenerateDisplayRules.
void GuideUserCommentDataManager::Start() {
  LoadBaseDataFromDB();
  GenerateDisplayRules();
  CheckRulesVersion();
  SaveData();
}

void GuideUserCommentDataManager::OnEvent(const std::string& name, std::optional<double> param) {
  GetCurrentRule().OnEvent(name, param);
}

std::optional<std::string> GuideUserCommentDataManager::CanAlertCommentView() {
  if (detail::InStoreReview("GuideUserCommentDataManager")) {
    NVLog::Print("评论测试 under store review: no prompt");
    return std::nullopt;
  }
  // Must come before the rule is fetched: a reset replaces the rule object, and a reference taken
  // earlier would dangle. It also clears the counters tested below.
  CheckRulesVersion();
  UserCommentDisplayRulesBase& rule = GetCurrentRule();
  if (GetStar5Number() > 0) {
    NVLog::Print("评论测试 already rated five stars: no prompt");
    return std::nullopt;
  }
  if (GetTotalAlertTime() >= 2) {
    NVLog::Print("评论测试 two answers already: no prompt");
    return std::nullopt;
  }
  std::optional<std::string> code = rule.IsReady();
  NVLog::Print("评论测试 " + rule.GetRuleName() + " ready: " + code.value_or("no"));
  return code;
}

void GuideUserCommentDataManager::AutoDisplayCommentView(ScoreCallback callback) {
  const std::optional<std::string> code = CanAlertCommentView();
  if (code && !code->empty()) {
    DisplayCommentView(json{{"source", *code}}, std::move(callback));
  } else if (callback) {
    callback(0);
  }
}

void GuideUserCommentDataManager::DisplayCommentView(const json& param, ScoreCallback callback) {
  if (!openCommentView) {
    NVLog::Warning("GuideUserCommentDataManager: no rating pop-up to open");
    if (callback) callback(0);
    return;
  }
  const std::string source = detail::StringMember(param, "source").value_or("");
  // Captures a copy of `callback`, which leaves the original usable for the failure path below;
  // the same wrapper serves submit and close.
  ScoreCallback passOn = [callback](int score) {
    if (callback) callback(score);
  };
  if (!openCommentView(passOn, passOn, source)) {
    NVLog::Warning("GuideUserCommentDataManager: the rating pop-up did not open");
    if (callback) callback(0);
    return;
  }
  // Reached only once the pop-up has opened, so a failed attempt does not delay later prompts.
  // This saves while the old rule is in place; a step_two rule made below reaches storage with the
  // next save.
  UpdateLastAlertTime();
  if (GetCurrentRule().GetRuleName() == kStepOne)
    MakeRule(std::make_unique<UserCommentRuleStepTwo>(), nullptr);
}

// A close arrives as 0 and counts as an answer below five stars, so two closes are enough to stop
// prompts until a reset.
void GuideUserCommentDataManager::UserCommentWithScore(int score) {
  if (score > 4) {
    AddStar5Number();
    NV::Third::Native::AppNativeCommunicatorExtension::ShowAppStoreComments();
  } else {
    AddOtherStarNumber();
  }
  SaveData();
}

// CalculateDays counts both ends, so 15 is reached 14 * 86400 = 1209600 s after the last prompt,
// and 30 after 29 full days. A last_time of 0 measures from 1970 and passes either limit. A
// missing app_version compares unequal and is handled as a version change.
void GuideUserCommentDataManager::CheckRulesVersion() {
  const json& rules = Section(kGlobalRules);
  if (detail::StringMember(rules, "app_version") == AppVersion()) return;
  const int days = CalculateDays(detail::Int64Member(rules, "last_time").value_or(0), GetCurrentTime());
  const bool fiveStars = detail::Int64Member(rules, "star_five_times").value_or(0) > 0;
  if (days < (fiveStars ? 30 : 15)) {
    NVLog::Print("评论测试 new version, " + std::to_string(days) +
                 " days since the last prompt: no reset yet");
    return;
  }
  ResetRulesData();
}

// app_info survives, so version_time runs on. The new rule is installed before the save because
// SaveData writes rule_data back from whichever rule is current.
void GuideUserCommentDataManager::ResetRulesData() {
  NVLog::Print("评论测试 reset for version " + AppVersion());
  json& record = GetCommentRecord();
  record[kGlobalRules] = FreshGlobalRules();
  record.erase(kRuleData);
  MakeRule(std::make_unique<UserCommentRuleStepOne>(), nullptr);
  SaveData();
}

void GuideUserCommentDataManager::GenerateDisplayRules() {
  const json& record = GetCommentRecord();
  const auto data = record.find(kRuleData);
  if (data == record.end() || !data->is_object()) {
    MakeRule(std::make_unique<UserCommentRuleStepOne>(), nullptr);
    return;
  }
  const std::optional<std::string> name = detail::StringMember(*data, "name");
  CreateRulesWithName(name && !name->empty() ? *name : kStepOne, *data);
}

// Any name other than step_two, unknown ones included, gives step_one.
void GuideUserCommentDataManager::CreateRulesWithName(const std::string& name, const json& data) {
  if (name == kStepTwo) {
    MakeRule(std::make_unique<UserCommentRuleStepTwo>(), &data);
  } else {
    MakeRule(std::make_unique<UserCommentRuleStepOne>(), &data);
  }
}

void GuideUserCommentDataManager::SaveData() {
  json& record = GetCommentRecord();
  const std::optional<json> ruleData = S().rule ? S().rule->GetSaveData() : std::nullopt;
  if (ruleData) {
    record[kRuleData] = *ruleData;
  } else {
    record.erase(kRuleData);
  }
  // Text from the host (the app version) may not be valid UTF-8; it is stored replaced, never refused.
  const std::string text = record.dump(-1, ' ', false, json::error_handler_t::replace);
  NVLog::Print("评论测试 保存数据: " + text);
  (void)savestore::Save(SAVE_KEY, text);
}

UserCommentDisplayRulesBase& GuideUserCommentDataManager::GetCurrentRule() {
  if (!S().rule) GenerateDisplayRules();
  return *S().rule;
}

json& GuideUserCommentDataManager::GetCommentRecord() {
  json& record = S().record;
  if (!record.is_object()) record = json::object();
  return record;
}

void GuideUserCommentDataManager::UpdateLastAlertTime() {
  Section(kGlobalRules)["last_time"] = GetCurrentTime();
  SaveData();
}

int GuideUserCommentDataManager::GetStar5Number() {
  return detail::IntMember(Section(kGlobalRules), "star_five_times").value_or(0);
}

int GuideUserCommentDataManager::GetOtherStarNumber() {
  return detail::IntMember(Section(kGlobalRules), "others_alert_times").value_or(0);
}

int GuideUserCommentDataManager::GetTotalAlertTime() {
  // Added in 64 bits because two int counters can exceed int: 2147483647 + 1 is clamped back to
  // 2147483647.
  const std::int64_t total = std::int64_t{GetStar5Number()} + GetOtherStarNumber();
  return static_cast<int>(
      std::clamp<std::int64_t>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void GuideUserCommentDataManager::AddStar5Number() {
  const int count = GetStar5Number();
  Section(kGlobalRules)["star_five_times"] = count < std::numeric_limits<int>::max() ? count + 1 : count;
}

void GuideUserCommentDataManager::AddOtherStarNumber() {
  const int count = GetOtherStarNumber();
  Section(kGlobalRules)["others_alert_times"] = count < std::numeric_limits<int>::max() ? count + 1 : count;
}

std::int64_t GuideUserCommentDataManager::GetAppInstallTime() {
  return detail::Int64Member(Section(kAppInfo), "install_time").value_or(0);
}

std::int64_t GuideUserCommentDataManager::GetAppUpdateTime() {
  const std::optional<std::int64_t> stored = detail::Int64Member(Section(kAppInfo), "version_time");
  return stored ? *stored : GetCurrentTime();
}

std::int64_t GuideUserCommentDataManager::GetLastAlertTime() {
  return detail::Int64Member(Section(kGlobalRules), "last_time").value_or(0);
}

int GuideUserCommentDataManager::CalculateDays(std::int64_t oldTime, std::int64_t newTime) {
  std::int64_t span = 0;
  if (__builtin_sub_overflow(newTime, oldTime, &span)) {
    span = newTime > oldTime ? std::numeric_limits<std::int64_t>::max()
                             : std::numeric_limits<std::int64_t>::min();
  }
  // Also takes the negative spans of a clock set back. From 23:00 to 01:00 the next day is 7200 s
  // but two dates, so 2; a span of 86400 s goes on to 86400 / 86400 + 1 = 2.
  if (span <= kSecondsPerDay - 1) return IsSameDay(oldTime, newTime) ? 1 : 2;
  const std::int64_t days = span / kSecondsPerDay + 1;
  return days > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(days);
}

bool GuideUserCommentDataManager::IsSameDay(std::int64_t a, std::int64_t b) {
  return DayNumber(a) == DayNumber(b);
}

std::string GuideUserCommentDataManager::TimestampToDate(std::int64_t t) {
  // Days to the proleptic Gregorian calendar, counting in 400-year eras from 0000-03-01.
  const std::int64_t z = DayNumber(t) + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes out the leap days, so that dividing by 365 gives a year of 0 to 399. For t = 0: z =
  // 719468, era 4, doe 135080, yoe 369, doy 306.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March, which puts the leap day at the end of the year; 153 is the length of
  // the five months from March. Day 306 gives mp 10, day 1, month 1, and the year becomes 369 +
  // 1600 + 1 = 1970.
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  char text[64];
  std::snprintf(text, sizeof text, "%04" PRId64 "年%02" PRId64 "月%02" PRId64 "日", year, month, day);
  return text;
}

// version_time and last_time are stamped from this clock, while install_time takes the plain UTC
// clock, so the offset does not touch it.
std::int64_t GuideUserCommentDataManager::GetCurrentTime() {
  return SaturatingAdd(detail::UtcClock::Now(), S().offsetTime);
}

std::int64_t GuideUserCommentDataManager::GetOffsetTime() {
  return S().offsetTime;
}

void GuideUserCommentDataManager::SetOffsetTime(std::int64_t offset) {
  S().offsetTime = offset;
  NVLog::Print("评论测试 offset " + std::to_string(offset) +
               " s, version play days: " + std::to_string(GetVersionPlayDays()));
}

int GuideUserCommentDataManager::GetVersionPlayDays() {
  return CalculateDays(GetAppUpdateTime(), GetCurrentTime());
}

// The saved text stays in the store, so a later Start loads it again. The slot lives outside State
// and needs its own clearing.
void GuideUserCommentDataManager::Reset() {
  S() = State{};
  openCommentView = nullptr;
}

}  // namespace NV::GameLobby
