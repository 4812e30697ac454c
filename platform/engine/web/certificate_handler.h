#pragma once
// A request's say on the server's certificate.
//
// Normal validation always runs first and cannot be switched off: the chain must lead to a trusted root
// and the certificate must be issued for the request's host. A handler only sees certificates that
// passed it, and can refuse them too; a refused certificate fails the request like a network error.
#include <cstdint>
#include <span>

namespace engine {

class CertificateHandler {
 public:
  virtual ~CertificateHandler() = default;
  // `certificateData` is the server's certificate (DER). Called on the transfer's worker thread, once per
  // connection, before any response byte is handed on. The default accepts what normal validation
  // accepted.
  virtual bool ValidateCertificate(std::span<const std::uint8_t> /*certificateData*/) { return true; }
};

}  // namespace engine
