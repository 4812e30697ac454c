#pragma once
// One transfer as the web worker and the main thread share it.
//
// The outcome is written once, by whichever side claims the transfer first: the worker when curl ends
// it, or the main thread when it aborts it (Abort, time-out). The claimant moves `phase` from Running to
// Finishing, writes the outcome, then sets the operation's done flag with release order; readers check
// that flag with acquire order before reading the outcome.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/async_operation.h"
#include "platform/engine/web/certificate_handler.h"
#include "platform/engine/web/download_handler.h"
#include "platform/engine/web/web_request.h"

namespace engine::detail {

struct Transfer {
  enum Phase : int { Running = 0, Finishing = 1, Done = 2 };

  // Fixed when sent.
  std::string url;
  std::string method;
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::uint8_t> body;
  bool has_body = false;
  int redirect_limit = 32;
  std::string ca_file;
  std::uint64_t max_body_bytes = 0;  // 0: no cap
  std::shared_ptr<DownloadHandler> download;
  std::shared_ptr<CertificateHandler> certificate;
  std::shared_ptr<AsyncOperation> operation;

  // Progress, any thread.
  std::atomic<long> response_code{0};
  std::atomic<std::uint64_t> downloaded{0};
  std::atomic<std::uint64_t> expected{0};
  std::atomic<std::uint64_t> uploaded{0};
  std::atomic<bool> cancel{false};
  std::atomic<int> phase{Running};

  // The outcome: written by the claimant only.
  WebRequestResult result = WebRequestResult::InProgress;
  std::string error;

  // Response headers of the last response, written by the worker as they arrive.
  mutable std::mutex header_mutex;
  std::string status_line;
  std::vector<std::pair<std::string, std::string>> response_headers;

  // The operation's flag is the one done flag: a request and its operation never disagree.
  bool done() const {
    return operation ? operation->isDone() : phase.load(std::memory_order_acquire) == Done;
  }
  // Claims the transfer for the calling side; false when the other side has it.
  bool Claim() {
    int expected_phase = Running;
    return phase.compare_exchange_strong(expected_phase, Finishing, std::memory_order_acq_rel);
  }
  // Publishes the outcome (the claimant only).
  void Publish(WebRequestResult r, std::string e) {
    result = r;
    error = std::move(e);
    phase.store(Done, std::memory_order_release);
    if (operation) operation->MarkDone();
  }

  // Handler calls on behalf of the worker (the handler's hooks are protected).
  static bool Begin(DownloadHandler& h, std::uint64_t expected_size, std::string& e) {
    return h.Begin(expected_size, e);
  }
  static bool Receive(DownloadHandler& h, std::span<const std::uint8_t> bytes, std::string& e) {
    return h.ReceiveData(bytes, e);
  }
  static bool Finish(DownloadHandler& h, bool accepted, std::string& e) {
    const bool ok = h.Finish(accepted, e);
    if (!ok) h.error_ = e;
    return ok;
  }
  static void Discard(DownloadHandler& h) { h.Discard(); }
  // Records why the handler failed while receiving; before Publish.
  static void SetError(DownloadHandler& h, std::string e) { h.error_ = std::move(e); }
};

}  // namespace engine::detail
