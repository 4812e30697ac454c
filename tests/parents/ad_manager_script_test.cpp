// The advert manager as a town script reaches it through scriptapi: Init and the configuration from the
// host, shows with their one-at-a-time rule, the result callbacks on the frames that carry the host's
// reports, the banner, and callbacks left behind by a town that has ended. Also the start-up check that
// every internal call of the offered scriptapi classes is bound.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/FrameworkSlots.h"
#include "parents/AdManager.h"
#include "parents/ParentsScriptCalls.h"
#include "script/ILGlobal.h"
#include "script/ScriptBindings.h"
#include "tests/common/log_capture.h"
#include "tests/lobby/script_town_fixture.h"
#include "tests/parents/parents_fixture.h"

namespace {

using nlohmann::json;
using NV::GameLobby::AdManager;
using testing_support::LogCapture;

const json kPlatforms = json::parse(R"({"code":0,"message":[{"platform_id":"plat-1"}]})");
// The manager tells the kinds apart by these names: the first is the interstitial (i1, i2), the
// second the rewarded advert (r1), the third the banner (b1). The names are matched as text, so
// they must stay exactly as written.
const json kUnits = json::parse(R"({"code":0,"message":{"ad_units":[
    {"name":"插页广告","units":["i1","i2"]},
    {"name":"激励广告","units":["r1"]},
    {"name":"横幅广告","units":["b1"]}]}})");
// Action type 22 supplies n and type 33 supplies m of the scene's town configuration, here n = 60
// and m = 3.
const json kRules = json::parse(R"({"code":0,"message":{"scenes":[
    {"sname":"town","actions":[{"aconfig":{"action_type":"22","time":60}},{"aconfig":{"action_type":"33","time":3}}]}]}})");

class AdManagerScriptTest : public lobby_testing::ScriptTownTest<parents_test::ParentsTest> {
 protected:
  // The services are offered and the host's answers set before the town loads. The manager's state
  // is static, so Reset first drops what an earlier test left.
  void SetUp() override {
    ScriptTownTest::SetUp();
    NV::GameLobby::OfferParentsScriptServices();
    AdManager::Reset();
    NV::GameLobby::ConnectAdvertSlots();
    SetEnvironment({{"channel", "Google"}, {"device_id", "dev-1"}});
    AnswerValue("is_support_show_ad", "true");
    Answer("get_ad_platform_list", kPlatforms);
    Answer("get_ad_id_info", kUnits);
    Answer("get_ad_show_rule", kRules);
    Answer("preload_ad", json{{"code", 0}});
    // By default the simulated host reports a failed show (102), which would free the next show
    // before a test has sent its own report.
    AnswerNothing("show_ad");
    LoadTown("adverts");
  }
  void TearDown() override {
    AdManager::Reset();
    ScriptTownTest::TearDown();
  }

  void Answer(const std::string& message, const json& reply) {
    host().SetResponder(message, [reply = reply.dump()](host::SimulatedHost&, const host::HostCall&) {
      return host::Reply{.sync = "", .block = reply};
    });
  }
  // Results come back as text: a C# bool reads "True" or "False", and a method without a result
  // can be ignored.
  std::string Town(const std::string& method, std::vector<interp::Arg> args = {}) {
    return Call("Game.Adverts.Adverts", method, std::move(args));
  }
  // Reading also empties the town's list, so a second call gives just what was heard since the
  // first.
  std::string Heard() { return Town("Take"); }
  // The town initialises the manager and the configuration arrives.
  void Configured() {
    // Init has to come first, as a refresh before it does nothing. The three frames let the
    // platform reply, the unit and rule replies and the preloads follow one another.
    Town("Init");
    Town("Refresh");
    StepFrames(3);
    ASSERT_EQ(Town("Support"), "True reload False");
    // Drops the configuration calls so that the tests count from zero.
    host().ClearCalls();
  }
  void ShowAdReport(int adType, int code) {
    host().SendHostMessage("show_ad", json{{"ad_type", adType}, {"code", code}, {"scene", "town"}}.dump());
    Step();
  }
};

TEST_F(AdManagerScriptTest, EveryInternalCallOfTheOfferedClassesIsBound) {
  const std::vector<std::string> unbound = NV::Plugin::IL::ScriptBindings::Register(Domain());
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(unbound.empty()) << unbound.front();
  EXPECT_TRUE(NV::Plugin::IL::ScriptBindings::Verified());
  // The scriptapi classes the lobby and the parents' area offer; calls of other classes belong to other
  // services.
  constexpr std::string_view kOffered[] = {
      "NV.Game.Core.Res",   "NV.Game.Core.ResLoader", "NV.Game.Core.Env",     "NV.Game.Core.Util",
      "NV.Game.Core.Timer", "NV.Game.Core.Audio",     "NV.Game.Core.Log",     "NV.Game.Core.Launch",
      "NV.Game.Core.Net",   "NV.Game.Core.ZipHelper", "NV.Game.Core.NVLog",   "NV.GameLobby.QuickSaveManager",
      "NV.GameLobby.AES",   "NV.GameLobby.AdManager", "RLFramework.CSVTable", "Engine.TextAsset",
      "Engine.Texture2D",   "Engine.Sprite",          "Engine.AudioClip"};
  for (const std::string& call : NV::Plugin::IL::ScriptBindings::NotOffered()) {
    // The class is the text before "::". The view points into `call` and is valid for this pass of
    // the loop only.
    const std::string_view cls = std::string_view(call).substr(0, call.find("::"));
    for (std::string_view offered : kOffered) EXPECT_NE(cls, offered) << call << " is not bound";
  }
}

TEST_F(AdManagerScriptTest, NothingBeforeTheTownCallsInit) {
  // The host would say yes, but without Init the manager neither supports adverts nor asks the
  // host.
  EXPECT_EQ(Town("Support"), "False reload False");
  EXPECT_EQ(Town("ShowInterstitial", {Text("item-1")}), "False");
  EXPECT_EQ(host().CallCount("show_ad"), 0);
  EXPECT_EQ(host().CallCount("is_support_show_ad"), 0);
}

TEST_F(AdManagerScriptTest, ATownInitialisesShowsAndHearsTheResults) {
  Configured();
  EXPECT_EQ(Town("Config"), R"([{"sceneName":"town","n":60,"m":3}])");

  // The first show holds the screen for both kinds, so the rewarded one is refused and the host
  // sees a single show_ad.
  EXPECT_EQ(Town("ShowInterstitial", {Text("item-1")}), "True");
  EXPECT_EQ(Town("ShowRewarded", {Text("gem")}), "False") << "one advert at a time";
  ASSERT_EQ(host().CallCount("show_ad"), 1);
  const json params = json::parse(host().CallsTo("show_ad")[0].paramStr);
  EXPECT_EQ(params[0], 0);
  EXPECT_EQ(params[1], json::array({"i1", "i2"}));
  // The fourth parameter is itself JSON in a string, so it is parsed a second time.
  EXPECT_EQ(json::parse(params[3].get<std::string>())["analyticid"], "item-1");
  // Status 103 reaches the town as result 1 and status 101, the dismissal, as result 2.
  ShowAdReport(0, 103);
  ShowAdReport(0, 101);
  EXPECT_EQ(Heard(), "interstitial 1|interstitial 2");

  EXPECT_EQ(Town("ShowRewarded", {Text("gem")}), "True");
  // Status 106 brings the item id through the reward callback and no result code; 101 then gives
  // the 2.
  ShowAdReport(2, 106);
  ShowAdReport(2, 101);
  EXPECT_EQ(Heard(), "reward gem|rewarded 2");
  EXPECT_EQ(Town("ShowInterstitial", {Text("item-2")}), "True") << "free again after the dismissal";

  Town("Banner", {interp::Arg::Bool(true)});
  Town("Banner", {interp::Arg::Bool(false)});
  ASSERT_EQ(host().CallCount("show_banner_ad"), 1);
  EXPECT_EQ(json::parse(host().CallsTo("show_banner_ad")[0].paramStr), json::parse(R"([["b1"], "town"])"));
  EXPECT_EQ(host().CallCount("hide_banner_ad"), 1);
}

TEST_F(AdManagerScriptTest, CodesAndCustomDataAreTheManagers) {
  // The same numbers the manager's mapping gives for statuses 100, 101, 102, 103 and an unmapped
  // one such as 104.
  EXPECT_EQ(Town("Codes"), "3,2,3,1,-1");
  const json data = json::parse(Town("CustomData", {Text("item-9")}));
  EXPECT_EQ(data, json::parse(AdManager::CreateCustomData("item-9", false)));
  EXPECT_EQ(data["analyticid"], "item-9");
}

TEST_F(AdManagerScriptTest, ResultsAfterTheTownEndedReachNoScript) {
  Configured();
  ASSERT_EQ(Town("ShowRewarded", {Text("gem")}), "True");
  // The town ends while its advert is still open, so the reports below arrive with the old town's
  // callbacks gone.
  NV::Plugin::IL::ILGlobal::Clear();
  LoadTown("adverts");  // the next town sets no callbacks
  LogCapture log;
  ShowAdReport(2, 106);
  ShowAdReport(2, 101);
  EXPECT_EQ(Heard(), "");
  EXPECT_EQ(log.Count(engine::LogType::Error) + log.Count(engine::LogType::Exception), 0);
  // This succeeds because the 101 ended the first show even though no script heard of it.
  EXPECT_TRUE(AdManager::ShowRewardedAd("town", "next")) << "the manager itself went on";
}

TEST_F(AdManagerScriptTest, AThrowingCallbackIsLoggedAndTheFrameGoesOn) {
  Configured();
  Town("ThrowOnInterstitial");
  ASSERT_EQ(Town("ShowInterstitial", {Text("item-1")}), "True");
  LogCapture log;
  ShowAdReport(0, 101);
  EXPECT_TRUE(log.Contains("[AdManager.OnShowInterstitialAd]"));
  EXPECT_TRUE(log.Contains("callback failed"));
  // The show is released although the callback threw; otherwise one faulty script would block
  // adverts from then on.
  EXPECT_EQ(Town("ShowInterstitial", {Text("item-2")}), "True") << "the dismissal was still taken";
  Town("Unset");
  // After Unset both callbacks are empty again, which a function object reports as false.
  EXPECT_FALSE(AdManager::OnShowInterstitialAd);
  EXPECT_FALSE(AdManager::OnRewardedSuccess);
}

}  // namespace
