#pragma once
// Process-wide settings of the engine's web requests, read by each request when it is sent.
//
//   engine::SetWebSettings({.ca_file = certs / "ca.pem", .max_body_bytes = 32u << 20});
//
// `ca_file` replaces the system's trusted roots with the PEM bundle at that path (a test CA, or a
// deployment's own bundle); normal validation of chain and host name stays on either way. A body over
// `max_body_bytes` fails its request with DataProcessingError as soon as the cap is passed (announced or
// received), so a hostile server cannot fill memory or disk. Thread-safe; a change reaches only requests
// sent after it.
#include <cstdint>
#include <string>

namespace engine {

struct WebSettings {
  // PEM file of trusted roots; empty: the system's roots.
  std::string ca_file{};
  // Default cap on a response body, in bytes; 0: no cap. A request's own `maxDownloadBytes` wins.
  std::uint64_t max_body_bytes = 0;
};

void SetWebSettings(WebSettings settings);
WebSettings GetWebSettings();

}  // namespace engine
