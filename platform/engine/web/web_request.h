#pragma once
// The engine's web request: one HTTP(S) or file:// transfer, run off the main thread.
//
//   auto request = engine::WebRequest::Get("https://example.test/list.json");
//   request->timeout = 30;
//   co_await request->SendWebRequest();
//   if (request->result() == engine::WebRequestResult::Success) Use(request->downloadHandler()->text());
//
// Threads. A request is made, configured, sent and read on the main thread. The transfer runs on the
// engine's web worker; when it ends, the worker fills in the outcome and then sets the done flag, so
// code on the main thread may spin on `isDone()` without a frame passing. Completion listeners of the
// operation run on the main thread, in the async-work step of the first frame after the end.
//
// Outcome. `result` is InProgress until done; then Success, ConnectionError (no response: refused, host
// unknown, certificate refused, aborted, timed out), ProtocolError (a response with status 400 or above;
// `responseCode` holds it) or DataProcessingError (the download handler could not take the body).
// `error` is empty on success and says what went wrong otherwise.
//
// Certificates are validated normally (see certificate_handler.h), against the roots of `WebSettings`
// (web_settings.h), which also caps body sizes. Redirects are followed up to
// `redirectLimit`, only to http and https. `timeout` is measured on the engine's real-time clock from
// SendWebRequest and checked by the main thread at each frame, which then aborts the transfer.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/async_operation.h"
#include "platform/engine/web/certificate_handler.h"
#include "platform/engine/web/download_handler.h"
#include "platform/engine/web/upload_handler.h"

namespace engine {

namespace detail {
struct Transfer;
}

enum class WebRequestResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

class WebRequest;

// The operation SendWebRequest returns; done together with its request.
class WebRequestAsyncOperation final : public AsyncOperation {
 public:
  // The request, while it lives.
  std::shared_ptr<WebRequest> webRequest() const { return request_.lock(); }

 private:
  friend class WebRequest;
  std::weak_ptr<WebRequest> request_;
};

class WebRequest final : public std::enable_shared_from_this<WebRequest> {
 public:
  using Headers = std::vector<std::pair<std::string, std::string>>;

  static constexpr const char* kHttpVerbGET = "GET";
  static constexpr const char* kHttpVerbPOST = "POST";
  static constexpr const char* kHttpVerbPUT = "PUT";
  static constexpr const char* kHttpVerbHEAD = "HEAD";
  static constexpr const char* kHttpVerbDELETE = "DELETE";

  // A GET whose body is kept in memory (DownloadHandlerBuffer).
  static std::shared_ptr<WebRequest> Get(std::string url);
  // A POST of `body` as it stands (no encoding) with "Content-Type" `contentType`, body kept in memory.
  static std::shared_ptr<WebRequest> Post(std::string url, std::string_view body,
                                          std::string contentType = "application/x-www-form-urlencoded");
  // A POST of `body` with exactly `headers` (no Content-Type is added), body kept in memory.
  static std::shared_ptr<WebRequest> Post(std::string url, std::string_view body, const Headers& headers);

  // A request with no handlers unless given. Use the factories or std::make_shared.
  WebRequest(std::string url, std::string method, std::shared_ptr<DownloadHandler> download = nullptr,
             std::shared_ptr<UploadHandlerRaw> upload = nullptr);
  // Aborts a transfer still running.
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // Configuration: changes after SendWebRequest are refused with an error line.
  const std::string& url() const { return url_; }
  void set_url(std::string url);
  const std::string& method() const { return method_; }
  void set_method(std::string method);
  // Sets (or replaces) a request header. Names and values with line breaks are refused.
  void SetRequestHeader(std::string_view name, std::string_view value);
  // The header's value, empty when not set.
  std::string GetRequestHeader(std::string_view name) const;
  const std::shared_ptr<DownloadHandler>& downloadHandler() const { return download_; }
  void set_downloadHandler(std::shared_ptr<DownloadHandler> handler);
  const std::shared_ptr<UploadHandlerRaw>& uploadHandler() const { return upload_; }
  void set_uploadHandler(std::shared_ptr<UploadHandlerRaw> handler);
  const std::shared_ptr<CertificateHandler>& certificateHandler() const { return certificate_; }
  void set_certificateHandler(std::shared_ptr<CertificateHandler> handler);
  // Seconds; 0 waits for ever. Read when the request is sent.
  int timeout = 0;
  // Redirects followed; 0 follows none (a 3xx answer then ends the request with its own status).
  int redirectLimit = 32;
  // Cap on the response body in bytes; 0 takes `WebSettings::max_body_bytes`. Read when sent.
  std::uint64_t maxDownloadBytes = 0;

  // Starts the transfer. Once only: a second call logs an error and returns the same operation.
  std::shared_ptr<WebRequestAsyncOperation> SendWebRequest();
  // Ends a running transfer as a ConnectionError "Request aborted" at once (the done flag is set before
  // this returns). Nothing for a request not sent or already done.
  void Abort();
  // Aborts, and lets go of the handlers. The outcome stays readable.
  void Dispose();

  bool isDone() const;
  WebRequestResult result() const;
  // The HTTP status of the last response (0 before one arrived, and for file://).
  long responseCode() const;
  std::string error() const;
  // Body bytes received so far (before any decoding by the handler).
  std::uint64_t downloadedBytes() const;
  // 0..1 of the announced body size; 0 while the size is unknown, 1 once done.
  float downloadProgress() const;
  float uploadProgress() const;
  // A response header of the last response (case-insensitive name), nullopt when absent or not done.
  std::optional<std::string> GetResponseHeader(std::string_view name) const;
  Headers GetResponseHeaders() const;

 private:
  bool CheckModifiable(const char* what) const;

  std::string url_;
  std::string method_;
  Headers headers_;
  std::shared_ptr<DownloadHandler> download_;
  std::shared_ptr<UploadHandlerRaw> upload_;
  std::shared_ptr<CertificateHandler> certificate_;
  std::shared_ptr<detail::Transfer> transfer_;
  std::shared_ptr<WebRequestAsyncOperation> operation_;
};

}  // namespace engine
