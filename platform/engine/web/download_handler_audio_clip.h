#pragma once
// Keeps the body and decodes it as a sound on the worker thread; the clip is made on the main thread
// when first asked for, named after the last segment of the URL. A body that is not a sound of the
// given type fails the request with DataProcessingError.
#include <memory>
#include <string>

#include "platform/engine/media/audio_clip.h"
#include "platform/engine/media/detail/clip_data.h"
#include "platform/engine/web/download_handler.h"

namespace engine {

class DownloadHandlerAudioClip final : public DownloadHandler {
 public:
  // `type` Unknown takes the format from the bytes.
  DownloadHandlerAudioClip(std::string url, AudioType type);

  // The clip (the same object on every call); null before isDone. Main thread.
  std::shared_ptr<AudioClip> audioClip();
  std::span<const std::uint8_t> data() const override;

 protected:
  bool Begin(std::uint64_t expected, std::string& error) override;
  bool ReceiveData(std::span<const std::uint8_t> bytes, std::string& error) override;
  bool Finish(bool accepted, std::string& error) override;
  void Discard() override;

 private:
  std::string name_;
  AudioType type_;
  std::vector<std::uint8_t> bytes_;
  std::shared_ptr<detail::ClipData> clip_data_;
  std::shared_ptr<AudioClip> clip_;
};

}  // namespace engine
