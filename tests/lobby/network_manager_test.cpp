// Server requests through the simulated host: the eight request forms, the persistent owner across scene
// loads, the lobby's three requests, and host notifications reaching NotificationCenter through the
// bridge's slots.
#include "lobby/NetworkManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bridge/AppNativeSlots.h"
#include "lobby/BridgeSlots.h"
#include "lobby/ConfigVersion.h"
#include "lobby/NetworkManagerExtension.h"
#include "lobby/NotificationCenter.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "tests/common/bridge/bridge_app_fixture.h"

namespace {

using nlohmann::json;
using NV::GameLobby::NetworkManager;
using NV::GameLobby::NetworkManagerExtension;

// Two nested envelopes, each with its own code; a caller's success handler receives the inner
// "result" object alone. The JSON library sorts object keys, so it prints with "_s" ahead of
// "latest_version".
constexpr const char* kOk =
    R"({"code":0,"data":{"code":0,"msg":"ok","result":{"latest_version":"3.0.0","_s":"sig"}}})";

// The simulated host answers requests from canned replies. `sent` holds each call as the host
// received it, and `results` holds what came back to the caller as text, so a test can compare
// both ends of a request.
class NetworkManagerTest : public testing_support::BridgeAppTest {
 protected:
  bool PackagedSettings() const override { return false; }
  void SetUp() override {
    BridgeAppTest::SetUp();
    // Makes "GameLobby" loadable with a builder that adds nothing and reports success; for another
    // name the source returns nothing. The handle is kept because TearDown must unregister the
    // source.
    sceneSource_ = engine::SceneManager::AddSceneSource(
        [](const std::string& name) -> std::optional<engine::SceneBuilder> {
          if (name != "GameLobby") return std::nullopt;
          return [](const std::string&) { return true; };
        });
  }
  void TearDown() override {
    // The source is registered with the SceneManager and not with the fixture, so it has to be
    // taken out here or it would stay for later tests.
    engine::SceneManager::RemoveSceneSource(sceneSource_);
    BridgeAppTest::TearDown();
  }

  // Answers a request message with `reply` through its block and records what was sent.
  void Answer(const std::string& message, const std::string& reply) {
    // The reply text is copied into the responder, while `this` is captured as a pointer for
    // `sent`. The synchronous part stays empty: the outcome of a request travels through its
    // block. Calling Answer again for the same message changes the reply, which the town list test
    // does in each row.
    host().SetResponder(message, [this, reply](host::SimulatedHost&, const host::HostCall& call) {
      sent.push_back(call);
      return host::Reply{.sync = "", .block = reply};
    });
  }
  NetworkManager::Success Success() {
    return [this](const json& result) { results.push_back("success " + result.dump()); };
  }
  NetworkManager::Failure Failure() {
    // A failure becomes one line of code, message and domain, such as "failure -1009 offline
    // NSURLErrorDomain", so a single comparison checks all three.
    return [this](std::int32_t code, const std::string& message, const std::string& domain) {
      results.push_back("failure " + std::to_string(code) + " " + message + " " + domain);
    };
  }

  std::vector<host::HostCall> sent;
  std::vector<std::string> results;
  int sceneSource_ = 0;
};

// The eight rows are the full product of two methods, verify on or off, and cache policy 0 or 1.
TEST_F(NetworkManagerTest, EveryRequestFormSendsItsMethodVerifyAndCachePolicy) {
  Answer("get_api", kOk);
  Answer("post_api", kOk);
  using Form = void (*)(engine::GameObject*, const std::string&, const json&, NetworkManager::Success,
                        NetworkManager::Failure);
  struct Row {
    Form form;
    const char* message;
    bool verify;
    int cachePolicy;
  };
  const std::vector<Row> rows = {
      {&NetworkManager::PostApi, "post_api", false, 0},
      {&NetworkManager::GetApi, "get_api", false, 0},
      {&NetworkManager::VerifyPostApi, "post_api", true, 0},
      {&NetworkManager::VerifyGetApi, "get_api", true, 0},
      {&NetworkManager::PostApiCached, "post_api", false, 1},
      {&NetworkManager::GetApiCached, "get_api", false, 1},
      {&NetworkManager::VerifyPostApiCached, "post_api", true, 1},
      {&NetworkManager::VerifyGetApiCached, "get_api", true, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.message) + " verify " + std::to_string(row.verify) + " cache " +
                 std::to_string(row.cachePolicy));
    // Cleared for each row, so the size and equality checks below count this row's request alone.
    sent.clear();
    results.clear();
    row.form(nullptr, "/p", json{{"k", 1}}, Success(), Failure());
    // The host has the call before any frame is stepped; the answer is looked at only after
    // StepFrames.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message, row.message);
    // The parameters form an array of path, body, verify and cache policy. For VerifyPostApi that
    // is ["/p",{"k":1},true,0].
    EXPECT_EQ(json::parse(sent[0].paramStr), json::array({"/p", {{"k", 1}}, row.verify, row.cachePolicy}));
    EXPECT_EQ(sent[0].blockID.rfind("block_", 0), 0u);
    StepFrames(2);
    // Comparing the whole list also shows that the handler ran exactly once and that the failure
    // handler did not run.
    EXPECT_EQ(results, std::vector<std::string>{R"(success {"_s":"sig","latest_version":"3.0.0"})"});
  }
}

TEST_F(NetworkManagerTest, WithoutAnOwnerTheReplyArrivesAcrossASceneLoad) {
  // Replies are held before the requests go out, so both are still pending when the scene changes.
  host().HoldBlockReplies(true);
  Answer("post_api", kOk);
  engine::GameObject* screen = engine::GameObject::Create("LobbyScreen");
  // The two requests differ in their owner: with null the persistent "AppNetworkManager" object
  // stands in, while the second belongs to a screen of the old scene.
  NetworkManager::PostApi(nullptr, "/a", json::object(), Success(), Failure());
  NetworkManager::PostApi(screen, "/b", json::object(), Success(), Failure());
  engine::SceneManager::LoadScene("GameLobby");  // the screen goes, "AppNetworkManager" stays
  Step();
  EXPECT_FALSE(engine::IsAlive(screen));
  ASSERT_NE(engine::GameObject::Find("AppNetworkManager"), nullptr);
  // Only now do the replies go out, after the checks above have shown that the screen is dead and
  // the persistent object is alive.
  host().ReleaseBlockReplies();
  StepFrames(2);
  // Only the request owned by the persistent object was answered.
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(NetworkManagerTest, FailuresReachTheCallerUnchanged) {
  // This reply has no "data" envelope, and its non-zero code at the top level leads to the failure
  // handler.
  Answer("post_api", R"({"code":-1009,"message":"offline","domain":"NSURLErrorDomain"})");
  NetworkManager::PostApi(nullptr, "/a", json::object(), Success(), Failure());
  StepFrames(2);
  EXPECT_EQ(results, std::vector<std::string>{"failure -1009 offline NSURLErrorDomain"});
}

TEST_F(NetworkManagerTest, TownListRequestDropsTheSignatureAndHidesFailureDetails) {
  // A static value shared by the whole process; the request body must carry it. It is set back to
  // kBuildVersion further down so that later tests don't inherit it.
  NV::GameLobby::Config::Version::resource_version = "3.4.5";
  std::vector<std::string> got;
  const auto onSuccess = [&](const json& list) { got.push_back(list.dump()); };
  // The error handler takes no arguments, so code and message cannot reach the caller; the rows
  // see just "error".
  const auto onError = [&] { got.push_back("error"); };
  struct Row {
    std::string reply;
    std::string outcome;
  };
  // The first two rows give the same list with and without "_s". The third has outer code 0 but
  // inner code 2, so the inner code alone is enough to make it an error. The last is an empty
  // reply, which must also end in the error handler.
  for (const Row& row : std::vector<Row>{
           {R"({"code":0,"data":{"code":0,"msg":"ok","result":{"game_items":[],"_s":"x"}}})",
            R"({"game_items":[]})"},
           {R"({"code":0,"data":{"code":0,"msg":"ok","result":{"game_items":[]}}})", R"({"game_items":[]})"},
           {R"({"code":0,"data":{"code":2,"msg":"no list","result":{}}})", "error"},
           {"", "error"},
       }) {
    SCOPED_TRACE(row.reply);
    got.clear();
    sent.clear();
    Answer("post_api", row.reply);
    NetworkManagerExtension::GetGameConfigList(onSuccess, onError);
    ASSERT_EQ(sent.size(), 1u);
    // The town list is a verified, uncached POST whose body holds the resource version.
    EXPECT_EQ(json::parse(sent[0].paramStr),
              json::parse(R"(["/client/game/v1/list",{"resource_version":"3.4.5"},true,0])"));
    StepFrames(2);
    EXPECT_EQ(got, std::vector<std::string>{row.outcome});
  }
  NV::GameLobby::Config::Version::resource_version = NV::GameLobby::Config::Version::kBuildVersion;
  // The responder of the last row is still set, so this request gets the empty reply and takes the
  // error path with a null handler.
  NetworkManagerExtension::GetGameConfigList(nullptr, nullptr);  // no handlers: nothing runs, nothing fails
  StepFrames(2);
}

TEST_F(NetworkManagerTest, AppVersionAndFamilyAppRequests) {
  // Both requests go out as POST, so one responder serves them, and `sent` keeps them in the order
  // of the calls.
  Answer("post_api", kOk);
  engine::GameObject* panel = engine::GameObject::Create("Panel");
  NetworkManagerExtension::GetLatestAppVersion(panel, Success(), Failure());
  NetworkManagerExtension::PlusAppList(nullptr, Success(), Failure());
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(json::parse(sent[0].paramStr), json::parse(R"(["/client/app/v1/get_app_version",{},false,0])"));
  EXPECT_EQ(json::parse(sent[1].paramStr), json::parse(R"(["/client/plus/v1/app/list",{},false,0])"));
  StepFrames(2);
  // One request is owned by a panel and one has no owner; both get an answer while the panel
  // lives.
  EXPECT_EQ(results.size(), 2u);
}

TEST_F(NetworkManagerTest, HostNotificationsReachSubscribersThroughTheSlots) {
  // The slots link the bridge to the NotificationCenter, so they must be connected before the host
  // sends its messages.
  NV::GameLobby::ConnectBridgeSlots();
  struct Screen {
    std::vector<std::string> seen;
    void OnNote(const std::string& name, const json& params) { seen.push_back(name + " " + params.dump()); }
  } screen;
  // The centre is given the address of a local object, so the Remove at the end has to run before
  // `screen` goes out of scope.
  NV::GameLobby::NotificationCenter::Register("noti_ab_config_did_change", &screen, &Screen::OnNote);
  host().SendHostMessage("noti_ab_config_did_change", R"({"ab_json_string":"[]"})");
  host().SendHostMessage("noti_login_update", "");  // nobody listens
  Step();
  // One entry in total: the second message, which has another name, did not reach this subscriber.
  EXPECT_EQ(screen.seen, std::vector<std::string>{R"(noti_ab_config_did_change {"ab_json_string":"[]"})"});
  EXPECT_TRUE(NV::Third::Native::AppNativeSlots::IsNotComputer());
  NV::GameLobby::NotificationCenter::Remove(&screen);
}

}  // namespace
