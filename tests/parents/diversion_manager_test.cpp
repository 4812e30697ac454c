// The sister-app promotion rule: its decision order, the quiet period after a new version on the wall
// clock and in play time, the per-version files across a restart, and damaged or foreign files.
#include "parents/DiversionManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "framework/AppPlayerPrefs.h"
#include "lobby/UserCenter.h"
#include "platform/engine/application.h"
#include "platform/engine/time.h"
#include "platform/savestore/save_store.h"
#include "tests/common/lobby/ab_test_fixture.h"
#include "tests/common/log_capture.h"
#include "tests/parents/parents_fixture.h"
#include "towns/TownItem.h"

namespace {

namespace fs = std::filesystem;
using NV::GameLobby::DiversionManager;
using NV::GameLobby::TownItem;
using NV::GameLobby::Config::Version;
using testing_support::SetAbPolicy;

constexpr const char* kSisterApp = "com.example.sister";
// In seconds: 8 x 3600.
constexpr std::int64_t kEightHours = 28800;

class DiversionManagerTest : public parents_test::ParentsTest {
 protected:
  // Sets up an item that only the quiet period still holds back: it is a promotion, it names an
  // app, and the policy is "1". Tests then change one condition at a time.
  void SetUp() override {
    ParentsTest::SetUp();
    item_.game_code = "promo_sister";
    item_.item_type = TownItem::kPromotion;
    item_.diverted_app_bundle_id = kSisterApp;
    SetAbPolicy(DiversionManager::kPromotionPolicyCode, "1");
  }

  // Looks the instance up on every call. Restart releases the singleton, so a reference kept
  // across it would dangle.
  DiversionManager& rules() { return DiversionManager::Instance(); }
  bool Shown() { return rules().HasPromotion(item_); }

  // Plays `seconds` of real time in a town.
  void Play(double seconds) {
    // Only the real-time clock moves here; the wall clock in now_ stays where it is. Play time and
    // the hours since the first check can therefore be set independently.
    rules().OnEnterGame();
    clock().Advance(seconds);
    rules().OnExitGame();
  }
  // The end of the process: nothing held in memory survives.
  void Restart() {
    // Both steps are needed: the save store has its own cache of files, so releasing the manager
    // alone would not force the next read to come from disk.
    savestore::DiscardAllCachedFiles();
    RLFramework::SingletonManager::ReleaseAllSingleton();
  }
  // The digests are written out instead of calling ComputeMd5, so a change to the hashing or to a
  // file's name shows up as a missing file. Such a change would also lose what earlier runs
  // stored.
  static fs::path PromotionFile(const char* digest) {
    // M("promotional") / M(name), computed independently of the code.
    return fs::path(engine::Application::persistentDataPath()) / "cache" /
           "3867C311E17F8116D080FD6BDD127EDF" / digest;
  }
  static fs::path LaunchFile() { return PromotionFile("2898897B81BA9712A00189872BDABE10"); }
  static fs::path PlayFile() { return PromotionFile("1BF41DFF1BA66C9C00482055BD6694B5"); }
  static fs::path AlertFile() { return PromotionFile("13D23D2D466AF70D42D0A58AA4F78908"); }
  // A file that cannot be opened reads as an empty string, which is why callers check for
  // existence or content first.
  static std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteBytes(const fs::path& path, const std::string& bytes) {
    // The stream does not create folders, so they are made first. Truncating makes sure no tail of
    // the old file remains behind shorter bytes.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }

  TownItem item_;
};

TEST_F(DiversionManagerTest, FileNamesAreUpperCaseMd5Digests) {
  // The first two are the well-known MD5 results for the empty string and "abc"; the third is the
  // folder name used by PromotionFile.
  EXPECT_EQ(DiversionManager::ComputeMd5(""), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(DiversionManager::ComputeMd5("abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(DiversionManager::ComputeMd5("promotional"), "3867C311E17F8116D080FD6BDD127EDF");
}

TEST_F(DiversionManagerTest, TheQuietPeriodNeedsEightHoursAndMoreThan180SecondsOfPlay) {
  struct Row {
    std::int64_t sinceFirstCheck;
    double played;
    bool debug;
    bool shown;
  };
  // Both limits are strict. 28800 s with 500 s played is still quiet; 28801 s with 180.9 s counts
  // as 180 and is quiet too; 28801 s with 181 s is shown. Debug mode shortens only the waiting
  // time: 481 s is enough, but 180 s of play is not.
  const std::vector<Row> rows = {
      {0, 0, false, false},
      {kEightHours, 500, false, false},  // the last second of the quiet time
      {kEightHours + 1, 180, false, false},
      {kEightHours + 1, 180.9, false, false},  // whole seconds only
      {kEightHours + 1, 181, false, true},
      {3 * parents_test::kDay, 1000, false, true},
      {480, 181, true, false},  // debug mode: 480 s instead of 8 hours
      {481, 181, true, true},
      {481, 181, false, false},
      {481, 180, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.sinceFirstCheck) + " s, played " + std::to_string(row.played) +
                 (row.debug ? ", debug" : ""));
    // The files go first and the memory after them. Otherwise the launch and play times of the
    // previous row would count in this one.
    fs::remove_all(fs::path(engine::Application::persistentDataPath()) / "cache");
    Restart();
    SetEnvironment({{"debug_mode", row.debug}});
    now_ = parents_test::kMorning;
    EXPECT_FALSE(Shown());  // the first check starts the quiet period
    // The check just made has stored its own time as the launch time, and that is what the row's
    // offset is measured from.
    EXPECT_EQ(rules().GetLaunchTime(false), parents_test::kMorning);
    if (row.played > 0) Play(row.played);
    now_ = parents_test::kMorning + row.sinceFirstCheck;
    EXPECT_EQ(Shown(), row.shown);
  }
}

TEST_F(DiversionManagerTest, StoreReviewInstalledAppsAndThePolicyDecideInThatOrder) {
  struct Row {
    const char* what;
    int review;
    const char* installed;  // {"value": ...} of can_open_app, nullptr: no reply
    std::optional<std::string> policy;
    bool shown;
  };
  const std::vector<Row> rows = {
      {"everything allows it", 0, "false", "1", true},
      {"under review", 1, "false", "1", false},
      {"installed", 0, "true", "1", false},
      {"the host does not say whether it is installed", 0, nullptr, "1", false},
      {"policy 0", 0, "false", "0", false},
      {"policy 2", 0, "false", "2", false},
      {"no policy", 0, "false", std::nullopt, false},
  };
  // Past the quiet period once, for every row.
  (void)Shown();
  // 200 s of play and 28801 s of waiting exceed both limits. No row restarts or clears the files,
  // so the quiet period stays over throughout the table.
  Play(200);
  now_ += kEightHours + 1;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Drops the previous row's policy. Without it the "no policy" row would still see the "2" set
    // just before.
    NV::GameLobby::ABTestManager::Reset();
    if (row.policy) SetAbPolicy(DiversionManager::kPromotionPolicyCode, *row.policy);
    SetReview(row.review);
    if (row.installed) {
      AnswerValue("can_open_app", row.installed);
    } else {
      // With no answer from the host the app is treated as installed: in doubt, nothing is
      // promoted.
      AnswerNothing("can_open_app");
    }
    host().ClearCalls();
    EXPECT_EQ(Shown(), row.shown);
    // The review state comes first, so during a review the host is not asked at all. The installed
    // check precedes the policy: it is made exactly once even in rows whose policy refuses.
    if (row.review == 0) {
      const std::vector<host::CallRecord> asked = host().CallsTo("can_open_app");
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0].paramStr, R"(["com.example.sister"])");
    } else {
      EXPECT_EQ(host().CallCount("can_open_app"), 0);
    }
  }
}

TEST_F(DiversionManagerTest, AnInstalledOrReviewedAppShowsNothingEvenBeforeTheQuietPeriodStarts) {
  // Nothing has been checked or played yet, so this case also shows that a refusal for this reason
  // does not begin the waiting time.
  AnswerValue("can_open_app", "true");
  EXPECT_FALSE(Shown());
  SetReview(1);
  EXPECT_FALSE(Shown());
  // Neither check reached the quiet period, which starts with the first check made on this version.
  EXPECT_FALSE(fs::exists(LaunchFile()));
}

TEST_F(DiversionManagerTest, AnOutdatedVersionSkipsTheQuietPeriod) {
  // 9.0 is newer than the running build, which makes it outdated. The very first check then shows
  // the promotion with no play time at all.
  ASSERT_TRUE(RLFramework::AppPlayerPrefs::SetString(NV::GameLobby::UserCenter::kLatestAppVersionKey, "9.0"));
  EXPECT_TRUE(Shown());
  EXPECT_FALSE(fs::exists(LaunchFile()));  // no launch time stored
  EXPECT_EQ(rules().GetPlayTime(), 0);
}

TEST_F(DiversionManagerTest, AClockSetBackRestartsTheQuietTimeFromNow) {
  (void)Shown();
  // Enough play for the whole test, so that only the wall clock decides below. Restarting the
  // quiet time leaves the play time as it is.
  Play(300);
  // The stored launch now lies a day ahead. Measured from it, the elapsed time would be -86400 s,
  // and the promotion would stay hidden for 32 hours instead of 8.
  const std::int64_t setBack = parents_test::kMorning - parents_test::kDay;  // before the stored launch
  now_ = setBack;
  EXPECT_FALSE(Shown());
  EXPECT_EQ(rules().GetLaunchTime(false), setBack);
  // Exactly eight hours after the new start is still quiet; one second more ends it, as with a
  // normal first launch.
  now_ = setBack + kEightHours;
  EXPECT_FALSE(Shown());
  now_ = setBack + kEightHours + 1;
  EXPECT_TRUE(Shown());
  // A launch time stored this very second is a start, not a clock set back.
  EXPECT_EQ(rules().GetLaunchTime(true), now_);
  // An elapsed time of zero has to count as inside the quiet time.
  EXPECT_TRUE(rules().In24Hours());
  // Passing true has stored the present moment, so a plain read now returns it instead of the
  // earlier start.
  EXPECT_EQ(rules().GetLaunchTime(false), now_);
}

TEST_F(DiversionManagerTest, PlayTimeCountsRealWholeSecondsOfTownSpansOnly) {
  // An exit without a matching enter has no start to measure from. It must neither add time nor
  // create the file.
  rules().OnExitGame();  // no town entered
  EXPECT_EQ(rules().GetPlayTime(), 0);
  EXPECT_FALSE(fs::exists(PlayFile()));

  // A town entered at the very start of the process still counts.
  rules().OnEnterGame();
  engine::Time::set_timeScale(0);  // a paused town: real time goes on
  clock().Advance(100.7);
  Step();
  rules().OnExitGame();
  engine::Time::set_timeScale(1);
  EXPECT_EQ(rules().GetPlayTime(), 100);
  rules().OnExitGame();  // the span ended: a second exit adds nothing
  EXPECT_EQ(rules().GetPlayTime(), 100);
  // Each span is cut to whole seconds on its own: 100 + 80 = 180. Adding the exact times first
  // would give 181.2 and end the quiet period too early.
  Play(80.5);
  EXPECT_EQ(rules().GetPlayTime(), 180);
  // Despite its name this turns at 180 seconds: true up to and including 180, false from 181.
  EXPECT_TRUE(rules().InPlay5Mins());
  Play(1);
  EXPECT_EQ(rules().GetPlayTime(), 181);
  EXPECT_FALSE(rules().InPlay5Mins());

  // Time outside a town does not count; a span open when the process ends is lost.
  clock().Advance(1000);
  // The start of a span is held in memory only. After the restart the exit finds no open span, so
  // these 50 s are never added.
  rules().OnEnterGame();
  clock().Advance(50);
  Restart();
  rules().OnExitGame();
  EXPECT_EQ(rules().GetPlayTime(), 181);
}

TEST_F(DiversionManagerTest, EachAppVersionHasItsOwnLaunchPlayAndAlert) {
  (void)Shown();
  Play(200);
  rules().AlertedInLaunch();
  EXPECT_TRUE(rules().GetHasAlerted());

  // Stands for an update of the app: the files stay the same, but values are looked up under the
  // version's name, so the new version starts empty.
  Version::app_version = "2.13.0";
  now_ += parents_test::kDay;
  EXPECT_EQ(rules().GetPlayTime(), 0);
  EXPECT_FALSE(rules().GetHasAlerted());
  EXPECT_FALSE(Shown());  // a new quiet period
  EXPECT_EQ(rules().GetLaunchTime(false), parents_test::kMorning + parents_test::kDay);

  // Returning to the earlier version finds its values again, which shows that the new version's
  // launch time was stored beside them and did not replace them.
  Version::app_version = Version::kBuildVersion;
  EXPECT_EQ(rules().GetPlayTime(), 200);
  EXPECT_TRUE(rules().GetHasAlerted());
  EXPECT_EQ(rules().GetLaunchTime(false), parents_test::kMorning);
}

TEST_F(DiversionManagerTest, TheFilesSurviveARestartEncryptedUnderTheSettingsPassword) {
  (void)Shown();
  Play(250);
  rules().AlertedInLaunch();
  // From here on the values can only come from the files.
  Restart();
  EXPECT_EQ(rules().GetLaunchTime(false), parents_test::kMorning);
  EXPECT_EQ(rules().GetPlayTime(), 250);
  EXPECT_TRUE(rules().GetHasAlerted());

  const std::string password = engine::Settings::Require(DiversionManager::kPasswordSetting);
  // Searching for an empty password would match at the start of any file, so the search below
  // needs a real one.
  ASSERT_FALSE(password.empty());
  for (const fs::path& file : {LaunchFile(), PlayFile(), AlertFile()}) {
    SCOPED_TRACE(file.filename().string());
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(ReadBytes(file).find(password), std::string::npos);
    // Opening the file without encryption has to fail as a mismatch, not merely report the key as
    // absent. With AES and the password the same key, the app version, is found.
    const savestore::Settings plain{.path = file.string()};
    EXPECT_EQ(savestore::KeyExists(Version::app_version, plain).code(),
              savestore::ErrorCode::EncryptionMismatch);
    const savestore::Settings sealed{
        .path = file.string(), .encryption = savestore::Encryption::Aes, .password = password};
    EXPECT_TRUE(savestore::KeyExists(Version::app_version, sealed).value_or(false));
  }
}

TEST_F(DiversionManagerTest, AnUnreadableFileReadsAsDefaultsAndIsSetAsideAtTheNextWrite) {
  // Fills all three files, so that each kind of damage to one can be checked against the two left
  // intact.
  Play(100);
  rules().AlertedInLaunch();
  (void)rules().GetLaunchTime(false);
  Restart();
  const std::string good = ReadBytes(PlayFile());
  // The truncated and altered variants are cut from these bytes and would mean nothing if the file
  // had been empty.
  ASSERT_FALSE(good.empty());

  struct Damage {
    const char* what;
    std::function<void()> apply;
  };
  const std::vector<Damage> damages = {
      {"garbage", [] { WriteBytes(PlayFile(), "not a save file at all"); }},
      {"truncated", [good] { WriteBytes(PlayFile(), good.substr(0, good.size() / 2)); }},
      {"empty", [] { WriteBytes(PlayFile(), ""); }},
      {"one byte altered",
       [good] {
         std::string bytes = good;
         // XOR with a non-zero value is certain to change the byte, whatever it was.
         bytes[bytes.size() - 3] ^= 0x5a;
         WriteBytes(PlayFile(), bytes);
       }},
      {"another password",
       [] {
         // Removing the file first makes this a complete, well-formed save under another password.
         // The 999 would show up as play time if it were ever accepted.
         fs::remove(PlayFile());
         const savestore::Settings other{.path = PlayFile().string(),
                                         .encryption = savestore::Encryption::Aes,
                                         .password = "OtherWordEntirely"};
         ASSERT_TRUE(savestore::Save(Version::app_version, std::int32_t{999}, other).ok());
       }},
      {"not encrypted",
       [] {
         fs::remove(PlayFile());
         // Readable without a password, yet it must be refused like the others: a plain file in
         // place of an encrypted one does not count as stored play time.
         ASSERT_TRUE(
             savestore::Save(Version::app_version, std::int32_t{999}, {.path = PlayFile().string()}).ok());
       }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    // Clears the backups of the previous round. Were one left, the next would get a numbered name,
    // and the check for plain ".damaged" would look at the old bytes.
    for (const fs::directory_entry& entry : fs::directory_iterator(PlayFile().parent_path())) {
      if (entry.path().filename().string().find(".damaged") != std::string::npos) fs::remove(entry.path());
    }
    damage.apply();
    // The damage was done behind the store's back, so the cached copy has to go before the manager
    // can notice it.
    Restart();
    // Taken before the next write, since that write moves the unreadable file aside.
    const std::string damagedBytes = ReadBytes(PlayFile());
    testing_support::LogCapture log;
    EXPECT_EQ(rules().GetPlayTime(), 0);
    // The other two files are untouched.
    EXPECT_TRUE(rules().GetHasAlerted());
    EXPECT_EQ(rules().GetLaunchTime(false), parents_test::kMorning);

    // This is the write that sets the damaged file aside. Counting begins again from 0, so the
    // total is 42 and not 142.
    Play(42);
    EXPECT_EQ(rules().GetPlayTime(), 42);
    const fs::path backup = PlayFile().string() + ".damaged";
    ASSERT_TRUE(fs::exists(backup));
    EXPECT_EQ(ReadBytes(backup), damagedBytes);  // kept as it was
    EXPECT_TRUE(log.Contains("cannot be read; kept as"));
    // Shows that the replacement file itself can be read back from disk, not just the value in
    // memory.
    Restart();
    EXPECT_EQ(rules().GetPlayTime(), 42);
  }
}

TEST_F(DiversionManagerTest, ADamagedLaunchFileDoesNotKeepThePromotionQuietForGood) {
  (void)Shown();
  WriteBytes(LaunchFile(), "damaged");
  Restart();
  // More than 180 s of play, so the refusal that follows can only come from the waiting time.
  Play(200);
  EXPECT_FALSE(Shown());  // unreadable: the quiet time starts again, from now
  now_ += kEightHours + 1;
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(fs::exists(LaunchFile().string() + ".damaged"));
  // A second damage keeps the first backup.
  WriteBytes(LaunchFile(), "damaged again");
  Restart();
  (void)Shown();
  // The second backup takes the suffix ".1" and the first keeps its bytes, so no damaged file is
  // overwritten by a later one.
  EXPECT_EQ(ReadBytes(LaunchFile().string() + ".damaged"), "damaged");
  EXPECT_EQ(ReadBytes(LaunchFile().string() + ".damaged.1"), "damaged again");
}

TEST_F(DiversionManagerTest, WithoutItsPasswordSettingNothingIsStoredAndNothingBreaks) {
  // Removes every setting, the password among them. Launch and play times can then be neither
  // written nor read back.
  engine::Settings::Clear();
  Restart();
  testing_support::LogCapture log;
  EXPECT_FALSE(Shown());
  Play(500);
  // Without a password the 500 s are dropped, not kept in a plain file.
  EXPECT_EQ(rules().GetPlayTime(), 0);
  EXPECT_FALSE(fs::exists(PlayFile()));
  // The log names the setting that is absent, so the cause can be found.
  EXPECT_TRUE(log.Contains(DiversionManager::kPasswordSetting));
}

TEST_F(DiversionManagerTest, TheSubpackageDecisionsUseTheirOwnPolicyAndTheLaunchAlert) {
  const std::string app = "com.example.abroad";
  SetAbPolicy(DiversionManager::kSubpackagePolicyCode, "1");
  // Holds on the very first check, with nothing played.
  EXPECT_TRUE(rules().HasPromotionInGameOutForSubpackage(app));
  EXPECT_TRUE(rules().HasPromotionInLaunchForSubpackage(app));
  rules().AlertedInLaunch();
  // Having been alerted silences only the launch variant; the one asked on leaving a game ignores
  // it.
  EXPECT_FALSE(rules().HasPromotionInLaunchForSubpackage(app));
  EXPECT_TRUE(rules().HasPromotionInGameOutForSubpackage(app));  // no quiet period for these
  AnswerValue("can_open_app", "true");
  EXPECT_FALSE(rules().HasPromotionInGameOutForSubpackage(app));
  AnswerValue("can_open_app", "false");
  // A review state of 2 blocks as well, not only the 1 used elsewhere.
  SetReview(2);
  EXPECT_FALSE(rules().HasPromotionInGameOutForSubpackage(app));
  SetReview(0);
  // Takes away the subpackage policy set at the top, leaving only the promotion policy added next.
  NV::GameLobby::ABTestManager::Reset();
  SetAbPolicy(DiversionManager::kPromotionPolicyCode, "1");  // the other experiment does not count
  EXPECT_FALSE(rules().HasPromotionInGameOutForSubpackage(app));
}

TEST_F(DiversionManagerTest, DecisionsAreLoggedWithTheirReasonAndNeverWithThePassword) {
  // Starts capturing before the first decision, so that the password search at the end covers
  // every line logged from here on.
  testing_support::LogCapture log;
  (void)Shown();
  Play(200);
  now_ += kEightHours + 1;
  EXPECT_TRUE(Shown());
  rules().AlertedInLaunch();
  (void)rules().HasPromotionInLaunchForSubpackage(kSisterApp);
  EXPECT_TRUE(log.Contains("quiet time"));
  EXPECT_TRUE(log.Contains("policy nuko_to_otherapps_202406 is \"1\""));
  EXPECT_TRUE(log.Contains("already shown"));
  const std::string password = engine::Settings::Require(DiversionManager::kPasswordSetting);
  // Checks each captured line and prints the offending one if the password turns up in it.
  for (const testing_support::LogLine& line : log.lines()) {
    EXPECT_EQ(line.text.find(password), std::string::npos) << line.text;
  }
}

}  // namespace
