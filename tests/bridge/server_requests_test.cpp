// Server requests through the host, end to end: the lobby's "post_api" / "get_api" forwarded as HTTP to
// the content server, and its answer (or the host's failure) back through the block as the reply
// envelope that `AppNativeCommunicator` reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/AppNativeCommunicator.h"
#include "platform/engine/game_object.h"
#include "platform/host/content_server.h"
#include "platform/host/server_errors.h"
#include "tests/common/bridge/bridge_app_fixture.h"
#include "tests/common/local_http_server.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using NV::Third::Native::AppNativeCommunicator;

constexpr const char* kBridgeDomain = "NativeCommunicatorErrorDomain";

// What a request ended with: the result on success, else (code, message, domain).
struct Outcome {
  bool done = false;
  bool success = false;
  json result{};
  std::int32_t code = 0;
  std::string message{};
  std::string domain{};
};

class ServerRequestsTest : public testing_support::BridgeAppTest {
 protected:
  bool PackagedSettings() const override { return false; }
  void SetUp() override {
    BridgeAppTest::SetUp();
    owner_ = engine::GameObject::Create("AppNetworkManager");
    fs::create_directories(content());
    server_ = std::make_unique<host::ContentServer>(host::ContentServerOptions{.folder = content()});
    ASSERT_TRUE(server_->Start());
    host().SetServerBaseUrl(server_->baseUrl() + "/");
  }
  void TearDown() override {
    BridgeAppTest::TearDown();
    server_.reset();
  }

  fs::path content() const { return tempDir() / "content"; }
  void Answer(const std::string& api, const std::string& answer) {
    const fs::path file = content() / "api" / (api.substr(1) + ".json");
    fs::create_directories(file.parent_path());
    std::ofstream(file) << answer;
  }

  // Sends the request and runs one frame: the host's threads finish the request (`Step` waits for them)
  // and the pump runs the reply. The outcome fills in whenever the reply runs.
  std::shared_ptr<const Outcome> Send(bool post, const std::string& api, const json& params,
                                      std::int32_t cachePolicy = 0) {
    auto out = std::make_shared<Outcome>();
    auto success = [out](const json& result) { *out = {.done = true, .success = true, .result = result}; };
    auto failure = [out](std::int32_t code, const std::string& message, const std::string& domain) {
      *out = {.done = true, .success = false, .code = code, .message = message, .domain = domain};
    };
    AppNativeCommunicator& c = AppNativeCommunicator::Instance();
    if (post)
      c.PostApi(owner_.get(), api, params, false, cachePolicy, success, failure);
    else
      c.GetApi(owner_.get(), api, params, true, cachePolicy, success, failure);
    Step();
    return out;
  }
  Outcome Request(bool post, const std::string& api, const json& params, std::int32_t cachePolicy = 0) {
    return *Send(post, api, params, cachePolicy);
  }

  engine::Ref<engine::GameObject> owner_;
  std::unique_ptr<host::ContentServer> server_;
};

TEST_F(ServerRequestsTest, TheTownListArrivesAsTheResult) {
  Answer("/client/game/v1/list",
         R"({"code":0,"msg":"ok","result":{"game_items":[{"game_code":"town_castle"}],"_s":"x"}})");
  const Outcome out = Request(true, "/client/game/v1/list", {{"resource_version", "2.12.8"}});
  ASSERT_TRUE(out.done);
  ASSERT_TRUE(out.success) << out.code << " " << out.message;
  EXPECT_EQ(out.result.at("game_items")[0].at("game_code"), "town_castle");
  ASSERT_EQ(server_->requests().size(), 1u);
  EXPECT_EQ(server_->requests()[0].method, "POST");
  EXPECT_EQ(server_->requests()[0].path, "/client/game/v1/list");
  // The envelope as the host wrote it.
  ASSERT_EQ(host().CallCount("post_api"), 1);
  EXPECT_EQ(host().CallsTo("post_api")[0].reply, "");  // the answer comes through the block only
}

// POST carries the parameters as a JSON body, GET as the query.
TEST_F(ServerRequestsTest, ParametersOnTheWire) {
  testing_support::LocalHttpServer wire;
  wire.Route("/client/app/v1/get_app_version",
             {.body = R"({"code":0,"msg":"ok","result":{"latest_version":"3.0"}})"});
  host().SetServerBaseUrl(wire.Url(""));
  EXPECT_TRUE(Request(true, "/client/app/v1/get_app_version", {{"a", "x y"}, {"n", 3}}).success);
  Outcome got = Request(false, "/client/app/v1/get_app_version", {{"a", "x y"}, {"n", 3}});
  ASSERT_TRUE(got.success);
  EXPECT_EQ(got.result.at("latest_version"), "3.0");

  const auto seen = wire.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(json::parse(seen[0].body), (json{{"a", "x y"}, {"n", 3}}));
  EXPECT_NE(seen[0].Header("Content-Type").value_or("").find("application/json"), std::string::npos);
  EXPECT_EQ(seen[1].method, "GET");
  EXPECT_EQ(seen[1].query, "a=x%20y&n=3");
}

// Each way a request fails reaches the caller's failure with the codes the host and the bridge give.
TEST_F(ServerRequestsTest, FailuresReachTheCaller) {
  Answer("/server/error", R"({"code":5,"msg":"no such town","result":{}})");
  Answer("/not/json", "this is not json");
  Answer("/array/result", R"({"code":0,"msg":"ok","result":[]})");
  struct Case {
    const char* name;
    std::string base;  // "" keeps the content server
    std::string api;
    std::int32_t code;
    std::string domain;
  };
  const Case cases[] = {
      {"the server's own error", "", "/server/error", 5, kBridgeDomain},
      {"a result that is not an object", "", "/array/result", 0, kBridgeDomain},
      {"no answer file", "", "/client/none", 404, std::string(host::kServerErrorDomain)},
      {"an answer that is not JSON", "", "/not/json", host::kServerErrorBadAnswer,
       std::string(host::kServerErrorDomain)},
      {"nobody listening", testing_support::LocalHttpServer::RefusingUrl(""), "/client/game/v1/list",
       host::kServerErrorUnreachable, std::string(host::kServerErrorDomain)},
      {"no server set", "-", "/client/game/v1/list", host::kServerErrorNoServer,
       std::string(host::kServerErrorDomain)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host().SetServerBaseUrl(c.base.empty() ? server_->baseUrl() : c.base == "-" ? "" : c.base);
    const Outcome out = Request(true, c.api, json::object());
    ASSERT_TRUE(out.done);
    EXPECT_FALSE(out.success);
    EXPECT_EQ(out.code, c.code);
    EXPECT_EQ(out.domain, c.domain);
    EXPECT_FALSE(out.message.empty());
  }
}

// Cache policy 1: a failed request is answered with the last good answer to the same request.
TEST_F(ServerRequestsTest, CacheWhenFailedAnswersTheLastGoodReply) {
  Answer("/client/plus/v1/app/list", R"({"code":0,"msg":"ok","result":{"apps":[{"app_id":1}]}})");
  ASSERT_TRUE(Request(true, "/client/plus/v1/app/list", json::object(), 1).success);
  server_->Stop();

  const Outcome cached = Request(true, "/client/plus/v1/app/list", json::object(), 1);
  ASSERT_TRUE(cached.success);
  EXPECT_EQ(cached.result.at("apps")[0].at("app_id"), 1);
  EXPECT_FALSE(Request(true, "/client/plus/v1/app/list", json::object(), 0).success);
  // Other parameters make another request, with nothing cached.
  EXPECT_FALSE(Request(true, "/client/plus/v1/app/list", json{{"page", 2}}, 1).success);
}

// A call without a block has nobody to answer: nothing goes to the server.
TEST_F(ServerRequestsTest, WithoutABlockNothingIsAsked) {
  Answer("/client/game/v1/list", R"({"code":0,"msg":"ok","result":{"game_items":[]}})");
  EXPECT_EQ(host().on_message("post_api", R"(["/client/game/v1/list",{},true,0])", ""), "");
  host().on_message("get_api", R"([5])", "block_90");  // unusable parameters: a failure envelope
  host().Flush();
  EXPECT_TRUE(server_->requests().empty());
  // The held block replies path applies to server answers too.
  host().HoldBlockReplies(true);
  const std::shared_ptr<const Outcome> held = Send(true, "/client/game/v1/list", json::object());
  EXPECT_FALSE(held->done);
  EXPECT_EQ(host().heldBlockReplyCount(), 1);
  host().HoldBlockReplies(false);
  host().ReleaseBlockReplies();
  Step();
  EXPECT_TRUE(held->done);
  EXPECT_TRUE(held->success);
  EXPECT_EQ(server_->requests().size(), 1u);
}

}  // namespace
