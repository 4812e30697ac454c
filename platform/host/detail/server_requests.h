#pragma once
// Server requests through the host: "get_api" and "post_api" [api, params, verify, cachePolicy] become
// an HTTP GET (params as the query) or POST (params as a JSON body) to the content server's base URL +
// api, and the server's answer becomes the reply envelope the lobby reads:
//   {"code":0,"data":<the server's JSON object>}
//   {"code":<host error>,"message":<text>,"domain":"SimulatedHostServerErrorDomain"}
// With cachePolicy 1 a failed request is answered with the last successful envelope of the same request,
// when there is one. `verify` asks for nothing more of this host. Internal to the host.
//
// "fetch_api_with_url_sohm" [url, signed, option, header, method] is a form request to an absolute URL:
// the members of signed then option as a percent-encoded form (a POST body, or the query of a "GET"), the
// header object's members as the only extra headers, no redirect followed. It answers
//   {"code":0,"data":<the body as text>,"message":""}
//   {"code":<HTTP status or host error>,"data":"","message":<text>}
// This host reaches only its own content server: another URL is refused as a bad request.
//
// Threads: every member may be called from any thread; `Forward` and `Fetch` block for the transfer.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace host::detail {

class ServerRequests {
 public:
  explicit ServerRequests(double timeout_seconds);
  ~ServerRequests();
  ServerRequests(const ServerRequests&) = delete;
  ServerRequests& operator=(const ServerRequests&) = delete;

  static bool Handles(std::string_view message);
  static bool HandlesFetch(std::string_view message);

  // "http://127.0.0.1:<port>" (a trailing "/" is dropped); "" for none.
  void SetBaseUrl(std::string url);
  std::string baseUrl() const;

  // Performs the request of `message` with the call's parameter text and answers the envelope text.
  std::string Forward(const std::string& message, const std::string& paramStr);
  // Performs a "fetch_api_with_url_sohm" call and answers its reply object's text.
  std::string Fetch(const std::string& paramStr);
  // Ends transfers in flight, which answer as unreachable; later requests fail at once.
  void Stop() { stopping_.store(true); }

 private:
  std::string Perform(bool post, const std::string& url, const std::string& body);

  const double timeout_seconds_;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::string base_url_;
  std::map<std::string, std::string, std::less<>> cache_;
};

}  // namespace host::detail
