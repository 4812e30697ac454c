// The advert manager over the simulated host: when adverts may be served, the three-piece configuration
// flow with its 30 s gate, preloads, show / dismiss / reward sequences, the banner, and the host's
// advert messages reaching the manager through the bridge slot.
#include "parents/AdManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/FrameworkSlots.h"
#include "tests/common/log_capture.h"
#include "tests/parents/parents_fixture.h"

namespace {

using nlohmann::json;
using NV::GameLobby::AdManager;

const json kPlatforms = json::parse(R"({"code":0,"message":[{"platform_id":"plat-1"}]})");
// Each name decides the kind its units belong to: i1 and i2 are sent with type 0, r1 with type 2,
// and b1 goes to the banner call.
const json kUnits = json::parse(R"({"code":0,"message":{"ad_units":[
    {"name":"插页广告","units":["i1","i2"]},
    {"name":"激励广告","units":["r1"]},
    {"name":"横幅广告","units":["b1"]}]}})");
// The time of action type 22 becomes n and that of type 33 becomes m, giving n = 60 and m = 3 for
// the scene "town".
const json kRules = json::parse(R"({"code":0,"message":{"scenes":[
    {"sname":"town","actions":[{"aconfig":{"action_type":"22","time":60}},{"aconfig":{"action_type":"33","time":3}}]}]}})");
const json kFailed = json::parse(R"({"code":-1,"message":"busy"})");

// Sets up a host that answers the configuration requests, so a test replaces just the answer it is
// about. The manager's state is static and is reset before and after each test.
class AdManagerTest : public parents_test::ParentsTest {
 protected:
  void SetUp() override {
    ParentsTest::SetUp();
    AdManager::Reset();
    NV::GameLobby::ConnectAdvertSlots();
    // Google is one of the channels that may serve adverts. The device id turns up again in a
    // show's custom data, as deviceid and gid.
    SetEnvironment({{"channel", "Google"}, {"device_id", "dev-1"}});
    AnswerValue("is_support_show_ad", "true");
    Answer("get_ad_platform_list", kPlatforms);
    Answer("get_ad_id_info", kUnits);
    Answer("get_ad_show_rule", kRules);
    Answer("preload_ad", json{{"code", 0}});
    // The tests report each show's outcome themselves.
    AnswerNothing("show_ad");
  }
  void TearDown() override {
    AdManager::Reset();
    ParentsTest::TearDown();
  }

  // Answers `message` through its reply block with `reply` (text: sent as it stands).
  void Answer(const std::string& message, const json& reply) { AnswerText(message, reply.dump()); }
  // Sends the text unchanged, which lets a test reply with something that is not JSON.
  void AnswerText(const std::string& message, const std::string& reply) {
    host().SetResponder(message, [reply](host::SimulatedHost&, const host::HostCall&) {
      return host::Reply{.sync = "", .block = reply};
    });
  }
  // A panel opens or closes.
  void PanelChange() {
    // Goes through the framework slot that ConnectAdvertSlots filled, not through the manager
    // directly, so the connection is tested as well.
    RLFramework::FrameworkSlots::TryLoadAdConfigs();
    // The steps depend on each other: the platform reply triggers the unit and rule requests, and
    // their replies trigger the preloads. Fewer frames could stop the chain halfway.
    StepFrames(3);
  }
  // Init and the whole configuration loaded.
  void Configured() {
    AdManager::Init();
    PanelChange();
    // A fatal check in a helper leaves the helper but not the test that called it; the calls then
    // stay uncleared and later counts fail too.
    ASSERT_FALSE(AdManager::ShouldReloadConfigs());
    host().ClearCalls();
  }
  void ShowAdReport(int adType, int code) {
    host().SendHostMessage("show_ad", json{{"ad_type", adType}, {"code", code}, {"scene", "town"}}.dump());
    // The message is taken during this step, so callbacks have run by the time the helper returns.
    Step();
  }
  // Parameters of the call number `index`, counted from 0. A call that was not made gives a JSON
  // null, so the comparison fails instead of reading past the end.
  json Params(const std::string& message, std::size_t index = 0) {
    const std::vector<host::CallRecord> calls = host().CallsTo(message);
    if (index >= calls.size()) return json();
    return json::parse(calls[index].paramStr);
  }
};

// The host is ready to answer yes to everything, so the zero counts come from the missing Init
// alone.
TEST_F(AdManagerTest, NothingReachesTheHostBeforeATownScriptCallsInit) {
  PanelChange();
  EXPECT_FALSE(AdManager::supportAd());
  EXPECT_FALSE(AdManager::ShowInterstitialAd("town", "item-1"));
  AdManager::ShowBannerAd("town");
  EXPECT_EQ(host().CallCount("is_support_show_ad"), 0);
  EXPECT_EQ(host().CallCount("get_ad_platform_list"), 0);
  EXPECT_EQ(host().CallCount("show_ad"), 0);
  EXPECT_EQ(host().CallCount("show_banner_ad"), 0);
}

TEST_F(AdManagerTest, SupportFollowsTheChannelTheHostAndTheStoreReviewState) {
  struct Row {
    const char* channel;
    const char* hostSupports;  // {"value": ...}, or nullptr for no reply
    int userStatus;
    bool supported;
  };
  // Two channels are accepted, Google and appstore; huawei and an empty channel are not. No reply
  // counts as a no, and any review status here other than 0 (1 or 7) blocks adverts.
  const std::vector<Row> rows = {
      {"Google", "true", 0, true},  {"appstore", "true", 0, true},  {"huawei", "true", 0, false},
      {"", "true", 0, false},       {"Google", "false", 0, false},  {"Google", nullptr, 0, false},
      {"Google", "true", 1, false}, {"appstore", "true", 7, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.channel) + " / " + (row.hostSupports ? row.hostSupports : "no reply") +
                 " / review " + std::to_string(row.userStatus));
    // A refusal by the host sticks until Reset, so without this line the first refusing row would
    // decide all rows after it.
    AdManager::Reset();
    SetEnvironment({{"channel", row.channel}});
    if (row.hostSupports) {
      AnswerValue("is_support_show_ad", row.hostSupports);
    } else {
      AnswerNothing("is_support_show_ad");
    }
    SetReview(row.userStatus);
    host().ClearCalls();
    AdManager::Init();
    PanelChange();
    EXPECT_EQ(AdManager::supportAd(), row.supported);
    // The configuration is requested only where adverts are supported, so a refused row sends no
    // platform request at all.
    EXPECT_EQ(host().CallCount("get_ad_platform_list"), row.supported ? 1 : 0);
  }
}

TEST_F(AdManagerTest, AHostRefusalIsForTheProcessButStoreReviewOnlyWhileItLasts) {
  AdManager::Init();
  // A review status is looked up again on each query: 1 blocks adverts and 0 allows them straight
  // away.
  SetReview(1);
  EXPECT_FALSE(AdManager::supportAd());
  SetReview(0);
  EXPECT_TRUE(AdManager::supportAd());

  AnswerValue("is_support_show_ad", "false");
  // The earlier yes was not kept, or this query would still succeed. A no is kept: after it the
  // host's new answer, true, makes no difference.
  EXPECT_FALSE(AdManager::supportAd());
  AnswerValue("is_support_show_ad", "true");
  host().ClearCalls();
  EXPECT_FALSE(AdManager::supportAd());
  PanelChange();
  EXPECT_EQ(host().CallCount("is_support_show_ad"), 0);  // not even asked any more
  EXPECT_EQ(host().CallCount("get_ad_platform_list"), 0);
}

TEST_F(AdManagerTest, OnePanelChangeLoadsThePlatformThenUnitsAndStrategiesThenPreloads) {
  AdManager::Init();
  PanelChange();
  EXPECT_EQ(host().CallCount("get_ad_platform_list"), 1);
  EXPECT_EQ(Params("get_ad_platform_list"), json::array());
  // The unit request carries the id from the platform reply, which is why it cannot be sent before
  // that reply is in.
  EXPECT_EQ(Params("get_ad_id_info"), json::array({"plat-1"}));
  EXPECT_EQ(host().CallCount("get_ad_show_rule"), 1);
  ASSERT_EQ(host().CallCount("preload_ad"), 2);
  // Preloads are sent per kind as type and units: 0 for the interstitial, then 2 for the rewarded
  // advert. The banner is not preloaded.
  EXPECT_EQ(Params("preload_ad", 0), json::array({0, {"i1", "i2"}}));
  EXPECT_EQ(Params("preload_ad", 1), json::array({2, {"r1"}}));
  for (const host::CallRecord& call : host().calls()) {
    // rfind with position 0 tests for a prefix, so this covers the three get_ad requests and the
    // preloads. Each needs a block id, since its answer comes back through the block.
    if (call.message.rfind("get_ad", 0) == 0 || call.message == "preload_ad") {
      EXPECT_FALSE(call.blockID.empty()) << call.message;
    }
  }
  EXPECT_FALSE(AdManager::ShouldReloadConfigs());
  EXPECT_EQ(AdManager::InterstitialConfigForTownGame(), R"([{"sceneName":"town","n":60,"m":3}])");

  // Complete: later panels do not reach the host at all.
  host().ClearCalls();
  PanelChange();
  PanelChange();
  // Not a single call, so even the question whether adverts are supported is skipped once the
  // configuration is complete.
  EXPECT_TRUE(host().calls().empty());
}

TEST_F(AdManagerTest, AnUnansweredOrFailedPieceIsAskedAgainOnlyAfterMoreThan30Seconds) {
  struct Row {
    const char* what;
    std::optional<std::string> reply;  // nothing: the host never answers
  };
  // These replies all leave the platform unknown and are treated like silence. A code of 0 is not
  // enough: the list needs an entry whose id is a non-empty text.
  const std::vector<Row> rows = {
      {"never answered", std::nullopt},
      {"failure code", kFailed.dump()},
      {"not JSON", "<html>"},
      {"a JSON null", "null"},
      {"code 0 without a platform", R"({"code":0,"message":[]})"},
      {"code 0 with an empty platform id", R"({"code":0,"message":[{"platform_id":""}]})"},
      {"code 0 with a number for the id", R"({"code":0,"message":[{"platform_id":7}]})"},
      {"message not a list", R"({"code":0,"message":"plat-1"})"},
      {"code as text", R"({"code":"5","message":[{"platform_id":"plat-1"}]})"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    AdManager::Reset();
    // The clock goes back to the same start for each row, so the gate is measured from one known
    // request time.
    now_ = parents_test::kMorning;
    host().SetResponder("get_ad_platform_list",
                        [reply = row.reply](host::SimulatedHost&, const host::HostCall&) {
                          // An empty optional means no block reply ever comes, which is different
                          // from an empty text.
                          return host::Reply{.sync = "", .block = reply};
                        });
    host().ClearCalls();
    AdManager::Init();
    PanelChange();
    EXPECT_EQ(host().CallCount("get_ad_platform_list"), 1);
    // The limit itself is still closed: at 30 s nothing is sent, at 31 s the second request goes
    // out. A failure that arrives early does not shorten the wait.
    for (std::int64_t later : {1, 10, 30}) {
      now_ = parents_test::kMorning + later;
      PanelChange();
      EXPECT_EQ(host().CallCount("get_ad_platform_list"), 1) << later << " s later";
    }
    now_ = parents_test::kMorning + 31;
    PanelChange();
    EXPECT_EQ(host().CallCount("get_ad_platform_list"), 2);
    // Without a platform id there is nothing to ask units for, so the later pieces are never
    // requested.
    EXPECT_EQ(host().CallCount("get_ad_id_info"), 0);
    EXPECT_TRUE(AdManager::ShouldReloadConfigs());
  }
}

TEST_F(AdManagerTest, AFailedPieceAfterThePlatformIsAskedAgainAloneAndTheGateCountsFromItsRequest) {
  // The rules fail while the units succeed, which leaves the configuration incomplete with one
  // piece missing.
  Answer("get_ad_show_rule", kFailed);
  AdManager::Init();
  PanelChange();
  EXPECT_EQ(host().CallCount("get_ad_id_info"), 1);
  EXPECT_EQ(host().CallCount("get_ad_show_rule"), 1);
  EXPECT_TRUE(AdManager::ShouldReloadConfigs());
  // The unit ids' success cleared the stamp of the pair sent together, so the next panel asks at once.
  PanelChange();
  EXPECT_EQ(host().CallCount("get_ad_show_rule"), 2);
  // Counts from the second rules request, which failed alone and so kept its stamp. At 30 s the
  // gate is still closed; the extra second below opens it.
  now_ += 30;
  PanelChange();
  EXPECT_EQ(host().CallCount("get_ad_show_rule"), 2);
  Answer("get_ad_show_rule", kRules);
  now_ += 1;
  PanelChange();
  EXPECT_EQ(host().CallCount("get_ad_show_rule"), 3);
  // The platform and the units stay at one request each: pieces already loaded are kept while the
  // missing one is retried.
  EXPECT_EQ(host().CallCount("get_ad_platform_list"), 1);
  EXPECT_EQ(host().CallCount("get_ad_id_info"), 1);
  EXPECT_FALSE(AdManager::ShouldReloadConfigs());
}

TEST_F(AdManagerTest, StrategiesListOnlyScenesWithBothTownGameTimesAndSkipMalformedEntries) {
  // The scene "both" has type 33 before type 22 and its time as the text "90", and still gives n =
  // 90 and m = 4. A scene with one of the two times is left out, and so are scenes without a text
  // name and entries that are not objects.
  Answer("get_ad_show_rule", json::parse(R"({"code":0,"message":{"scenes":[
      {"sname":"both","actions":[{"aconfig":{"action_type":"33","time":4}},{"aconfig":{"action_type":"22","time":"90"}}]},
      {"sname":"only_n","actions":[{"aconfig":{"action_type":"22","time":30}}]},
      {"sname":"only_m","actions":[{"aconfig":{"action_type":"33","time":30}},{"aconfig":{"action_type":"44"}}]},
      {"sname":"empty","actions":[]},
      {"sname":"bad_actions","actions":{"aconfig":{"action_type":"22"}}},
      {"sname":"bad_configs","actions":[5,{"aconfig":"22"},{"other":{}}]},
      {"actions":[{"aconfig":{"action_type":"22","time":1}},{"aconfig":{"action_type":"33","time":1}}]},
      {"sname":7,"actions":[{"aconfig":{"action_type":"22","time":1}},{"aconfig":{"action_type":"33","time":1}}]},
      "scene",
      null]}})"));
  AdManager::Init();
  PanelChange();
  EXPECT_EQ(AdManager::InterstitialConfigForTownGame(), R"([{"sceneName":"both","n":90,"m":4}])");
  EXPECT_FALSE(AdManager::ShouldReloadConfigs());
  // A scene left out of the town configuration can still count for the preloads, which go by
  // stored actions and not by the two times.
  EXPECT_EQ(host().CallCount("preload_ad"), 2);  // scenes with actions were stored
}

TEST_F(AdManagerTest, StrategiesWithoutActionsPreloadNothingAndLeaveNoTownGameConfig) {
  Answer("get_ad_show_rule", json::parse(R"({"code":0,"message":{"scenes":[{"sname":"a","actions":[]}]}})"));
  AdManager::Init();
  PanelChange();
  // An answer without usable actions completes this piece, so it is not requested again on the
  // next panel change.
  EXPECT_FALSE(AdManager::ShouldReloadConfigs());  // an answer, if an empty one
  EXPECT_EQ(host().CallCount("preload_ad"), 0);
  // No value at all, not the text "[]", so a caller has to handle the missing case.
  EXPECT_EQ(AdManager::InterstitialConfigForTownGame(), std::nullopt);
}

TEST_F(AdManagerTest, UnitListsWithoutANameOrUnitsAreDroppedAndThatKindCannotShow) {
  // Only b1 survives: the other entries have an empty list, an empty or missing name, units that
  // are a text, or are not objects. One bad entry does not spoil the rest.
  Answer("get_ad_id_info", json::parse(R"({"code":0,"message":{"ad_units":[
      {"name":"插页广告","units":[]},
      {"name":"","units":["x"]},
      {"units":["y"]},
      {"name":"激励广告","units":"r1"},
      {"name":"横幅广告","units":["b1"]},
      42]}})"));
  AdManager::Init();
  PanelChange();
  // The reply counts as loaded although two kinds have no units, so those kinds stay unable to
  // show and are not asked for again.
  EXPECT_FALSE(AdManager::ShouldReloadConfigs());
  EXPECT_EQ(host().CallCount("preload_ad"), 0);  // neither kind has units
  EXPECT_FALSE(AdManager::ShowInterstitialAd("town", "i"));
  EXPECT_FALSE(AdManager::ShowRewardedAd("town", "r"));
  EXPECT_EQ(host().CallCount("show_ad"), 0);
  AdManager::ShowBannerAd("town");
  EXPECT_EQ(Params("show_banner_ad"), json::array({json::array({"b1"}), "town"}));
}

TEST_F(AdManagerTest, ASuccessfulPreloadIsNotSentAgainAFailedOneIs) {
  host().SetResponder("preload_ad", [](host::SimulatedHost&, const host::HostCall& call) {
    const json params = json::parse(call.paramStr);
    const bool rewarded = params.at(0) == 2;
    // The rewarded preload (type 2) succeeds with 0, the interstitial (type 0) fails with -3, so
    // the two kinds can be told apart on the second round.
    return host::Reply{.sync = "", .block = json{{"code", rewarded ? 0 : -3}}.dump()};
  });
  AdManager::Init();
  PanelChange();
  ASSERT_EQ(host().CallCount("preload_ad"), 2);
  host().ClearCalls();
  AdManager::PreloadAd();
  StepFrames(2);
  ASSERT_EQ(host().CallCount("preload_ad"), 1);
  // The first and only call now is the interstitial's; the rewarded units count as preloaded and
  // are skipped.
  EXPECT_EQ(Params("preload_ad"), json::array({0, {"i1", "i2"}}));
}

TEST_F(AdManagerTest, AnInterstitialBlocksFurtherShowsUntilTheHostEndsIt) {
  Configured();
  std::vector<int> results;
  AdManager::OnShowInterstitialAd = [&](int code) { results.push_back(code); };

  ASSERT_TRUE(AdManager::ShowInterstitialAd("town", "item-1"));
  // This is a copy of the records, so it stays readable after the calls are cleared further down.
  const std::vector<host::CallRecord> shows = host().CallsTo("show_ad");
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_EQ(shows[0].blockID, "");  // the outcome comes as a host message
  const json params = json::parse(shows[0].paramStr);
  EXPECT_EQ(params.at(0), 0);
  EXPECT_EQ(params.at(1), json::array({"i1", "i2"}));
  EXPECT_EQ(params.at(2), "town");
  // Compared as text and not as parsed JSON, so the order of the members is part of what is
  // checked. The two device fields come from the device_id set in SetUp.
  EXPECT_EQ(params.at(3), R"({"deviceid":"dev-1","appid":"112","analyticid":"item-1","noticeServer":false,)"
                          R"("statisticalChannel":"deviceid","gid":"dev-1"})");

  host().ClearCalls();
  // An open interstitial blocks both kinds, not just another interstitial.
  EXPECT_FALSE(AdManager::ShowInterstitialAd("town", "item-2"));
  EXPECT_FALSE(AdManager::ShowRewardedAd("town", "item-3"));
  EXPECT_TRUE(host().calls().empty());  // refused without asking the host anything

  // Shown, clicked, impression: still one advert on screen.
  for (int code : {103, 104, 105}) ShowAdReport(AdManager::AdTypeInterstitial, code);
  EXPECT_FALSE(AdManager::ShowInterstitialAd("town", "item-2"));
  ShowAdReport(AdManager::AdTypeInterstitial, 101);
  // Four reports give two results: 103 maps to 1 and 101 to 2, while 104 and 105 have no town
  // result and do not reach the callback.
  EXPECT_EQ(results, (std::vector<int>{1, 2}));
  EXPECT_TRUE(AdManager::ShowInterstitialAd("town", "item-2"));
}

TEST_F(AdManagerTest, EveryEndingStatusFreesTheNextShowAndGivesItsResultCode) {
  struct Row {
    int status;
    int result;
  };
  // The three statuses that end a show. 100 and 102 both give result 3, so a script cannot tell
  // them apart; 101 gives 2.
  for (const Row& row : std::vector<Row>{{100, 3}, {101, 2}, {102, 3}}) {
    SCOPED_TRACE(row.status);
    Configured();
    std::optional<int> result;
    AdManager::OnShowRewardedAd = [&](int code) { result = code; };
    ASSERT_TRUE(AdManager::ShowRewardedAd("town", "r"));
    ShowAdReport(AdManager::AdTypeRewarded, row.status);
    EXPECT_EQ(result, row.result);
    EXPECT_TRUE(AdManager::ShowRewardedAd("town", "r2"));
    // The show of "r2" is still open at this point. Reset ends it and drops the configuration, so
    // the next row starts free and loads again.
    AdManager::Reset();
  }
}

TEST_F(AdManagerTest, TheSimulatedHostsFailedShowEndsTheShowAsFailed) {
  Configured();
  // Takes back the silence set up in SetUp, so the report comes from the simulated host and not
  // from the test.
  host().ClearResponder("show_ad");  // the default: the host reports 102
  std::optional<int> result;
  AdManager::OnShowInterstitialAd = [&](int code) { result = code; };
  ASSERT_TRUE(AdManager::ShowInterstitialAd("town", "item-1"));
  StepFrames(2);
  // The host's 102 arrives as the failed result, and the next show is accepted without any further
  // report.
  EXPECT_EQ(result, AdManager::AdResultTypeForTownGameFailed);
  EXPECT_TRUE(AdManager::ShowInterstitialAd("town", "item-2"));
}

TEST_F(AdManagerTest, ARewardReportedAfterTheDismissalStillCarriesTheItemId) {
  Configured();
  std::vector<int> results;
  std::vector<std::string> rewards;
  AdManager::OnShowRewardedAd = [&](int code) { results.push_back(code); };
  AdManager::OnRewardedSuccess = [&](const std::string& id) { rewards.push_back(id); };

  ASSERT_TRUE(AdManager::ShowRewardedAd("town", "item-7"));
  ShowAdReport(AdManager::AdTypeRewarded, 103);
  // The dismissal frees the screen but keeps the item id, because the reward can still follow, as
  // it does on the next line.
  ShowAdReport(AdManager::AdTypeRewarded, 101);
  ShowAdReport(AdManager::AdTypeRewarded, 106);
  EXPECT_EQ(results, (std::vector<int>{1, 2}));
  EXPECT_EQ(rewards, (std::vector<std::string>{"item-7"}));

  // An interstitial shown before a late reward arrives does not take the reward's item.
  ASSERT_TRUE(AdManager::ShowRewardedAd("town", "item-8"));
  ShowAdReport(AdManager::AdTypeRewarded, 101);
  // The interstitial has its own id, item-9. The late 106 names the rewarded kind and so still
  // pays out item-8.
  ASSERT_TRUE(AdManager::ShowInterstitialAd("town", "item-9"));
  ShowAdReport(AdManager::AdTypeRewarded, 106);
  EXPECT_EQ(rewards, (std::vector<std::string>{"item-7", "item-8"}));
  // A reward reported for an interstitial gives nothing.
  ShowAdReport(AdManager::AdTypeInterstitial, 106);
  // Status 106 gives a reward only together with the rewarded kind; for an interstitial the list
  // stays at two entries.
  EXPECT_EQ(rewards.size(), 2u);
}

TEST_F(AdManagerTest, ReportsOfOtherKindsOrWithoutCallbacksChangeNothing) {
  Configured();
  ASSERT_TRUE(AdManager::ShowInterstitialAd("town", "item-1"));
  // The release looks at the status and not at the kind, so a report for a banner frees an open
  // interstitial.
  ShowAdReport(AdManager::AdTypeBanner, 101);  // another kind still ends the show: the status does
  EXPECT_TRUE(AdManager::ShowInterstitialAd("town", "item-2"));
  // No callbacks set: reports are taken without effect.
  ShowAdReport(AdManager::AdTypeInterstitial, 103);
  // No callback is set, and 106 does not end a show, so item-2 is still on screen after both
  // reports.
  ShowAdReport(AdManager::AdTypeRewarded, 106);
  // A report with missing members reads as kind 0, status 0.
  host().SendHostMessage("show_ad", "{}");
  host().SendHostMessage("show_banner_ad", R"({"code":1})");
  Step();
  // Still refused: the empty report reads as status 0, which ends nothing, and a banner report
  // does not touch the open show.
  EXPECT_FALSE(AdManager::ShowInterstitialAd("town", "item-3"));
}

TEST_F(AdManagerTest, StoreReviewServesNoAdvertEvenWithTheConfigurationLoaded) {
  Configured();
  // Review begins after everything is loaded, so a show has to look at it again and cannot rely on
  // the loaded configuration.
  SetReview(1);
  host().ClearCalls();
  EXPECT_FALSE(AdManager::ShowInterstitialAd("town", "item-1"));
  EXPECT_FALSE(AdManager::ShowRewardedAd("town", "item-2"));
  AdManager::ShowBannerAd("town");
  EXPECT_EQ(host().CallCount("show_ad"), 0);
  EXPECT_EQ(host().CallCount("show_banner_ad"), 0);
  SetReview(0);
  // The configuration was kept during the review, so this works without a new panel change.
  EXPECT_TRUE(AdManager::ShowRewardedAd("town", "item-2"));
}

TEST_F(AdManagerTest, TheBannerNeedsItsUnitsAndItsRepliesAreOnlyLogged) {
  AdManager::Init();
  // Init alone loads nothing, so there are no banner units yet and the call is dropped without
  // reaching the host.
  AdManager::ShowBannerAd("town");
  EXPECT_EQ(host().CallCount("show_banner_ad"), 0);
  PanelChange();
  host().ClearCalls();
  testing_support::LogCapture log;
  // The rules name no scene "lobby", yet the banner is sent: it needs its units, and the scene is
  // passed on as given.
  AdManager::ShowBannerAd("lobby");
  AdManager::HideBannerAd();
  StepFrames(2);
  const std::vector<host::CallRecord> shows = host().CallsTo("show_banner_ad");
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_EQ(json::parse(shows[0].paramStr), json::array({json::array({"b1"}), "lobby"}));
  // Unlike show_ad, whose outcome comes as a host message, the banner call asks for a reply
  // through the block.
  EXPECT_FALSE(shows[0].blockID.empty());
  ASSERT_EQ(host().CallCount("hide_banner_ad"), 1);
  EXPECT_EQ(Params("hide_banner_ad"), json::array());
  // The reply shows up in the log once the frames have run, so the capture has to start before the
  // calls.
  EXPECT_TRUE(log.Contains("ShowBannerAd reply"));
  EXPECT_TRUE(log.Contains("HideBannerAd reply"));
}

TEST_F(AdManagerTest, HostStatusesMapToTownGameResultCodes) {
  // 100 and 102 map to 3, 101 to 2 and 103 to 1. The rest give -1, including 106, which has its
  // own reward callback, and values such as 0 and -5.
  const std::vector<std::pair<int, int>> rows = {{100, 3},  {101, 2},  {102, 3}, {103, 1}, {104, -1},
                                                 {105, -1}, {106, -1}, {0, -1},  {-5, -1}};
  for (const auto& [status, code] : rows) {
    EXPECT_EQ(AdManager::ShowAdCallbackCodeForTownGame(status), code) << status;
  }
}

}  // namespace
