#pragma once
// One form-style HTTP request for whoever owns a scene object, answered to a callback as (code, text):
// 0 and the payload on success, a non-zero code and an error text on failure (-1 when no response
// arrived: refused connection, refused certificate, time-out).
//
// On Android and iPhone (`isNative`) the host performs it: "fetch_api_with_url_sohm" with the array
// [url, signed, option, header, method] and a one-shot reply block owned by this object. Elsewhere the
// component POSTs itself through the engine's web request: the members of the signed then the optional
// parameters as a percent-encoded form, 30 s time-out on the engine's real-time clock, normal
// certificate validation, no redirect followed (a 3xx answer is a failure with its status).
//
// Neither the form nor the host's reply is logged: both carry signed parameters. Destroying the object
// drops every request in flight and its callback never runs. Main thread only.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/mono_behaviour.h"
#include "platform/engine/web/certificate_handler.h"

namespace NV::Third::Native {

// The certificate handler of the lobby's web requests. The engine runs normal validation (chain to a
// trusted root, issued for the request's host) before a handler is asked and refuses what fails it, so
// this handler accepts exactly what that validation accepted: it never widens it.
class AcceptAllCertificatesSignedWithASpecificKeyPublicKey final : public engine::CertificateHandler {
 public:
  bool ValidateCertificate(std::span<const std::uint8_t> certificateData) override;
};

class ClientNetWorkHttpRequest : public engine::MonoBehaviour {
 public:
  using ClientNetWorkHttpRequestDelegate =
      std::function<void(std::int32_t errorcode, const std::string& message)>;

  ClientNetWorkHttpRequest();
  std::string_view TypeName() const override { return "ClientNetWorkHttpRequest"; }

  // The failure texts of the host path.
  static constexpr const char* kUnreadableReply = "无法解析服务器参数";
  static constexpr const char* kEmptyData = "服务器Json打开失败";
  // The time-out of the engine path, seconds of real time.
  static constexpr int kTimeoutSeconds = 30;

  // Default headers of the engine path, in the order they were added; names are unique
  // (case-insensitively). Starts as Content-Type: application/x-www-form-urlencoded.
  std::vector<std::pair<std::string, std::string>> requestHeader;
  // Selects the host path; true on Android and iPhone when the component is made.
  bool isNative = false;

  // Starts one request; several may run at once. Each parameter text is a JSON object (empty: {}); a
  // text that is not one answers (-1, its error) at once without a request. `method` goes to the host
  // unchanged (empty when null); the engine path always POSTs. The engine path's headers are the members
  // of `headerParams` alone when it has any, else `requestHeader`. A null callback is never called.
  void request(const std::string& url, const std::string& signedParams, const std::string& optionParams,
               const std::string& headerParams, ClientNetWorkHttpRequestDelegate callback,
               const std::string& method = "");
  // Adds a default header; false, with a log line, when the name is already there or is not a usable
  // header name.
  bool add_request_header(const std::string& key, const std::string& value);
  // Drops every default header, "Content-Type" included.
  void clean_request_header();
};

// The entry point on a scene object.
class GameObjectNetWorkExtension {
 public:
  GameObjectNetWorkExtension() = delete;

  // Nothing for a null or destroyed `obj`; else the object's `ClientNetWorkHttpRequest` (added when it has
  // none) runs `request` with the same arguments.
  static void request(engine::GameObject* obj, const std::string& url, const std::string& signedParams,
                      const std::string& optionParams, const std::string& headerParams,
                      ClientNetWorkHttpRequest::ClientNetWorkHttpRequestDelegate callback,
                      const std::string& method = "");
};

}  // namespace NV::Third::Native
