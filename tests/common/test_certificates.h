#pragma once
// Certificates for HTTPS tests, made fresh with OpenSSL when constructed and written as PEM files into a
// folder of the test's own: a test CA to trust (`engine::WebSettings::ca_file`), a server certificate the
// CA issued for 127.0.0.1, one it issued for another host only, and one for 127.0.0.1 signed by itself.
//
//   testing_support::TestCertificates certs(tempDir() / "tls");
//   host::ContentServer server({.folder = dir, .tls_cert_file = certs.server.cert_file,
//                               .tls_key_file = certs.server.key_file});
//   engine::SetWebSettings({.ca_file = certs.ca_file.string()});
//
// Keys are P-256; every certificate is valid from an hour ago for a day. Throws std::runtime_error when
// OpenSSL fails or a file cannot be written.
#include <filesystem>

namespace testing_support {

struct CertificateFiles {
  std::filesystem::path cert_file{};
  std::filesystem::path key_file{};
};

class TestCertificates {
 public:
  explicit TestCertificates(const std::filesystem::path& folder);

  // The CA's certificate: the one root a test trusts.
  std::filesystem::path ca_file{};
  // Issued by the CA for IP 127.0.0.1 (the name curl checks for https://127.0.0.1 URLs).
  CertificateFiles server{};
  // Issued by the CA for DNS "elsewhere.test" only: refused by a request to 127.0.0.1.
  CertificateFiles wrong_host{};
  // For IP 127.0.0.1 but signed by its own key: no trusted root leads to it.
  CertificateFiles self_signed{};
};

}  // namespace testing_support
