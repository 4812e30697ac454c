/*
 * Collects a response body in memory and parses it as a sound once the body is complete. Chunks
 * are appended to one buffer, Finish parses that buffer into clip data and only then marks the
 * handler done, and both accessors give nothing until that mark is set.
 */
#include "platform/engine/web/download_handler_audio_clip.h"

#include <algorithm>

namespace engine {
namespace {

// The announced size is only a hint: a hostile header must not make us reserve gigabytes.
constexpr std::uint64_t kMaxReserve = 16u << 20;

// Cuts the query or fragment first, so that a slash inside it isn't taken for a path separator:
// "a/b.ogg?x=1/2" gives "b.ogg". A URL ending in a slash gives an empty name.
std::string LastSegment(const std::string& url) {
  std::string path = url.substr(0, url.find_first_of("?#"));
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

DownloadHandlerAudioClip::DownloadHandlerAudioClip(std::string url, AudioType type)
    : name_(LastSegment(url)), type_(type) {}

bool DownloadHandlerAudioClip::Begin(std::uint64_t expected, std::string&) {
  bytes_.reserve(static_cast<std::size_t>(std::min(expected, kMaxReserve)));
  return true;
}

bool DownloadHandlerAudioClip::ReceiveData(std::span<const std::uint8_t> bytes, std::string&) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return true;
}

bool DownloadHandlerAudioClip::Finish(bool accepted, std::string& error) {
  // Returns true without MarkDone: the refusal isn't reported as a parse error, and the accessors
  // stay empty.
  if (!accepted) return true;
  auto data = std::make_shared<detail::ClipData>();
  if (!detail::ParseSound(bytes_, type_, *data, error)) return false;
  clip_data_ = std::move(data);
  MarkDone();
  return true;
}

void DownloadHandlerAudioClip::Discard() {
  bytes_.clear();
}

std::span<const std::uint8_t> DownloadHandlerAudioClip::data() const {
  if (!isDone()) return {};
  return bytes_;
}

std::shared_ptr<AudioClip> DownloadHandlerAudioClip::audioClip() {
  if (!isDone()) return nullptr;
  if (!clip_) clip_ = std::make_shared<AudioClip>(name_, clip_data_);
  return clip_;
}

}  // namespace engine
