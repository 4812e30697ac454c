#include "platform/engine/web/download_handler_texture.h"

#include <algorithm>

namespace engine {
namespace {

// The announced size is only a hint: a hostile header must not make us reserve gigabytes.
constexpr std::uint64_t kMaxReserve = 16u << 20;

}  // namespace

bool DownloadHandlerTexture::Begin(std::uint64_t expected, std::string&) {
  bytes_.reserve(static_cast<std::size_t>(std::min(expected, kMaxReserve)));
  return true;
}

bool DownloadHandlerTexture::ReceiveData(std::span<const std::uint8_t> bytes, std::string&) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return true;
}

bool DownloadHandlerTexture::Finish(bool accepted, std::string& error) {
  if (!accepted) return true;  // the request fails on its status; there is no image to make
  if (!detail::DecodeImage(bytes_, image_, error)) return false;
  MarkDone();
  return true;
}

void DownloadHandlerTexture::Discard() {
  bytes_.clear();
}

std::span<const std::uint8_t> DownloadHandlerTexture::data() const {
  if (!isDone()) return {};
  return bytes_;
}

std::shared_ptr<Texture2D> DownloadHandlerTexture::texture() {
  if (!isDone()) return nullptr;
  if (!texture_) {
    texture_ = detail::MakeTexture(std::move(image_), readable_);
  }
  return texture_;
}

}  // namespace engine
