#include "platform/engine/web/web_request.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/text_case.h"
#include "platform/engine/web/detail/curl_worker.h"
#include "platform/engine/web/detail/transfer.h"
#include "platform/engine/web/web_settings.h"

namespace engine {
namespace {

bool HasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

// Ends a transfer from the main thread and wakes the worker to drop it. False when it had ended already.
bool EndFromMainThread(detail::Transfer& t, std::string why) {
  // The claim comes before any write: when it fails, the transfer already has its outcome, which
  // must not be overwritten. The cancel flag is set before Wake so that the woken worker finds it.
  if (!t.Claim()) return false;
  t.cancel.store(true);
  t.Publish(WebRequestResult::ConnectionError, std::move(why));
  detail::CurlWorker::Instance().Wake();
  return true;
}

}  // namespace

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::make_shared<WebRequest>(std::move(url), kHttpVerbGET,
                                      std::make_shared<DownloadHandlerBuffer>());
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string_view body,
                                             std::string contentType) {
  auto upload = std::make_shared<UploadHandlerRaw>(body);
  upload->contentType = std::move(contentType);
  return std::make_shared<WebRequest>(std::move(url), kHttpVerbPOST,
                                      std::make_shared<DownloadHandlerBuffer>(), std::move(upload));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string_view body, const Headers& headers) {
  auto request =
      std::make_shared<WebRequest>(std::move(url), kHttpVerbPOST, std::make_shared<DownloadHandlerBuffer>(),
                                   std::make_shared<UploadHandlerRaw>(body));
  // Going through SetRequestHeader applies its checks: a refused entry is logged and skipped, and
  // names differing only in case collapse to the last value, so {"A","1"}, {"a","2"} sends "A"
  // with "2".
  for (const auto& [name, value] : headers) request->SetRequestHeader(name, value);
  return request;
}

WebRequest::WebRequest(std::string url, std::string method, std::shared_ptr<DownloadHandler> download,
                       std::shared_ptr<UploadHandlerRaw> upload)
    : url_(std::move(url)),
      method_(std::move(method)),
      download_(std::move(download)),
      upload_(std::move(upload)) {}

WebRequest::~WebRequest() {
  // A request nobody holds any more cannot be read: stop its transfer rather than let it run on.
  if (transfer_) EndFromMainThread(*transfer_, "Request aborted");
}

bool WebRequest::CheckModifiable(const char* what) const {
  // transfer_ is not reset once set, so the settings stay frozen after the transfer has ended or
  // been aborted.
  if (!transfer_) return true;
  Debug::LogError(std::string("WebRequest: ") + what + " can't change once the request is sent (" + url_ +
                  ")");
  return false;
}

void WebRequest::set_url(std::string url) {
  if (CheckModifiable("the URL")) url_ = std::move(url);
}

void WebRequest::set_method(std::string method) {
  if (CheckModifiable("the method")) method_ = std::move(method);
}

void WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
  if (!CheckModifiable("headers")) return;
  if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string_view::npos) {
    Debug::LogError("WebRequest: refused request header '" + std::string(name) + "'");
    return;
  }
  for (auto& [n, v] : headers_) {
    if (EqualsNoCase(n, name)) {
      v = std::string(value);
      return;
    }
  }
  headers_.emplace_back(std::string(name), std::string(value));
}

std::string WebRequest::GetRequestHeader(std::string_view name) const {
  for (const auto& [n, v] : headers_)
    if (EqualsNoCase(n, name)) return v;
  return {};
}

void WebRequest::set_downloadHandler(std::shared_ptr<DownloadHandler> handler) {
  if (CheckModifiable("the download handler")) download_ = std::move(handler);
}
void WebRequest::set_uploadHandler(std::shared_ptr<UploadHandlerRaw> handler) {
  if (CheckModifiable("the upload handler")) upload_ = std::move(handler);
}
void WebRequest::set_certificateHandler(std::shared_ptr<CertificateHandler> handler) {
  if (CheckModifiable("the certificate handler")) certificate_ = std::move(handler);
}

std::shared_ptr<WebRequestAsyncOperation> WebRequest::SendWebRequest() {
  if (operation_) {
    Debug::LogError("WebRequest: SendWebRequest can only be called once (" + url_ + ")");
    return operation_;
  }
  operation_ = std::make_shared<WebRequestAsyncOperation>();
  operation_->request_ = weak_from_this();
  auto t = std::make_shared<detail::Transfer>();
  t->url = url_;
  t->method = method_;
  t->headers = headers_;
  if (upload_) {
    t->has_body = true;
    t->body.assign(upload_->data().begin(), upload_->data().end());
    if (!upload_->contentType.empty() && GetRequestHeader("Content-Type").empty())
      t->headers.emplace_back("Content-Type", upload_->contentType);
  }
  t->redirect_limit = redirectLimit;
  const WebSettings web = GetWebSettings();
  t->ca_file = web.ca_file;
  t->max_body_bytes = maxDownloadBytes > 0 ? maxDownloadBytes : web.max_body_bytes;
  t->download = download_;
  t->certificate = certificate_;
  t->operation = operation_;
  transfer_ = t;

  // The main thread's side: a per-frame check that runs the listeners once the transfer is done and
  // ends it when its time is up. It holds the transfer weakly, so a dropped request costs nothing.
  Engine& engine = Engine::Get();
  const double started = engine.clock().Now();
  const double limit = timeout > 0 ? static_cast<double>(timeout) : 0.0;
  auto token = std::make_shared<Engine::HookToken>(0);
  std::weak_ptr<detail::Transfer> weak = t;
  *token = engine.AddHook(FramePhase::Update, [weak, token, started, limit] {
    auto transfer = weak.lock();
    if (!transfer) {
      Engine::Get().RemoveHook(*token);
      return;
    }
    if (!transfer->done() && limit > 0 && Engine::Get().clock().Now() - started >= limit)
      EndFromMainThread(*transfer, "Request timeout");
    if (transfer->done()) {
      // Posted listeners run in this frame's async-work step, which follows.
      if (transfer->operation) transfer->operation->Complete();
      Engine::Get().RemoveHook(*token);
    }
  });
  detail::CurlWorker::Instance().Start(std::move(t));
  return operation_;
}

void WebRequest::Abort() {
  if (!transfer_) return;
  // Completes the operation here without waiting for the next frame. When the transfer had already
  // ended, this is skipped and the hook does it.
  if (EndFromMainThread(*transfer_, "Request aborted") && operation_) operation_->Complete();
}

// Handlers are released only after the abort. transfer_ is kept, since the getters read the
// outcome from it.
void WebRequest::Dispose() {
  Abort();
  download_.reset();
  upload_.reset();
  certificate_.reset();
}

bool WebRequest::isDone() const {
  return transfer_ && transfer_->done();
}

// The outcome fields are read only after the done flag is seen, because until then the worker may
// still be writing them. A request not yet sent also reports InProgress.
WebRequestResult WebRequest::result() const {
  return isDone() ? transfer_->result : WebRequestResult::InProgress;
}

long WebRequest::responseCode() const {
  return transfer_ ? transfer_->response_code.load() : 0;
}

std::string WebRequest::error() const {
  return isDone() ? transfer_->error : std::string();
}

std::uint64_t WebRequest::downloadedBytes() const {
  return transfer_ ? transfer_->downloaded.load() : 0;
}

float WebRequest::downloadProgress() const {
  if (!transfer_) return 0.0f;
  if (isDone()) return 1.0f;
  const std::uint64_t expected = transfer_->expected.load();
  if (expected == 0) return 0.0f;
  // Capped because more bytes can arrive than were announced: 50 of 200 gives 0.25, while 300 of
  // 200 gives 1.0.
  return std::min(1.0f, static_cast<float>(static_cast<double>(transfer_->downloaded.load()) / expected));
}

float WebRequest::uploadProgress() const {
  if (!transfer_) return 0.0f;
  if (isDone()) return 1.0f;
  // With no body there is nothing to divide by, so progress stays 0 until the request is done and
  // then jumps to 1.
  if (transfer_->body.empty()) return 0.0f;
  return std::min(
      1.0f, static_cast<float>(static_cast<double>(transfer_->uploaded.load()) / transfer_->body.size()));
}

std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const {
  if (!isDone()) return std::nullopt;
  std::lock_guard lock(transfer_->header_mutex);
  for (const auto& [n, v] : transfer_->response_headers)
    if (EqualsNoCase(n, name)) return v;
  return std::nullopt;
}

WebRequest::Headers WebRequest::GetResponseHeaders() const {
  if (!isDone()) return {};
  std::lock_guard lock(transfer_->header_mutex);
  return transfer_->response_headers;
}

}  // namespace engine
