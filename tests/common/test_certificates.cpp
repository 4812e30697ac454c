/*
 * Makes a small certificate authority and three server certificates with OpenSSL and writes them
 * as PEM files. The constructor issues the CA first, because its certificate and key sign the next
 * two; the last one signs itself. OpenSSL objects sit in owning pointers, so a failed Check, which
 * throws, still frees them.
 */
#include "tests/common/test_certificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace testing_support {
namespace {

namespace fs = std::filesystem;

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("TestCertificates: ") + what);
}

KeyPtr NewKey() {
  KeyPtr key(EVP_EC_gen("prime256v1"), &EVP_PKEY_free);
  Check(key != nullptr, "can't make a key");
  return key;
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  // X509V3_CTX tells OpenSSL which certificates the value refers to: "hash" reads the subject's
  // key, "keyid" the issuer's identifier.
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  Check(ext != nullptr, "can't make an extension");
  // X509_add_ext stores a copy, so the extension made here is still ours to free; -1 appends it.
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// A certificate for `subject_cn` with `san` (an X509v3 subjectAltName value), signed by `issuer_key` as
// `issuer` (itself when null).
CertPtr Issue(EVP_PKEY* key, const char* subject_cn, const char* san, bool is_ca, X509* issuer,
              EVP_PKEY* issuer_key, long serial) {
  CertPtr cert(X509_new(), &X509_free);
  Check(cert != nullptr, "can't make a certificate");
  // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  // Set before the extensions, since the subject key identifier is a hash of this key.
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(subject_cn), -1,
                             -1, 0);
  // A self-signed certificate is its own issuer, so its subject name has to be complete before it
  // is copied as the issuer name.
  X509* signer = issuer ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  if (is_ca) {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  } else {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
    AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    AddExtension(cert.get(), signer, NID_subject_alt_name, san);
    // "keyid:always" fails when the issuer has no subject key identifier. The CA has one; a
    // self-signed server certificate gets none here, so the extension is left out.
    if (issuer) AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
  }
  // Signing comes last because the signature covers all the fields and extensions set above.
  Check(X509_sign(cert.get(), issuer_key ? issuer_key : key, EVP_sha256()) != 0, "can't sign");
  return cert;
}

void WritePem(const fs::path& path, X509* cert, EVP_PKEY* key) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  Check(f != nullptr, "can't write a PEM file");
  // Writes the certificate when there is one, otherwise the key, unencrypted.
  const bool ok = cert ? PEM_write_X509(f, cert) == 1
                       : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  // fclose stands first so that the file is closed even after a failed write; buffered data may
  // also fail only here.
  Check(std::fclose(f) == 0 && ok, "can't write a PEM file");
}

CertificateFiles WritePair(const fs::path& folder, const std::string& stem, X509* cert, EVP_PKEY* key) {
  CertificateFiles files{.cert_file = folder / (stem + ".pem"), .key_file = folder / (stem + ".key")};
  WritePem(files.cert_file, cert, nullptr);
  WritePem(files.key_file, nullptr, key);
  return files;
}

}  // namespace

TestCertificates::TestCertificates(const fs::path& folder) {
  fs::create_directories(folder);
  KeyPtr ca_key = NewKey();
  CertPtr ca = Issue(ca_key.get(), "Lobby Test CA", nullptr, /*is_ca=*/true, nullptr, nullptr, 1);
  ca_file = folder / "ca.pem";
  WritePem(ca_file, ca.get(), nullptr);

  KeyPtr server_key = NewKey();
  CertPtr server_cert =
      Issue(server_key.get(), "127.0.0.1", "IP:127.0.0.1", false, ca.get(), ca_key.get(), 2);
  server = WritePair(folder, "server", server_cert.get(), server_key.get());

  KeyPtr other_key = NewKey();
  // The same CA signs this one, so the chain is valid and only the host name is wrong for
  // 127.0.0.1.
  CertPtr other_cert =
      Issue(other_key.get(), "elsewhere.test", "DNS:elsewhere.test", false, ca.get(), ca_key.get(), 3);
  wrong_host = WritePair(folder, "wrong_host", other_cert.get(), other_key.get());

  KeyPtr self_key = NewKey();
  CertPtr self_cert = Issue(self_key.get(), "127.0.0.1", "IP:127.0.0.1", false, nullptr, nullptr, 4);
  self_signed = WritePair(folder, "self_signed", self_cert.get(), self_key.get());
}

}  // namespace testing_support
