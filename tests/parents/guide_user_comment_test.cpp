// The rating rules over days and play time: UTC day counting, the two rule steps, answers and the
// store's rating page, resets on a new app version, store review, and damaged or hostile records.
#include "parents/GuideUserCommentDataManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "parents/detail/UserCommentRules.h"
#include "platform/engine/application.h"
#include "platform/savestore/save_store.h"
#include "tests/common/log_capture.h"
#include "tests/parents/parents_fixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using NV::GameLobby::GuideUserCommentDataManager;
using NV::GameLobby::UserCommentEventDef;
using NV::GameLobby::Config::Version;
using parents_test::kDay;
using parents_test::kHour;
using parents_test::kMorning;
using Manager = GuideUserCommentDataManager;

constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

// Drives the rating manager, whose state is static, against a fake clock (`now_`) and a recorded
// pop-up. kMorning is 2024-03-10 10:00:00 UTC, so the date changes 14 hours after it; many cases
// below lie one second either side of that point.
class RatingTest : public parents_test::ParentsTest {
 protected:
  // One request to show the pop-up. The callbacks are kept so that a test can answer later, as the
  // real pop-up would.
  struct Opened {
    Manager::ScoreCallback onSubmit;
    Manager::ScoreCallback onClose;
    std::string source;
  };

  // The slot is filled after Reset, so it is in place whatever Reset clears.
  void SetUp() override {
    ParentsTest::SetUp();
    Manager::Reset();
    FillSlot();
  }
  // Static state outlives the fixture object, so it is reset before the base class takes its
  // environment down.
  void TearDown() override {
    Manager::Reset();
    ParentsTest::TearDown();
  }

  void FillSlot() {
    // Returning true reports the pop-up as shown; the manager then records the prompt.
    Manager::openCommentView = [this](Manager::ScoreCallback onSubmit, Manager::ScoreCallback onClose,
                                      const std::string& source) {
      opened_.push_back({std::move(onSubmit), std::move(onClose), source});
      return true;
    };
  }
  // A new process: nothing in memory, the rules started again.
  void Restart() {
    // Dropping the cached files first makes Start read what was really written, so anything not
    // saved is lost, as it would be when a process ends.
    savestore::DiscardAllCachedFiles();
    Manager::Reset();
    FillSlot();
    Manager::Start();
  }
  // Adds play time in memory only; a test that needs it after Restart has to call SaveData first.
  static void Played(double seconds) { Manager::OnEvent(UserCommentEventDef::USER_PLAY_TIME, seconds); }
  // The prompt shown through the rules and answered with `score` (0: closed), as the pop-up does it.
  void PromptAndAnswer(int score) {
    // Counted relative to earlier prompts, so the helper can be used more than once in a test. The
    // score goes straight to the manager, and the recorded callbacks are not called.
    const std::size_t before = opened_.size();
    Manager::AutoDisplayCommentView(nullptr);
    ASSERT_EQ(opened_.size(), before + 1);
    Manager::UserCommentWithScore(score);
  }
  // A missing key gives JSON null, and unparsable text gives a discarded value instead of an
  // exception; is_object() is false for both.
  static json Stored() {
    return json::parse(savestore::Load<std::string>(Manager::SAVE_KEY).value_or("null"), nullptr, false);
  }
  static std::string RuleName() { return Manager::GetCurrentRule().GetRuleName(); }

  std::vector<Opened> opened_;
};

// The expected values are not a plain count of calendar dates. Forwards, the result is the whole
// 24-hour days elapsed plus one, but at least 2 once the UTC date differs. So 14 hours reaching
// midnight gives 2, two days less one second also gives 2 although it touches three dates, and two
// full days give 3. Backwards, it is 1 on the same date and 2 on any other, however far back.
TEST_F(RatingTest, DaysCountBothEndsOnUtcDates) {
  struct Row {
    std::int64_t from;
    std::int64_t to;
    int days;
  };
  const std::int64_t midnight = kMorning + 14 * kHour;  // 2024-03-11 00:00:00 UTC
  const std::vector<Row> rows = {
      {kMorning, kMorning, 1},
      {kMorning, midnight - 1, 1},
      {kMorning, midnight, 2},
      {kMorning, kMorning + kDay - 1, 2},
      {kMorning, kMorning + kDay, 2},
      {kMorning, kMorning + 2 * kDay - 1, 2},
      {kMorning, kMorning + 2 * kDay, 3},
      {kMorning, kMorning + 29 * kDay, 30},
      {kMorning, kMorning - 10, 1},  // backwards on the same date
      {kMorning, kMorning - 11 * kHour, 2},
      {kMorning, kMorning - 30 * kDay, 2},
      {0, kMorning, 19793},
      {-1, 0, 2},
      {kInt64Min, kInt64Max, std::numeric_limits<int>::max()},
      {kInt64Max, kInt64Min, 2},
  };
  // From 0 to kMorning there are 19792 whole days, hence 19793. The int64 extremes check that the
  // subtraction does not overflow and that the result is capped at the largest int.
  for (const Row& row : rows) {
    EXPECT_EQ(Manager::CalculateDays(row.from, row.to), row.days) << row.from << " -> " << row.to;
  }
}

TEST_F(RatingTest, DatesAreUtcCalendarDates) {
  const std::vector<std::pair<std::int64_t, std::string>> rows = {
      {0, "1970年01月01日"},
      {-1, "1969年12月31日"},
      {951782400, "2000年02月29日"},
      {kMorning, "2024年03月10日"},
      {kMorning + 14 * kHour - 1, "2024年03月10日"},
      {kMorning + 14 * kHour, "2024年03月11日"},
      {253402300799, "9999年12月31日"},
      {-62135596800, "0001年01月01日"},
  };
  // The negative timestamps need rounding down: -1 belongs to 1969-12-31, while division that
  // truncates towards zero would put it on 1970-01-01.
  for (const auto& [t, date] : rows) EXPECT_EQ(Manager::TimestampToDate(t), date) << t;
  // The extremes lie far beyond four-digit years, so only a non-empty result is asked for, not a
  // particular text.
  EXPECT_FALSE(Manager::TimestampToDate(kInt64Max).empty());
  EXPECT_FALSE(Manager::TimestampToDate(kInt64Min).empty());
  EXPECT_TRUE(Manager::IsSameDay(kMorning, kMorning + 14 * kHour - 1));
  EXPECT_FALSE(Manager::IsSameDay(kMorning, kMorning + 14 * kHour));
  // One second apart but on either side of the epoch; truncating division would put both on day
  // zero.
  EXPECT_FALSE(Manager::IsSameDay(-1, 0));
}

TEST_F(RatingTest, AFreshInstallWaitsFor300SecondsOfPlayOnItsFirstDate) {
  Manager::Start();
  // Start alone writes the full record, with no SaveData call from the test.
  const json stored = Stored();
  EXPECT_EQ(stored["app_info"], (json{{"install_time", kMorning},
                                      {"install_version", Version::kBuildVersion},
                                      {"current_version", Version::kBuildVersion},
                                      {"version_time", kMorning}}));
  EXPECT_EQ(stored["global_rules"], (json{{"app_version", Version::kBuildVersion},
                                          {"others_alert_times", 0},
                                          {"last_time", 0},
                                          {"star_five_times", 0}}));
  EXPECT_EQ(stored["rule_data"],
            (json{{"name", "step_one"}, {"userPurchasedCount", 0}, {"userPlayTime", 0}}));

  // The code names the step and then the condition that fired: "1-1" a later date, "1-2" a
  // purchase, "1-3" play time. nullopt means no prompt is due.
  EXPECT_EQ(Manager::CanAlertCommentView(), std::nullopt);
  Played(299);
  EXPECT_EQ(Manager::CanAlertCommentView(), std::nullopt);
  Manager::OnEvent(UserCommentEventDef::USER_PLAY_TIME);  // no seconds: nothing added
  EXPECT_EQ(Manager::CanAlertCommentView(), std::nullopt);
  // 299 + 0 + 1 reaches exactly 300, so the limit itself is enough.
  Played(1);
  EXPECT_EQ(Manager::CanAlertCommentView(), "1-3");
}

TEST_F(RatingTest, TheFirstStepTriggersOnTheNextDateOrOnAPurchase) {
  Manager::Start();
  Manager::OnEvent(UserCommentEventDef::USER_PURCHASED);
  EXPECT_EQ(Manager::CanAlertCommentView(), "1-2");
  Restart();  // the purchase was never saved
  EXPECT_EQ(Manager::CanAlertCommentView(), std::nullopt);
  // 23:59:59 UTC on the first date, the last second at which no prompt is due.
  now_ = kMorning + 14 * kHour - 1;
  EXPECT_EQ(Manager::CanAlertCommentView(), std::nullopt);
  now_ = kMorning + 14 * kHour;  // 14 hours after the first start, but a new UTC date
  EXPECT_EQ(Manager::CanAlertCommentView(), "1-1");

  // The offset moves the rating clock alone.
  now_ = kMorning;
  testing_support::LogCapture log;
  // The saved version time is kMorning, so two days of offset give 2 + 1 = 3 play days, the number
  // the log must show.
  Manager::SetOffsetTime(2 * kDay);
  EXPECT_EQ(Manager::GetCurrentTime(), kMorning + 2 * kDay);
  EXPECT_EQ(Manager::CanAlertCommentView(), "1-1");
  EXPECT_TRUE(log.Contains("version play days: 3"));
}

TEST_F(RatingTest, PlayTimeSavedByAnEarlierRunCountsOnAfterStart) {
  Manager::Start();
  Played(250);
  // Without this save the 250 seconds would go with the restart, and the 50 below would fall short
  // of 300.
  Manager::SaveData();
  Restart();
  EXPECT_EQ(Manager::CanAlertCommentView(), std::nullopt);
  Played(50);
  EXPECT_EQ(Manager::CanAlertCommentView(), "1-3");
}

TEST_F(RatingTest, AThreeStarAnswerMovesToTheSecondStepThenASecondAnswerEndsThePrompts) {
  Manager::Start();
  Played(300);
  std::vector<int> scores;
  Manager::AutoDisplayCommentView([&](int score) { scores.push_back(score); });
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].source, "1-3");
  // The time of the prompt and the move to step two are recorded as soon as the pop-up opens,
  // before any answer is given.
  EXPECT_EQ(Manager::GetLastAlertTime(), kMorning);
  EXPECT_EQ(RuleName(), "step_two");
  // Recording the score and telling the caller are separate: the manager takes the score here, and
  // the pop-up's onSubmit passes it on. `scores` holding a single 3 shows that the caller hears it
  // once.
  Manager::UserCommentWithScore(3);
  opened_[0].onSubmit(3);
  EXPECT_EQ(scores, std::vector<int>{3});
  EXPECT_EQ(Manager::GetOtherStarNumber(), 1);
  EXPECT_EQ(Stored()["rule_data"]["name"], "step_two");

  // Play on the day of the prompt does not count, play on later days does.
  Played(500);
  EXPECT_EQ(Manager::CanAlertCommentView(), std::nullopt);
  Restart();
  EXPECT_EQ(RuleName(), "step_two");
  // Step two needs 480 seconds, 479 + 1 here. The 500 played on the day of the prompt would have
  // been enough by themselves had they counted.
  now_ = kMorning + kDay;
  Played(479);
  EXPECT_EQ(Manager::CanAlertCommentView(), std::nullopt);
  Played(1);
  EXPECT_EQ(Manager::CanAlertCommentView(), "2-3");

  // Without play: 5 days counted from the prompt.
  Restart();
  // One second short of four days is 3 + 1 = 4 by CalculateDays; the full four days make 5, which
  // is due.
  now_ = kMorning + 4 * kDay - 1;
  EXPECT_EQ(Manager::CanAlertCommentView(), std::nullopt);
  now_ = kMorning + 4 * kDay;
  EXPECT_EQ(Manager::CanAlertCommentView(), "2-1");
  Manager::OnEvent(UserCommentEventDef::USER_PURCHASED);
  PromptAndAnswer(0);  // closed: an answer below five stars
  EXPECT_EQ(Manager::GetOtherStarNumber(), 2);
  EXPECT_EQ(Manager::GetTotalAlertTime(), 2);

  // Far more days and play than either step needs, so only the two answers already given can be
  // holding the prompt back.
  now_ += 60 * kDay;
  Played(10000);
  EXPECT_EQ(Manager::CanAlertCommentView(), std::nullopt);
  // With no prompt due the caller still hears 0 at once. That is the 0 in `scores`, because
  // PromptAndAnswer passed no callback for the closed prompt.
  Manager::AutoDisplayCommentView([&](int score) { scores.push_back(score); });
  EXPECT_EQ(opened_.size(), 2u);
  EXPECT_EQ(scores, (std::vector<int>{3, 0}));
}

TEST_F(RatingTest, AFiveStarAnswerOpensTheStoresRatingPageAndEndsThePrompts) {
  Manager::Start();
  Played(300);
  // Clears the calls made during start, so that only those caused by the answer are examined.
  host().ClearCalls();
  PromptAndAnswer(5);
  const std::vector<host::CallRecord> pages = host().CallsTo("show_app_store_comments");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].paramStr, "[]");
  EXPECT_EQ(Manager::GetStar5Number(), 1);
  EXPECT_EQ(Manager::GetOtherStarNumber(), 0);
  // Twenty days and 1000 seconds would satisfy step two after a lower score; after five stars they
  // do not.
  now_ += 20 * kDay;
  Played(1000);
  EXPECT_EQ(Manager::CanAlertCommentView(), std::nullopt);
  // Four stars are not five.
  Manager::UserCommentWithScore(4);
  EXPECT_EQ(host().CallCount("show_app_store_comments"), 1);
}

TEST_F(RatingTest, ANewVersionResetsOnlyLongEnoughAfterTheLastPrompt) {
  struct Row {
    int score;
    std::int64_t since;  // after the last prompt
    bool resets;
  };
  // The waits are 30 days after five stars and 15 after a lower score, counted as in
  // CalculateDays. 28 days and 23 hours give 28 + 1 = 29, too early, and 29 full days give 30.
  const std::vector<Row> rows = {
      {5, 28 * kDay + 23 * kHour, false},  // day 29
      {5, 29 * kDay, true},                // day 30
      {3, 13 * kDay + 23 * kHour, false},  // day 14
      {3, 14 * kDay, true},                // day 15
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.score) + " stars, " + std::to_string(row.since) + " s later");
    // The version is static and was changed by the row before. Restoring it and deleting the
    // record makes every row begin as a fresh install.
    Version::app_version = Version::kBuildVersion;
    now_ = kMorning;
    ASSERT_TRUE(savestore::DeleteKey(Manager::SAVE_KEY).ok());
    Restart();
    Played(300);
    PromptAndAnswer(row.score);

    // Changed before the restart, so that Start meets a record written by the older version.
    Version::app_version = "2.13.0";
    now_ = kMorning + row.since;
    Restart();
    const json rules = Stored()["global_rules"];
    EXPECT_EQ(rules["app_version"] == "2.13.0", row.resets);
    EXPECT_EQ(Manager::GetTotalAlertTime(), row.resets ? 0 : 1);
    EXPECT_EQ(RuleName(), row.resets ? "step_one" : "step_two");
    // The app section takes the new version and its time in either case; only the counters and the
    // rule step wait for the day limit.
    EXPECT_EQ(Stored()["app_info"]["current_version"], "2.13.0");
    EXPECT_EQ(Stored()["app_info"]["version_time"], now_);
    if (!row.resets) {
      // The old counters stay in force until the day comes; then the next query resets.
      now_ += kDay;
      EXPECT_TRUE(Manager::CanAlertCommentView().has_value());
      EXPECT_EQ(Stored()["global_rules"]["app_version"], "2.13.0");
      EXPECT_EQ(RuleName(), "step_one");
    }
  }
}

TEST_F(RatingTest, ANewVersionWithoutAnyPromptResetsAtOnce) {
  Manager::Start();
  Played(200);
  Manager::SaveData();
  Version::app_version = "2.13.0";
  // Only an hour later and still on the first date, so the later-date condition cannot fire and
  // play time alone decides.
  now_ = kMorning + kHour;
  Restart();
  const json stored = Stored();
  EXPECT_EQ(stored["app_info"]["install_version"], Version::kBuildVersion);
  EXPECT_EQ(stored["app_info"]["install_time"], kMorning);
  EXPECT_EQ(stored["global_rules"]["app_version"], "2.13.0");
  EXPECT_EQ(stored["rule_data"]["userPlayTime"], 0);
  // Had the saved 200 seconds survived, 200 + 299 would pass 300 and a prompt would be due.
  Played(299);
  EXPECT_EQ(Manager::CanAlertCommentView(), std::nullopt);
}

TEST_F(RatingTest, StoreReviewNeverPrompts) {
  // A missing reply must be treated like a positive review flag: while the status is unknown,
  // nobody is prompted.
  for (bool reply : {true, false}) {
    SCOPED_TRACE(reply ? "review flag 1" : "no reply");
    if (reply) {
      SetReview(1);
    } else {
      AnswerNothing("user_status");
    }
    Restart();
    Played(1000);
    // Both the play time and the date would be enough for step one, so only the review state can
    // hold the prompt back.
    now_ = kMorning + 3 * kDay;
    EXPECT_EQ(Manager::CanAlertCommentView(), std::nullopt);
    std::optional<int> score;
    Manager::AutoDisplayCommentView([&](int s) { score = s; });
    EXPECT_EQ(score, 0);
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(Manager::GetLastAlertTime(), 0);
  }
}

TEST_F(RatingTest, WithoutAPopUpNothingIsRecordedAndTheCallerHearsZero) {
  Manager::Start();
  Played(300);
  // An empty slot stands for a build or moment in which nothing can show the pop-up.
  Manager::openCommentView = nullptr;
  testing_support::LogCapture log;
  std::optional<int> score;
  Manager::AutoDisplayCommentView([&](int s) { score = s; });
  EXPECT_EQ(score, 0);
  EXPECT_EQ(Manager::GetLastAlertTime(), 0);
  EXPECT_EQ(RuleName(), "step_one");
  // The failed attempt uses nothing up: the same prompt is still due and can be shown later.
  EXPECT_EQ(Manager::CanAlertCommentView(), "1-3");
  EXPECT_TRUE(log.Contains("no rating pop-up"));
}

TEST_F(RatingTest, UnreadableOrHostileRecordsStartFromTheirDefaults) {
  const std::string v = Version::kBuildVersion;
  // A sound app section with the current version and version time kMorning, so neither a version
  // reset nor a later date can affect the rows that use it.
  const std::string info = R"("app_info":{"install_time":1,"install_version":"1.0","current_version":")" + v +
                           R"(","version_time":)" + std::to_string(kMorning) + "}";
  struct Row {
    const char* what;
    std::string text;
    std::optional<std::string> code;  // after 300 s of play
  };
  // In the last row 9e18 still fits in 64 bits, so the prompt lies in the future. Counted
  // backwards that is 2 days, short of step two's 5, and 300 seconds of play are short of its 480,
  // hence no prompt.
  const std::vector<Row> rows = {
      {"empty", "", "1-3"},
      {"not JSON", "guide me", "1-3"},
      {"an array", "[1,2,3]", "1-3"},
      {"truncated", R"({"app_info":{"install_time":17)", "1-3"},
      {"sections of the wrong type", R"({"app_info":5,"global_rules":"x","rule_data":[]})", "1-3"},
      {"mistyped members",
       "{" + info + R"(,"global_rules":{"app_version":")" + v +
           R"(","star_five_times":"5","others_alert_times":true,"last_time":"x"},)"
           R"("rule_data":{"name":7,"userPlayTime":"lots","userPurchasedCount":null}})",
       "1-3"},
      {"an unknown rule", "{" + info + R"(,"rule_data":{"name":"step_nine","userPlayTime":10}})", "1-3"},
      {"huge numbers",
       R"({"app_info":{"version_time":-1e300,"current_version":")" + v +
           R"("},"global_rules":{"app_version":")" + v +
           R"(","star_five_times":0,"others_alert_times":1e300,"last_time":1e300},)"
           R"("rule_data":{"name":"step_two","userPlayTime":1e300,"userPurchasedCount":-1e300}})",
       std::nullopt},
      {"a prompt far in the future",
       "{" + info + R"(,"global_rules":{"app_version":")" + v +
           R"(","star_five_times":0,"others_alert_times":1,"last_time":9e18},"rule_data":{"name":"step_two"}})",
       std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    now_ = kMorning;
    // Restart drops the cached files, so Start reads this text from storage as a new process
    // would.
    ASSERT_TRUE(savestore::Save(Manager::SAVE_KEY, row.text).ok());
    Restart();
    const json stored = Stored();
    // Start replaces bad sections in storage too, not just in memory, so the next run finds three
    // proper objects.
    ASSERT_TRUE(stored.is_object());
    EXPECT_TRUE(stored["app_info"].is_object());
    EXPECT_TRUE(stored["global_rules"].is_object());
    EXPECT_TRUE(stored["rule_data"].is_object());
    Played(300);
    EXPECT_EQ(Manager::CanAlertCommentView(), row.code);
  }

  // A value of another type under the key is replaced by a fresh record.
  ASSERT_TRUE(savestore::Save(Manager::SAVE_KEY, std::int32_t{12}).ok());
  Restart();
  EXPECT_EQ(Stored()["global_rules"]["app_version"], v);
}

TEST_F(RatingTest, ADamagedSaveFileIsLeftAsItIsAndTheRulesStillWorkInMemory) {
  const fs::path file = fs::path(engine::Application::persistentDataPath()) / savestore::kDefaultFileName;
  { std::ofstream(file, std::ios::binary) << "this is not a save file"; }
  testing_support::LogCapture log;
  Restart();
  // The failure has to be reported, since nothing the player does in this run can be kept.
  EXPECT_GT(log.Count(engine::LogType::Error), 0);
  Played(300);
  EXPECT_EQ(Manager::CanAlertCommentView(), "1-3");
  std::ifstream in(file, std::ios::binary);
  // Compared byte for byte: a save over a file that could not be read would destroy whatever might
  // still be recovered from it.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "this is not a save file");
}

TEST_F(RatingTest, SavedRecordsAreWrittenWholeAndLogged) {
  testing_support::LogCapture log;
  Manager::Start();
  // nlohmann's dump() throws on invalid UTF-8 by default, so SaveData must handle such bytes for
  // the record to be written at all.
  Version::app_version = "2.13\xff";  // host text that is not UTF-8 is still stored
  Manager::SaveData();
  EXPECT_TRUE(log.Contains("评论测试 保存数据: {"));
  EXPECT_TRUE(Stored().is_object());
}

}  // namespace
