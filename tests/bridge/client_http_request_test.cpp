// Form requests for a scene object: the engine path against a local server (body encoding, headers,
// every failure with a non-zero code, certificates, redirects), the host path with
// "fetch_api_with_url_sohm" (the array sent, the reply table), and an owner destroyed before the answer.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/BridgeInstall.h"
#include "bridge/ClientNetWorkHttpRequest.h"
#include "platform/engine/settings.h"
#include "platform/engine/object.h"
#include "platform/engine/web/web_settings.h"
#include "platform/host/content_server.h"
#include "tests/bridge/app_native_fixture.h"
#include "tests/common/local_http_server.h"
#include "tests/common/log_capture.h"
#include "tests/common/test_certificates.h"

namespace {

namespace fs = std::filesystem;
using NV::Third::Native::ClientNetWorkHttpRequest;
using NV::Third::Native::GameObjectNetWorkExtension;
using testing_support::HttpResponse;

// Sends form posts through the request component and reads each answer from an outcome that the
// callback fills. On the desktop path the component talks to local servers, so tests step frames
// until the network has answered. On the host path the request goes out as a bridge message and
// the simulated host's block reply is interpreted. Both paths end in the same callback with a code
// and a text, where 0 means success. An outcome must stay alive until its request is answered or
// its owner is gone.
struct Outcome {
  int calls = 0;
  // A start value that no test expects, so an outcome the callback never touched cannot pass for
  // success.
  std::int32_t code = 12345;
  std::string text;
};

// The returned callback refers to the outcome and does not copy it. Calls are counted rather than
// flagged, so a second answer to one request would show.
ClientNetWorkHttpRequest::ClientNetWorkHttpRequestDelegate Into(Outcome& out) {
  return [&out](std::int32_t code, const std::string& text) {
    ++out.calls;
    out.code = code;
    out.text = text;
  };
}

// The component on its own object, on the desktop (engine) path.
class EngineHttpRequestTest : public testing_support::AppNativeTest {
 protected:
  // The platform decides which path the component takes; Desktop makes isNative false.
  engine::RuntimePlatform HostPlatform() const override { return engine::RuntimePlatform::Desktop; }
  void SetUp() override {
    AppNativeTest::SetUp();
    component_ = owner()->AddComponent<ClientNetWorkHttpRequest>();
    server_.Route("/form", HttpResponse{.body = "ok"});
  }
  void TearDown() override {
    // Web settings are global, so a CA file set by one test would otherwise still be trusted in
    // the next.
    engine::SetWebSettings({});
    AppNativeTest::TearDown();
  }

  // Runs frames (clock still) until the callback ran; bounded in real time.
  void AwaitAnswer(const Outcome& out) {
    // The steps advance the engine clock by nothing, so the request's own timeout cannot fire
    // during the wait. The limit is therefore measured in real time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (out.calls == 0 && std::chrono::steady_clock::now() < deadline) Step(0.0);
    ASSERT_EQ(out.calls, 1);
  }
  // The outcome is a local that the callback refers to, which works because the answer is awaited
  // before returning.
  Outcome Post(const std::string& url, const std::string& signedParams, const std::string& optionParams = "",
               const std::string& headerParams = "") {
    Outcome out;
    component_->request(url, signedParams, optionParams, headerParams, Into(out));
    AwaitAnswer(out);
    return out;
  }

  testing_support::LocalHttpServer server_;
  ClientNetWorkHttpRequest* component_ = nullptr;
};

TEST_F(EngineHttpRequestTest, TheFormBodyIsEncodedSoThatNoValueAddsOrChangesAField) {
  // Guards the whole test: on the host path the local server would not see the form in this shape.
  ASSERT_FALSE(component_->isNative);
  struct Case {
    const char* signedParams;
    const char* optionParams;
    const char* body;
  };
  // A field in the option parameters replaces the signed one of the same name: from a=1, n=2 and
  // then a=x, b=true, the old a is dropped and the body is n=2&a=x&b=True. Fields otherwise keep
  // the order of the text. Booleans are written with a capital, and objects, arrays and nulls are
  // left out. Reserved characters are escaped, so "a&b=c" stays one value and a space becomes %20,
  // not a plus sign.
  const Case cases[] = {
      {R"({"a":"1","n":2})", R"({"a":"x","b":true})", "n=2&a=x&b=True"},
      {"", "", ""},
      {"{}", "null", ""},
      {R"({"q":"a&b=c","p":"1+1 %"})", "", "q=a%26b%3Dc&p=1%2B1%20%25"},
      {R"({"x":2.5,"y":-3,"z":false})", "", "x=2.5&y=-3&z=False"},
      {R"({"o":{"k":1},"l":[1],"n":null,"s":"kept"})", "", "s=kept"},
      {R"({"名":"值"})", "", "%E5%90%8D=%E5%80%BC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.signedParams) + " + " + c.optionParams);
    // The server remembers requests across the cases, so the count is compared with the one taken
    // here.
    const int before = server_.RequestCount("/form");
    const Outcome out = Post(server_.Url("/form"), c.signedParams, c.optionParams);
    EXPECT_EQ(out.code, 0);
    EXPECT_EQ(out.text, "ok");
    const auto requests = server_.requests();
    ASSERT_EQ(server_.RequestCount("/form"), before + 1);
    EXPECT_EQ(requests.back().method, "POST");
    EXPECT_EQ(requests.back().body, c.body);
  }
}

TEST_F(EngineHttpRequestTest, HeaderParametersReplaceTheDefaultHeaders) {
  Post(server_.Url("/form"), R"({"a":"1"})");
  EXPECT_EQ(server_.requests().back().Header("Content-Type"), "application/x-www-form-urlencoded");

  // Headers passed with a request take the place of the whole default set and are not merged into
  // it. A caller who passes some and needs a Content-Type has to include it.
  Post(server_.Url("/form"), R"({"a":"1"})", "", R"({"X-Sign":"abc"})");
  const auto replaced = server_.requests().back();
  EXPECT_EQ(replaced.Header("X-Sign"), "abc");
  EXPECT_EQ(replaced.Header("Content-Type"), std::nullopt);

  testing_support::LogCapture log;
  // The first value stays: adding a name again returns false and logs it.
  EXPECT_TRUE(component_->add_request_header("X-App", "1"));
  EXPECT_FALSE(component_->add_request_header("X-App", "2"));
  // Names are compared without regard to case. The refusal also shows that the replacement above
  // lasted for one request, since the default Content-Type is still held.
  EXPECT_FALSE(component_->add_request_header("content-type", "text/plain"));
  EXPECT_EQ(log.Count("already set"), 2);
  Post(server_.Url("/form"), "");
  EXPECT_EQ(server_.requests().back().Header("X-App"), "1");

  // Removes the default header together with the added one, so the next form goes out with no
  // Content-Type at all.
  component_->clean_request_header();
  Post(server_.Url("/form"), R"({"a":"1"})");
  EXPECT_EQ(server_.requests().back().Header("Content-Type"), std::nullopt);
  EXPECT_EQ(server_.requests().back().Header("X-App"), std::nullopt);
}

TEST_F(EngineHttpRequestTest, EveryFailureGivesANonZeroCodeAndAText) {
  server_.Route("/missing", HttpResponse{.status = 404, .body = "no"});
  server_.Route("/moved", HttpResponse{.status = 302, .body = "", .headers = {{"Location", "/form"}}});
  testing_support::LocalHttpServer self_signed({.self_signed_https = true});
  // The route exists, so it is the certificate and not a missing page that makes this request
  // fail.
  self_signed.Route("/form", HttpResponse{.body = "ok"});
  struct Case {
    const char* name;
    std::string url;
    std::int32_t code;
  };
  // If the server answered, its status is the code, as with 404 and 302. If no answer could be
  // had, the code is -1.
  const Case cases[] = {
      {"HTTP 404", server_.Url("/missing"), 404},
      {"refused connection", testing_support::LocalHttpServer::RefusingUrl("/form"), -1},
      {"self-signed certificate", self_signed.Url("/form"), -1},
      {"redirect not followed", server_.Url("/moved"), 302},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The redirect points at /form, so an unchanged count there shows that it was not followed and
    // the form was not posted a second time.
    const int formRequests = server_.RequestCount("/form");
    const Outcome out = Post(c.url, R"({"a":"1"})");
    EXPECT_EQ(out.code, c.code);
    EXPECT_FALSE(out.text.empty());
    EXPECT_EQ(server_.RequestCount("/form"), formRequests);
  }
  // The connection was given up before anything was sent, so the form did not reach a server with
  // an unproven identity.
  EXPECT_EQ(self_signed.RequestCount("/form"), 0);
}

// The timeout follows the engine's clock, so the test can jump ahead and need not wait for real
// seconds.
TEST_F(EngineHttpRequestTest, ARequestTimesOutAfterThirtySecondsOfTheEngineClock) {
  server_.RouteStalled("/slow", HttpResponse{.body = "late"});
  Outcome out;
  component_->request(server_.Url("/slow"), "", "", "", Into(out));
  // The clock may move only once the request has reached the server; otherwise the jump could come
  // before it was under way.
  ASSERT_TRUE(server_.WaitForRequests("/slow", 1));
  Step(29.0);
  EXPECT_EQ(out.calls, 0);
  // Brings the total to 30.5 s, just past the limit that 29 s had not reached.
  Step(1.5);
  AwaitAnswer(out);
  EXPECT_EQ(out.code, -1);
  EXPECT_NE(out.text.find("timeout"), std::string::npos) << out.text;
  server_.Release("/slow", /*drop=*/true);
}

TEST_F(EngineHttpRequestTest, ACertificateOfTheTrustedCaIsAcceptedOnlyForItsOwnHost) {
  const testing_support::TestCertificates certs(tempDir() / "tls");
  // Makes the test CA trusted for both rounds, which leaves the host name as the difference
  // between the two certificates.
  engine::SetWebSettings({.ca_file = certs.ca_file.string()});
  const fs::path content = tempDir() / "content";
  fs::create_directories(content / "api");
  std::ofstream(content / "api" / "sign.json") << R"({"code":0})";
  // A fresh server is started in each round because the certificate is fixed when it is created.
  for (const bool rightHost : {true, false}) {
    SCOPED_TRACE(rightHost ? "right host" : "wrong host");
    const auto& files = rightHost ? certs.server : certs.wrong_host;
    host::ContentServer server(
        {.folder = content, .tls_cert_file = files.cert_file, .tls_key_file = files.key_file});
    ASSERT_TRUE(server.Start());
    const Outcome out = Post(server.Url("/sign"), R"({"a":"1"})");
    if (rightHost) {
      EXPECT_EQ(out.code, 0) << out.text;
      EXPECT_EQ(out.text, R"({"code":0})");
    } else {
      EXPECT_EQ(out.code, -1);
      EXPECT_NE(out.text.find("SSL"), std::string::npos) << out.text;
      // The handshake failed before the request was sent, so the server has nothing to count.
      EXPECT_EQ(server.RequestCount("/sign"), 0);
    }
  }
}

// The app package's "web.ca_file" setting, read at start-up, is what the certificate check trusts; without
// it the system's roots are trusted, which never hold the test CA.
TEST_F(EngineHttpRequestTest, TheCaFileSettingIsTheTrustedRootOfEveryRequest) {
  const testing_support::TestCertificates certs(tempDir() / "tls");
  const fs::path content = tempDir() / "content";
  fs::create_directories(content / "api");
  std::ofstream(content / "api" / "sign.json") << R"({"code":0})";
  // One server with a valid certificate serves both rounds, so a changed result comes from the
  // setting.
  host::ContentServer server(
      {.folder = content, .tls_cert_file = certs.server.cert_file, .tls_key_file = certs.server.key_file});
  ASSERT_TRUE(server.Start());
  for (const bool withSetting : {true, false}) {
    SCOPED_TRACE(withSetting ? "with the setting" : "without it");
    const fs::path file = tempDir() / "settings.json";
    // Truncating matters in the second round, where the shorter text would otherwise leave the end
    // of the first behind.
    std::ofstream(file, std::ios::trunc)
        << nlohmann::json{{"web", {{"ca_file", withSetting ? certs.ca_file.string() : ""}}}}.dump();
    ASSERT_TRUE(engine::Settings::Load(file.string()));
    // Installing the bridge is the step that carries the loaded setting into the web settings. It
    // has to follow the load and be repeated in each round.
    NV::Third::Native::InstallBridge();
    EXPECT_EQ(engine::GetWebSettings().ca_file, withSetting ? certs.ca_file.string() : "");
    EXPECT_EQ(Post(server.Url("/sign"), R"({"a":"1"})").code, withSetting ? 0 : -1);
  }
  // Loaded settings are global too, and the fixture's teardown resets just the web settings.
  engine::Settings::Clear();
}

TEST_F(EngineHttpRequestTest, NeitherTheFormNorTheAnswerIsLogged) {
  server_.Route("/secret", HttpResponse{.body = "token-in-the-answer"});
  testing_support::LogCapture log;
  // One marker each is placed in the query, the form and the answer, so a leak shows where it came
  // from.
  const Outcome out = Post(server_.Url("/secret?sig=query-secret"), R"({"sign":"form-secret"})");
  // Proves that the exchange took place; without it, an empty log would say nothing.
  EXPECT_EQ(out.text, "token-in-the-answer");
  for (const char* secret : {"form-secret", "query-secret", "token-in-the-answer"})
    EXPECT_EQ(log.Count(secret), 0) << secret;
}

TEST_F(EngineHttpRequestTest, ParametersThatAreNotAnObjectAnswerAtOnceWithoutARequest) {
  // Cut-off text, an array, a plain string and an object with more text behind it: the last would
  // pass if the parser stopped at the first complete value.
  for (const char* bad : {"{\"a\":", "[1,2]", "\"text\"", "{} trailing"}) {
    SCOPED_TRACE(bad);
    testing_support::LogCapture log;
    Outcome out;
    component_->request(server_.Url("/form"), bad, "", "", Into(out));
    // No frame has been stepped, so the callback ran inside request. Callers must expect that for
    // bad parameters.
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(out.code, -1);
    // The text says which of the parameters could not be read.
    EXPECT_NE(out.text.find("signed"), std::string::npos);
    EXPECT_EQ(log.Count(engine::LogType::Error), 1);
  }
  EXPECT_EQ(server_.RequestCount("/form"), 0);
}

TEST_F(EngineHttpRequestTest, AnOwnerDestroyedBeforeTheAnswerGetsNoCallback) {
  server_.RouteStalled("/slow", HttpResponse{.body = "late"});
  Outcome out;
  GameObjectNetWorkExtension::request(owner(), server_.Url("/slow"), "", "", "", Into(out));
  ASSERT_TRUE(server_.WaitForRequests("/slow", 1));
  // The owner is destroyed while the server still holds the request; the next step lets the
  // destruction take effect.
  engine::Object::Destroy(owner());
  Step();
  server_.Release("/slow");
  // Goes past the 30 s timeout as well, so neither the late answer nor a timeout may call back.
  Step(31.0);
  StepFrames(5);
  EXPECT_EQ(out.calls, 0);
}

TEST_F(EngineHttpRequestTest, TheExtensionAddsOneComponentAndIgnoresAMissingObject) {
  engine::Ref<engine::GameObject> other = engine::GameObject::Create("Other");
  Outcome a, b;
  GameObjectNetWorkExtension::request(other.get(), server_.Url("/form"), "", "", "", Into(a));
  // Sent before the first is answered: both share one component, yet each answer finds its own
  // callback.
  GameObjectNetWorkExtension::request(other.get(), server_.Url("/form"), "", "", "", Into(b));
  AwaitAnswer(a);
  AwaitAnswer(b);
  EXPECT_EQ(other->GetComponents<ClientNetWorkHttpRequest>().size(), 1u);
  GameObjectNetWorkExtension::request(nullptr, server_.Url("/form"), "", "", "", Into(a));
  // The outcome was already at 1, so a callback for the missing object would have raised it to 2.
  EXPECT_EQ(a.calls, 1);
}

// The host path: Android, the host's block reply read by the call's rules.
class HostHttpRequestTest : public testing_support::AppNativeTest {
 protected:
  void SetUp() override {
    AppNativeTest::SetUp();
    component_ = owner()->AddComponent<ClientNetWorkHttpRequest>();
  }
  ClientNetWorkHttpRequest* component_ = nullptr;
};

TEST_F(HostHttpRequestTest, TheHostGetsTheParametersAsOneArray) {
  // This fixture leaves the platform alone, which puts the component on the host path.
  ASSERT_TRUE(component_->isNative);
  Record("fetch_api_with_url_sohm");
  Outcome out;
  component_->request("https://api.test/x", R"({"a":"1"})", "", R"({"H":"v"})", Into(out));
  ASSERT_EQ(seen().size(), 1u);
  // The host reads by position, so the option parameters left empty still go out as {}. The order
  // is address, signed parameters, option parameters, headers and a last empty string.
  EXPECT_EQ(seen()[0].paramStr, R"(["https://api.test/x",{"a":"1"},{},{"H":"v"},""])");
  EXPECT_FALSE(seen()[0].blockID.empty());
}

TEST_F(HostHttpRequestTest, TheHostsReplyIsReadByTheTable) {
  const std::string unreadable = ClientNetWorkHttpRequest::kUnreadableReply;
  struct Case {
    const char* reply;
    std::int32_t code;
    std::string text;
  };
  // Code 0 counts as success only with a non-empty text in data. Another code is passed on with
  // its message, so 7 and "busy" arrive unchanged. A code that is absent, -1 or not a number makes
  // the reply unreadable, whatever else it holds, and so does data that is not a string.
  const Case cases[] = {
      {R"({"code":0,"data":"{}","message":""})", 0, "{}"},
      {R"({"code":7,"data":"","message":"busy"})", 7, "busy"},
      {R"({"code":0,"data":"","message":"x"})", -1, ClientNetWorkHttpRequest::kEmptyData},
      {R"({"code":0,"message":"x"})", -1, ClientNetWorkHttpRequest::kEmptyData},
      {R"({"data":"d","message":"x"})", -1, unreadable},
      {R"({"code":-1,"data":"d","message":"x"})", -1, unreadable},
      {"not json", -1, unreadable},
      {"null", -1, unreadable},
      {"", -1, unreadable},
      {"[0]", -1, unreadable},
      {R"({"code":"0","data":"d"})", -1, unreadable},
      {R"({"code":0,"data":{"a":1}})", -1, unreadable},
      {R"({"code":0,"data":"d"} {)", -1, unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    // The answer travels in the block reply; the synchronous text is left empty and plays no part
    // in the result.
    Answer("fetch_api_with_url_sohm", "", std::string(c.reply));
    Outcome out;
    component_->request("https://api.test/x", "", "", "", Into(out));
    StepFrames(2);
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(out.code, c.code);
    EXPECT_EQ(out.text, c.text);
  }
}

TEST_F(HostHttpRequestTest, TheHostsReplyIsNotLogged) {
  Answer("fetch_api_with_url_sohm", "",
         std::string(R"({"code":3,"data":"secret-data","message":"secret-msg"})"));
  testing_support::LogCapture log;
  Outcome out;
  component_->request("https://api.test/x", R"({"sign":"secret-sign"})", "", "", Into(out));
  StepFrames(2);
  // Code 3 came from the reply, so the reply was read and its texts had a chance to reach the log.
  EXPECT_EQ(out.code, 3);
  // The host channel's own trace of replies that arrive off the main thread is not this component's.
  for (const auto& line : log.lines()) {
    if (line.text.rfind("非主线程异常", 0) == 0) continue;
    for (const char* secret : {"secret-data", "secret-msg", "secret-sign"})
      EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
  }
}

TEST_F(HostHttpRequestTest, AReplyAfterTheOwnerIsDestroyedIsDropped) {
  std::string block;
  // The responder keeps the block id and gives no answer, which lets the test send the reply at a
  // moment of its choosing.
  host().SetResponder("fetch_api_with_url_sohm", [&](host::SimulatedHost&, const host::HostCall& call) {
    block = call.blockID;
    return host::Reply{};
  });
  Outcome out;
  component_->request("https://api.test/x", "", "", "", Into(out));
  ASSERT_FALSE(block.empty());
  engine::Object::Destroy(owner());
  Step();
  // A good reply for a block whose owner is gone: it would give code 0 if it were still delivered.
  host().SendBlockReply(block, R"({"code":0,"data":"late","message":""})");
  StepFrames(3);
  EXPECT_EQ(out.calls, 0);
}

TEST_F(HostHttpRequestTest, TheSimulatedHostPostsTheFormToItsContentServer) {
  const fs::path content = tempDir() / "content";
  fs::create_directories(content / "api");
  std::ofstream(content / "api" / "sign.json") << R"({"ok":true})";
  host::ContentServer server({.folder = content});
  ASSERT_TRUE(server.Start());
  // Points the simulated host at this server, so a real post takes the place of a canned reply.
  host().SetServerBaseUrl(server.baseUrl());
  Outcome ok, missing, elsewhere;
  component_->request(server.Url("/sign"), R"({"a":"1&2"})", "", "", Into(ok));
  component_->request(server.Url("/nothing"), "", "", "", Into(missing));
  component_->request(testing_support::LocalHttpServer::RefusingUrl("/sign"), "", "", "", Into(elsewhere));
  // Three requests run at once and may finish in any order. The loop stops when all have answered,
  // or after 200 frames.
  for (int i = 0; i < 200 && (ok.calls == 0 || missing.calls == 0 || elsewhere.calls == 0); ++i) Step();
  EXPECT_EQ(ok.code, 0);
  EXPECT_EQ(ok.text, R"({"ok":true})");
  EXPECT_EQ(missing.code, 404);
  // Nothing listens at that address, so the test asks for a failure without fixing its code.
  EXPECT_NE(elsewhere.code, 0);
  // The third request had the same path but another server, so one arrival is right here.
  EXPECT_EQ(server.RequestCount("/sign"), 1);
}

}  // namespace
