#pragma once
// When the lobby asks parents for an app-store rating: at most twice per reset period, never again after a
// five-star answer until the rules are reset (on a new app version, 15 days after the last prompt, 30
// after a five-star answer), and never under store review.
//
// The rating record is JSON text under `SAVE_KEY` in the save store's default file (not encrypted),
// written whole on every save:
//   "app_info":     "install_time", "install_version", "current_version", "version_time"
//   "global_rules": "app_version" (of the last reset), "others_alert_times", "last_time", "star_five_times"
//   "rule_data":    "name" ("step_one" | "step_two"), "userPurchasedCount", "userPlayTime"
// An unreadable record, and any missing or mistyped field, reads as its default; the record is rebuilt.
//
// The current rule decides when a prompt is due: "step_one" counts days from the first start of this
// version (2 days, else a purchase, else 300 s of play), "step_two" from the last prompt (5 days, else a
// purchase, else 480 s of play counted on days other than the prompt's). Showing a prompt moves
// "step_one" to "step_two"; a reset brings "step_one" back.
//
// Times are Unix seconds. The rating clock is `detail::UtcClock` plus `GetOffsetTime()`; days are UTC
// dates. Static; main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace NV::GameLobby {

class UserCommentDisplayRulesBase;

// Events the rules count.
struct UserCommentEventDef {
  // Seconds just played in a town (float parameter).
  static constexpr const char* USER_PLAY_TIME = "user_play_time";
  // A purchase (no parameter).
  static constexpr const char* USER_PURCHASED = "user_purchased";
};

class GuideUserCommentDataManager {
 public:
  GuideUserCommentDataManager() = delete;

  static constexpr const char* SAVE_KEY = "guide_user_comments";

  // A score handed on from the star pop-up: 1 to 5 on submit, 0 on close.
  using ScoreCallback = std::function<void(int score)>;
  // Opens the star pop-up (`EvaluateCommentAlertUI`) with [onSubmit, onClose, source]; the pop-up calls
  // `UserCommentWithScore` itself, then one of the two actions with the score once it has closed. Answers
  // whether the pop-up opened. The pop-up fills this slot at start-up. Unfilled: no prompt can open (see
  // `DisplayCommentView`).
  static inline std::function<bool(ScoreCallback onSubmit, ScoreCallback onClose, const std::string& source)>
      openCommentView;

  // Start-up: loads the record (making what is missing, and noting a new app version), builds the rule,
  // resets the counters when a new version is due for it, and saves.
  static void Start();
  // Hands an event of `UserCommentEventDef` to the current rule. Changes reach storage with the next save.
  static void OnEvent(const std::string& name, std::optional<double> param = std::nullopt);

  // The trigger code ("1-1" … "2-3") when a prompt may show now; nothing under store review, after a
  // five-star answer, after two other answers, or while the rule is not ready.
  static std::optional<std::string> CanAlertCommentView();
  // Shows the prompt when `CanAlertCommentView` allows it, else `callback(0)` (when set).
  static void AutoDisplayCommentView(ScoreCallback callback);
  // Opens the prompt with `param`'s "source" text, stamps the prompt time, saves, and moves a "step_one"
  // rule on to a fresh "step_two". Both pop-up actions hand the score to `callback` (when set). Without a
  // pop-up to open (the slot unfilled, or the pop-up failed to open) nothing is recorded and
  // `callback(0)` runs, so a waiting caller goes on.
  static void DisplayCommentView(const nlohmann::json& param, ScoreCallback callback);
  // Records an answer: above 4 a five-star answer that also opens the store's rating page
  // ("show_app_store_comments"), else an answer below five stars (0: closed). Saves.
  static void UserCommentWithScore(int score);

  // When the record's reset version differs from this app version and enough days have passed since the
  // last prompt (30 after a five-star answer, else 15; at once when none was ever shown): new counters,
  // a fresh "step_one" rule, saved.
  static void CheckRulesVersion();
  static void ResetRulesData();
  static void GenerateDisplayRules();
  static void CreateRulesWithName(const std::string& name, const nlohmann::json& data);
  // Writes the record, with the current rule's data, under `SAVE_KEY`.
  static void SaveData();
  // The current rule, built from the record when there is none yet.
  static UserCommentDisplayRulesBase& GetCurrentRule();
  // The record in memory (an empty object until loaded).
  static nlohmann::json& GetCommentRecord();
  // "last_time" = the rating clock; saves.
  static void UpdateLastAlertTime();

  static int GetStar5Number();
  static int GetOtherStarNumber();
  static int GetTotalAlertTime();
  // Count one answer; not saved.
  static void AddStar5Number();
  static void AddOtherStarNumber();
  // "install_time"; "version_time" (the rating clock when absent); "last_time" (0 when absent).
  static std::int64_t GetAppInstallTime();
  static std::int64_t GetAppUpdateTime();
  static std::int64_t GetLastAlertTime();

  // Days from `oldTime` to `newTime`, counting both ends: within 86399 s (or backwards) 1 on the same UTC
  // date and 2 across midnight; beyond that ⌊(new − old) / 86400⌋ + 1.
  static int CalculateDays(std::int64_t oldTime, std::int64_t newTime);
  static bool IsSameDay(std::int64_t a, std::int64_t b);
  // The UTC date of `t` as "yyyy年MM月dd日" ("1970年01月01日" for 0).
  static std::string TimestampToDate(std::int64_t t);
  // The rating clock and its offset (seconds added to the wall clock; nothing in the lobby sets it).
  static std::int64_t GetCurrentTime();
  static std::int64_t GetOffsetTime();
  static void SetOffsetTime(std::int64_t offset);
  // Days of this version so far: `CalculateDays(version_time, now)`.
  static int GetVersionPlayDays();

  // Back to the state before `Start`, the slot emptied (tests: a new process).
  static void Reset();
};

}  // namespace NV::GameLobby
