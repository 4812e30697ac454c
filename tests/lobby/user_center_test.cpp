// The user center over the simulated host: the latest-version refresh (dotted versions, the stored value
// against this build), the logout on an invalid token, and the account records with missing members.
#include "lobby/UserCenter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bridge/AppNativeCommunicatorReply.h"
#include "framework/AppPlayerPrefs.h"
#include "framework/SingletonManager.h"
#include "lobby/ConfigVersion.h"
#include "lobby/NotificationCenter.h"
#include "platform/engine/game_object.h"
#include "tests/common/lobby/lobby_bridge_fixture.h"
#include "tests/common/log_capture.h"

namespace {

using nlohmann::json;
using NV::GameLobby::UserCenter;
using NV::GameLobby::Config::Version;
using RLFramework::AppPlayerPrefs;

constexpr const char* kBuild = "2.12.8";
constexpr const char* kVersionApi = "/client/app/v1/get_app_version";

// Builds a successful version reply with both codes 0 and the payload under data.result. For
// {"latest_version":"2.14.0"} the text is
// {"code":0,"data":{"code":0,"msg":"ok","result":{"latest_version":"2.14.0"}}}.
std::string Envelope(const json& result) {
  return json{{"code", 0}, {"data", {{"code", 0}, {"msg", "ok"}, {"result", result}}}}.dump();
}

class UserCenterTest : public testing_support::LobbyBridgeTest {
 protected:
  void SetUp() override {
    LobbyBridgeTest::SetUp();
    Version::app_version = kBuild;
  }
  void TearDown() override {
    // app_version is shared by the whole process, and one test raises it to 2.13.0. Without this
    // line that value would leak into the tests that run later.
    Version::app_version = Version::kBuildVersion;
    LobbyBridgeTest::TearDown();
  }

  // Answers the version request with `blockReply` and counts the requests.
  void AnswerVersion(const std::string& blockReply) {
    host().SetResponder("post_api", [this, blockReply](host::SimulatedHost&, const host::HostCall& call) {
      const json params = json::parse(call.paramStr);
      // Other requests may go through post_api too, so only the version path is counted. The reply
      // below is the same for whatever path is asked.
      if (params.at(0) == kVersionApi) {
        EXPECT_EQ(params, json::array({kVersionApi, json::object(), false, 0}));
        ++versionRequests;
      }
      // The answer travels in the block part while the sync part stays empty, so tests step frames
      // before they look at the stored version.
      return host::Reply{.sync = "", .block = blockReply};
    });
  }
  // nullopt removes the key, while an empty string is stored as a value. The tables treat the two
  // differently: a missing key yields the caller's default, an empty text counts as not newer.
  void Store(const std::optional<std::string>& version) {
    if (version) {
      ASSERT_TRUE(AppPlayerPrefs::SetString(UserCenter::kLatestAppVersionKey, *version));
    } else {
      AppPlayerPrefs::DeleteKey(UserCenter::kLatestAppVersionKey);
    }
  }
  // Leaving out `block` passes nullopt, so only a sync text comes back. Calling this again for the
  // same message replaces the earlier answer, which the loops below rely on.
  void Answer(const std::string& message, const std::string& sync, std::optional<std::string> block = {}) {
    host().SetResponder(message, [sync, block](host::SimulatedHost&, const host::HostCall&) {
      return host::Reply{.sync = sync, .block = block};
    });
  }

  int versionRequests = 0;
};

TEST_F(UserCenterTest, LatestVersionCountsAsDottedNumbers) {
  struct Row {
    std::optional<std::string> stored;
    bool defaultValue;
    bool latest;
  };
  // The first differing part decides. "2.9.30" is older than 2.12.8 because 9 < 12, and its 30 is
  // not reached; "2.13" is newer although it has no third part.
  const std::vector<Row> rows = {
      {std::nullopt, false, false},  // nothing stored: the caller's default
      {std::nullopt, true, true},
      {"2.12.8", false, true},
      {"2.12.8.0", false, true},  // the same version written longer
      {"2.12.7", false, true},    // the server is behind this build
      {"2.9.30", false, true},
      {"2.12.10", false, false},  // numbers, not letters: 10 > 8
      {"2.13", false, false},
      {"3", false, false},
      {"", false, true},  // nothing readable is never newer
      {"beta", false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.stored.value_or("<none>"));
    Store(row.stored);
    // The getter returns the stored text untouched, even "" and "beta". Only the comparison
    // interprets it.
    EXPECT_EQ(UserCenter::GetLatestAppVersion(), row.stored);
    EXPECT_EQ(UserCenter::IsLatestAppVersion(row.defaultValue), row.latest);
  }
  // An update of the app catches up with the stored version.
  Store("2.13");
  // "2.13" equals "2.13.0" because a missing part counts as zero. The default passed next is
  // false, so a true result can only come from the comparison.
  Version::app_version = "2.13.0";
  EXPECT_TRUE(UserCenter::IsLatestAppVersion(false));
}

TEST_F(UserCenterTest, VersionRefreshAsksUnlessAStoredVersionIsNewerAndStoresOnlyText) {
  struct Stored {
    std::optional<std::string> version;
    bool asks;
  };
  const std::vector<Stored> storedRows = {
      {std::nullopt, true},  // first run
      {"2.12.8", true},      // same as this build
      {"2.12.8.0", true},    // same, written longer
      {"2.12.7", true},      // older: this build is newer than the server said; ask again
      {"2.13.1", false},     // newer: this build is known to be outdated
  };
  // Inside this test the name hides the fixture's Answer() helper; replies are set through
  // AnswerVersion instead.
  struct Answer {
    const char* what;
    std::string block;
    bool stores;
  };
  // Only a JSON string may be stored. The number 3 must not turn into the text "3", and a reply
  // without data or without any content must leave the old value alone.
  const std::vector<Answer> answers = {
      {"a text", Envelope({{"latest_version", "2.14.0"}}), true},
      {"a number", Envelope({{"latest_version", 3}}), false},
      {"no member", Envelope(json::object()), false},
      {"a failure", R"({"code":-1009,"message":"offline","domain":"NSURLErrorDomain"})", false},
      {"no reply", "", false},
  };
  for (const Stored& stored : storedRows) {
    for (const Answer& answer : answers) {
      SCOPED_TRACE(stored.version.value_or("<none>") + " / " + answer.what);
      Store(stored.version);
      AnswerVersion(answer.block);
      // The counter adds up over the whole test, so it starts again for each pair of stored value
      // and answer.
      versionRequests = 0;
      UserCenter::RefreshLatestAppVersion();
      StepFrames(2);
      EXPECT_EQ(versionRequests, stored.asks ? 1 : 0);
      // The new text is expected only if a request went out and its answer was storable. Stored
      // "2.12.7" with "a number" stays "2.12.7"; stored "2.13.1" stays even where the server would
      // have said 2.14.0.
      const std::optional<std::string> expected =
          stored.asks && answer.stores ? std::optional<std::string>("2.14.0") : stored.version;
      EXPECT_EQ(UserCenter::GetLatestAppVersion(), expected);
    }
  }
}

TEST_F(UserCenterTest, AnOutdatedBuildSaysSoInsteadOfAsking) {
  testing_support::LogCapture log;
  Store("3.0.0");
  AnswerVersion(Envelope({{"latest_version", "3.0.1"}}));
  UserCenter::RefreshLatestAppVersion();
  StepFrames(2);
  EXPECT_EQ(versionRequests, 0);
  // The message is matched literally, with the stored version at its end, so rewording it in the
  // user center breaks this test.
  EXPECT_TRUE(log.Contains("vtdebug RefreshLatestAppVersion 已拉到老版本，不再尝试拉取新版本: 3.0.0"));

  // With the key gone the refresh asks again and stores 3.0.1. That is newer than 2.12.8, so the
  // third refresh sends nothing and the count stays at 1.
  Store(std::nullopt);
  UserCenter::RefreshLatestAppVersion();
  StepFrames(2);
  EXPECT_TRUE(log.Contains("vtdebug RefreshLatestAppVersion 拉取最新版本: 3.0.1"));
  // Once the server announced a newer version, asking stops until the stored value goes.
  UserCenter::RefreshLatestAppVersion();
  StepFrames(2);
  EXPECT_EQ(versionRequests, 1);
}

TEST_F(UserCenterTest, InitAsksForTheVersionAndAnInvalidTokenLogsOut) {
  AnswerVersion(Envelope({{"latest_version", kBuild}}));
  UserCenter::Instance().Init();
  UserCenter::Instance().Init();  // the subscription is not doubled
  EXPECT_EQ(NV::GameLobby::NotificationCenter::Count("noti_login_update"), 1u);
  StepFrames(2);
  // Each Init sends its own request, though the subscription is made once. Neither is held back,
  // because nothing newer than this build is stored.
  EXPECT_EQ(versionRequests, 2);
  EXPECT_EQ(UserCenter::GetLatestAppVersion(), kBuild);

  // Pairs of login state and expected logout calls. Only 2, the state IsTokenInvalid recognises,
  // logs out; an unknown state such as 7 must not.
  for (const auto& [state, logouts] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {7, 0}}) {
    SCOPED_TRACE(state);
    // Clears the record so the counts below belong to this state alone.
    host().ClearCalls();
    Answer("login_state", host::ValueReply(std::to_string(state)));
    host().SendHostMessage("noti_login_update", "{}");
    Step();
    EXPECT_EQ(host().CallCount("login_state"), 1);
    EXPECT_EQ(host().CallCount("logout"), logouts);
  }

  // Once released, the center no longer listens.
  RLFramework::SingletonManager::ReleaseAllSingleton();
  EXPECT_EQ(NV::GameLobby::NotificationCenter::Count("noti_login_update"), 0u);
}

TEST_F(UserCenterTest, LoginStatePredicates) {
  struct Row {
    int state;
    bool login, visitor, invalid;
  };
  // The three predicates do not cover every state: 5 answers false to all of them. A caller
  // therefore cannot take "not logged in" to mean "visitor".
  for (const Row& row : std::vector<Row>{{0, false, true, false},
                                         {1, true, false, false},
                                         {2, false, false, true},
                                         {5, false, false, false}}) {
    SCOPED_TRACE(row.state);
    Answer("login_state", host::ValueReply(std::to_string(row.state)));
    EXPECT_EQ(static_cast<int>(UserCenter::GetLoginState()), row.state);
    EXPECT_EQ(UserCenter::IsLogin(), row.login);
    EXPECT_EQ(UserCenter::IsVisitor(), row.visitor);
    EXPECT_EQ(UserCenter::IsTokenInvalid(), row.invalid);
  }
  Answer("user_status", host::ValueReply("1"));
  EXPECT_EQ(UserCenter::UserStatus(), 1);
  // A typed query without any reply is the host's fault, told to the caller.
  Answer("login_state", "");
  // Falling back to 0 here would pass for a visitor, so the missing reply has to surface as an
  // exception. The account records in the next test take the opposite way and give empty values.
  EXPECT_THROW(UserCenter::GetLoginState(), NV::Third::Native::NoNativeReplyError);
}

TEST_F(UserCenterTest, AccountRecordsGiveEmptyTextsForMissingMembers) {
  struct Row {
    std::string sync;
    std::string uid;
  };
  // A numeric uid is turned into text, so 42 reads as "42". A utoken that is not an object, or a
  // record that is an array, gives "" and must not throw.
  for (const Row& row : std::vector<Row>{
           {host::ValueReply(R"({"utoken":{"uid":"u-17"}})"), "u-17"},
           {host::ValueReply(R"({"utoken":{"uid":42}})"), "42"},
           {host::ValueReply(R"({"utoken":{}})"), ""},
           {host::ValueReply(R"({"utoken":"u-17"})"), ""},
           {host::ValueReply("{}"), ""},
           {host::ValueReply("[1]"), ""},
           {"{}", ""},  // a reply object without a value
           {"", ""},    // no reply at all
           {"not json", ""},
       }) {
    SCOPED_TRACE(row.sync);
    Answer("get_login_info", row.sync);
    EXPECT_EQ(UserCenter::GetUid(), row.uid);
    // None of these replies carries an email, so the same malformed shapes also exercise the
    // address lookup.
    Answer("current_account", row.sync);
    EXPECT_EQ(UserCenter::GetUserEmail(), "");
  }
  Answer("current_account", host::ValueReply(R"({"email":"parent@example.org"})"));
  EXPECT_EQ(UserCenter::GetUserEmail(), "parent@example.org");
  EXPECT_EQ(UserCenter::GetCurrentAccountInfo(), json::parse(R"({"email":"parent@example.org"})"));
  Answer("last_account", "");
  EXPECT_TRUE(UserCenter::GetLastAccountInfo().is_null());

  UserCenter::TestKickOff();
  ASSERT_EQ(host().CallsTo("test_kick_off").size(), 1u);
  // A call without arguments still sends an empty JSON array, not an empty text.
  EXPECT_EQ(host().CallsTo("test_kick_off")[0].paramStr, "[]");
}

TEST_F(UserCenterTest, LoginAndRefreshRunTheirOutcomeOnTheOwner) {
  engine::GameObject* panel = engine::GameObject::Create("ParentsCenter");
  std::vector<std::string> outcomes;
  const auto login = [&] {
    UserCenter::Login(
        panel, [&] { outcomes.push_back("login ok"); },
        [&](int code, const std::string& message) {
          outcomes.push_back("login " + std::to_string(code) + " " + message);
        });
  };
  Answer("login", "", R"({"code":0})");
  login();
  // The answer is swapped before any frame has run, yet the first login still reports success:
  // each call keeps the answer that was set when it was made.
  Answer("login", "", R"({"code":3,"message":"cancelled"})");
  login();
  Answer("refresh_user_info", "", R"({"code":9,"message":"expired","domain":"account"})");
  UserCenter::RefreshUserInfo(
      panel, [&] { outcomes.push_back("refresh ok"); },
      [&](int code, const std::string& message, const std::string& domain) {
        outcomes.push_back("refresh " + std::to_string(code) + " " + message + " " + domain);
      });
  StepFrames(2);
  EXPECT_EQ(outcomes,
            (std::vector<std::string>{"login ok", "login 3 cancelled", "refresh 9 expired account"}));

  // A closed panel hears nothing.
  outcomes.clear();
  // Holding the reply keeps the login pending while its owner is destroyed. If the reply could
  // arrive earlier, the empty list below would not show that a late one is dropped.
  host().HoldBlockReplies(true);
  Answer("login", "", R"({"code":0})");
  login();
  engine::Object::DestroyImmediate(panel);
  host().ReleaseBlockReplies();
  StepFrames(2);
  EXPECT_TRUE(outcomes.empty());
}

}  // namespace
