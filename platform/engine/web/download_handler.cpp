#include "platform/engine/web/download_handler.h"

#include <algorithm>

namespace engine {

// Written by the worker before the request's done flag, which readers wait for.
const std::string& DownloadHandler::error() const {
  return error_;
}

bool DownloadHandlerBuffer::Begin(std::uint64_t expected, std::string&) {
  // The announced size is only a hint: a hostile header must not make us reserve gigabytes.
  constexpr std::uint64_t kMaxReserve = 16u << 20;
  bytes_.reserve(static_cast<std::size_t>(std::min(expected, kMaxReserve)));
  return true;
}

bool DownloadHandlerBuffer::ReceiveData(std::span<const std::uint8_t> bytes, std::string&) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return true;
}

bool DownloadHandlerBuffer::Finish(bool, std::string&) {
  MarkDone();
  return true;
}

void DownloadHandlerBuffer::Discard() {
  bytes_.clear();
  bytes_.shrink_to_fit();
}

std::string DownloadHandlerBuffer::text() const {
  if (!isDone()) return {};
  return std::string(bytes_.begin(), bytes_.end());
}

std::span<const std::uint8_t> DownloadHandlerBuffer::data() const {
  if (!isDone()) return {};
  return bytes_;
}

}  // namespace engine
