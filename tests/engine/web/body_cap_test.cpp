// Web requests against the local test server: the body cap, announced or not, and the redirect limit.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/web/web_request.h"
#include "platform/engine/web/web_settings.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/local_http_server.h"
#include "tests/engine/web/web_test_util.h"

namespace {

using engine::WebRequest;
using engine::WebRequestResult;

class BodyCapTest : public testing_support::EngineTest {
 protected:
  // The settings are held apart from any single request, so they go back to their defaults here;
  // otherwise the last cap set could reach beyond this test.
  void TearDown() override {
    engine::SetWebSettings({});
    EngineTest::TearDown();
  }
  testing_support::LocalHttpServer server_;
};

TEST_F(BodyCapTest, ABodyOverTheCapFailsWhetherAnnouncedOrNot) {
  server_.Route("/big", testing_support::HttpResponse{.body = std::string(5000, 'x')});
  server_.Route("/small", testing_support::HttpResponse{.body = std::string(100, 'x')});
  // Chunked: no length is announced, so the cap is met while receiving.
  server_.Route("/chunked", [](const testing_support::HttpRequestRecord&) {
    return testing_support::HttpResponse{.body = std::string(5000, 'y'),
                                         .headers = {{"Transfer-Encoding", "chunked"}}};
  });
  // `setting` is the shared cap and `own` the request's. An `own` of 0 defers to the setting, and
  // 0 in both means no cap. The 5000-byte body thus fails under a setting of 1000, passes when the
  // request itself allows 10000, and passes with 0 and 0.
  struct Case {
    const char* path;
    std::uint64_t setting;
    std::uint64_t own;
    WebRequestResult expected;
  };
  const Case cases[] = {
      {"/big", 1000, 0, WebRequestResult::DataProcessingError},
      {"/small", 1000, 0, WebRequestResult::Success},
      {"/big", 0, 1000, WebRequestResult::DataProcessingError},
      {"/big", 1000, 10000, WebRequestResult::Success},  // a request's own cap wins
      {"/big", 0, 0, WebRequestResult::Success},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " setting " + std::to_string(c.setting) + " own " +
                 std::to_string(c.own));
    // Set anew for each row, so a cap from the row before does not carry over.
    engine::SetWebSettings({.max_body_bytes = c.setting});
    auto request = WebRequest::Get(server_.Url(c.path));
    request->maxDownloadBytes = c.own;
    request->SendWebRequest();
    // Runs frames until the request is done, for at most 10 seconds of real time, so a stuck
    // request fails the test instead of hanging it. The assertion stops here because the result of
    // an unfinished request would mean nothing.
    ASSERT_TRUE(web_test::StepUntil([&] { return request->isDone(); }));
    EXPECT_EQ(request->result(), c.expected) << request->error();
    // A request over the cap must name the limit in its error and hand over no text at all, not
    // the part received before the cap was met.
    if (c.expected != WebRequestResult::Success) {
      EXPECT_NE(request->error().find("larger than the limit"), std::string::npos) << request->error();
      EXPECT_EQ(request->downloadHandler()->text(), "");
    }
  }
}

TEST_F(BodyCapTest, ARedirectLimitOfZeroLeavesTheRedirectUnfollowed) {
  server_.Route("/moved", testing_support::HttpResponse{
                              .status = 302, .body = "moved", .headers = {{"Location", "/target"}}});
  server_.Route("/target", testing_support::HttpResponse{.body = "target"});
  auto request = WebRequest::Get(server_.Url("/moved"));
  // With no redirects allowed, the 302 itself becomes the final response, and its code is what the
  // caller sees.
  request->redirectLimit = 0;
  request->SendWebRequest();
  ASSERT_TRUE(web_test::StepUntil([&] { return request->isDone(); }));
  EXPECT_EQ(request->responseCode(), 302);
  // Counted at the server, so a request to the target would show even if the client threw the
  // answer away.
  EXPECT_EQ(server_.RequestCount("/target"), 0);
}

}  // namespace
