#pragma once
// Where a web request's response body goes.
//
// The transfer's worker thread feeds a handler (Begin, then ReceiveData per block, then Finish or
// Discard); the main thread reads it once the request is done. A handler serves one request.
// Accessors answer empty until the handler has finished, so a reader never sees a body half written.
#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

namespace detail {
struct Transfer;
}  // namespace detail

class DownloadHandler {
 public:
  virtual ~DownloadHandler() = default;
  DownloadHandler(const DownloadHandler&) = delete;
  DownloadHandler& operator=(const DownloadHandler&) = delete;

  // The whole body arrived and was processed (decoded, moved into place). False while the transfer runs
  // and after a failed one.
  bool isDone() const { return done_.load(std::memory_order_acquire); }
  // Why processing failed (the request then ends with DataProcessingError); empty otherwise.
  const std::string& error() const;
  // The body as text and as bytes, for handlers that keep it; empty before isDone.
  virtual std::string text() const { return {}; }
  virtual std::span<const std::uint8_t> data() const { return {}; }

 protected:
  DownloadHandler() = default;

  // Worker side, in this order for one transfer. `expected` is the announced body size (0: unknown).
  // Returning false stops the transfer with DataProcessingError and `error` as its text.
  virtual bool Begin(std::uint64_t expected, std::string& error) = 0;
  virtual bool ReceiveData(std::span<const std::uint8_t> bytes, std::string& error) = 0;
  // The transfer ended with a response. `accepted` is false for an HTTP error status: the request fails
  // with ProtocolError whatever this returns, and the handler decides what to keep of the error body.
  virtual bool Finish(bool accepted, std::string& error) = 0;
  // The transfer failed or was aborted: drop what was received. May come without Begin.
  virtual void Discard() {}

  // For Finish: marks the handler done (its accessors then answer).
  void MarkDone() { done_.store(true, std::memory_order_release); }

 private:
  friend struct detail::Transfer;
  std::atomic<bool> done_{false};
  std::string error_;
};

// Keeps the body in memory. An HTTP error's body is kept too (servers explain errors in it).
class DownloadHandlerBuffer final : public DownloadHandler {
 public:
  DownloadHandlerBuffer() = default;
  std::string text() const override;
  std::span<const std::uint8_t> data() const override;

 protected:
  bool Begin(std::uint64_t expected, std::string& error) override;
  bool ReceiveData(std::span<const std::uint8_t> bytes, std::string& error) override;
  bool Finish(bool accepted, std::string& error) override;
  void Discard() override;

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace engine
