// The content server over HTTPS with certificates of a test CA, reached by the engine's web requests:
// the CA-file setting, the chain and host-name checks, and a server without its key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/engine/web/web_request.h"
#include "platform/engine/web/web_settings.h"
#include "platform/host/content_server.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/test_certificates.h"
#include "tests/engine/web/web_test_util.h"

namespace {

namespace fs = std::filesystem;
using engine::WebRequest;
using engine::WebRequestResult;
using testing_support::CertificateFiles;

// Every test starts with the engine's web requests trusting the test CA and a content folder
// holding hello.txt. It then picks a certificate pair for Serve, and Fetch shows the client's side
// of the connection while the server's request count shows the other.
class TlsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    certs_ = std::make_unique<testing_support::TestCertificates>(tempDir() / "tls");
    content_ = tempDir() / "content";
    fs::create_directories(content_);
    std::ofstream(content_ / "hello.txt") << "hello";
    engine::SetWebSettings({.ca_file = certs_->ca_file.string()});
  }
  void TearDown() override {
    // The web settings are not a member of the fixture, so they do not go away with it; defaults
    // are put back by hand.
    engine::SetWebSettings({});
    EngineTest::TearDown();
  }

  // EXPECT rather than ASSERT, because ASSERT can only return from a void function. The caller
  // owns the server and must keep it alive while fetching.
  std::unique_ptr<host::ContentServer> Serve(const CertificateFiles& files) {
    auto server = std::make_unique<host::ContentServer>(host::ContentServerOptions{
        .folder = content_, .tls_cert_file = files.cert_file, .tls_key_file = files.key_file});
    EXPECT_TRUE(server->Start());
    return server;
  }

  // Sending does not wait for the answer, so the request is stepped until it is done. It is
  // returned even if that wait fails.
  std::shared_ptr<WebRequest> Fetch(const std::string& url) {
    auto request = WebRequest::Get(url);
    request->SendWebRequest();
    EXPECT_TRUE(web_test::StepUntil([&] { return request->isDone(); }));
    return request;
  }

  std::unique_ptr<testing_support::TestCertificates> certs_;
  fs::path content_;
};

TEST_F(TlsTest, OnlyACertificateOfATrustedRootForTheRequestedHostIsAccepted) {
  struct Case {
    const char* name;
    // A pointer to member, since the certificates are made anew for each test; it is applied to
    // certs_ inside the loop.
    CertificateFiles testing_support::TestCertificates::*files;
    bool accepted;
  };
  const Case cases[] = {
      {"issued by the CA for 127.0.0.1", &testing_support::TestCertificates::server, true},
      {"issued by the CA for another host", &testing_support::TestCertificates::wrong_host, false},
      {"self-signed for 127.0.0.1", &testing_support::TestCertificates::self_signed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto server = Serve((*certs_).*c.files);
    // rfind from position 0 can match only at the start, so 0 means the URL has this prefix.
    ASSERT_EQ(server->baseUrl().rfind("https://127.0.0.1:", 0), 0u) << server->baseUrl();
    auto request = Fetch(server->Url("/hello.txt"));
    if (c.accepted) {
      EXPECT_EQ(request->result(), WebRequestResult::Success) << request->error();
      EXPECT_EQ(request->downloadHandler()->text(), "hello");
    } else {
      EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
      EXPECT_NE(request->error().find("SSL"), std::string::npos) << request->error();
      EXPECT_EQ(request->downloadHandler()->text(), "");
      // The refusal comes during the handshake, before any HTTP request is sent.
      EXPECT_EQ(server->RequestCount("/hello.txt"), 0);
    }
  }
}

TEST_F(TlsTest, WithoutTheTestCaTheSystemRootsRefuseTheServer) {
  // Drops the CA file that SetUp set; the certificate served is the one accepted above.
  engine::SetWebSettings({});
  auto server = Serve(certs_->server);
  auto request = Fetch(server->Url("/hello.txt"));
  EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(server->RequestCount("/hello.txt"), 0);
}

TEST_F(TlsTest, AContentServerWithoutItsKeyDoesNotStart) {
  // The certificate is a good one, so only the absent key can stop the start.
  host::ContentServer server({.folder = content_,
                              .tls_cert_file = certs_->server.cert_file,
                              .tls_key_file = tempDir() / "missing.key"});
  EXPECT_FALSE(server.Start());
  EXPECT_FALSE(server.running());
}

}  // namespace
