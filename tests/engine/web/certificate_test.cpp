// Certificates are validated normally, and a request's certificate handler cannot accept what normal
// validation refused.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/engine/web/certificate_handler.h"
#include "platform/engine/web/web_request.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/local_http_server.h"
#include "tests/engine/web/web_test_util.h"

namespace {

using engine::WebRequest;
using engine::WebRequestResult;

// Says yes to whatever it is shown and counts the calls, so a count of zero proves it was not
// asked.
class AcceptEverything final : public engine::CertificateHandler {
 public:
  bool ValidateCertificate(std::span<const std::uint8_t>) override {
    ++calls;
    return true;
  }
  // Atomic, so a call from another thread would be counted without a data race.
  std::atomic<int> calls{0};
};

class CertificateTest : public testing_support::EngineTest {
 protected:
  testing_support::LocalHttpServer server_{{.self_signed_https = true}};
};

TEST_F(CertificateTest, ASelfSignedServerIsRefusedEvenByAHandlerThatAcceptsAll) {
  server_.Route("/hello", testing_support::HttpResponse{.body = "hello"});
  auto handler = std::make_shared<AcceptEverything>();
  // The first round shows the refusal without a handler; the second must end the same way, which
  // proves that the handler makes no difference.
  for (bool with_handler : {false, true}) {
    SCOPED_TRACE(with_handler ? "with a handler" : "without a handler");
    auto request = WebRequest::Get(server_.Url("/hello"));
    if (with_handler) request->set_certificateHandler(handler);
    request->SendWebRequest();
    ASSERT_TRUE(web_test::StepUntil([&] { return request->isDone(); }));
    EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
    EXPECT_NE(request->error().find("SSL"), std::string::npos) << request->error();
    EXPECT_EQ(request->downloadHandler()->text(), "");
  }
  EXPECT_EQ(handler->calls.load(), 0);  // it only ever sees certificates that passed
  // The connection ended before an HTTP request went out, so the route was not even asked for.
  EXPECT_EQ(server_.RequestCount("/hello"), 0);
}

}  // namespace
