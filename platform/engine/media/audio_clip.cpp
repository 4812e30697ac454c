/*
 * Creates, decodes, reads and writes sound clips whose state lives in one ClipData block. The
 * block's type decides the path: Unknown means float samples held in memory, which can be read and
 * written, while Wav and Mpeg are read through the format's own frame reader and refuse writes.
 * Offsets count frames, so they are multiplied by the channel count to index the interleaved
 * samples.
 */
#include "platform/engine/media/audio_clip.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/log.h"
#include "platform/engine/media/detail/clip_data.h"

namespace engine {

AudioClip::AudioClip(std::string name, std::shared_ptr<detail::ClipData> data)
    : Object(std::move(name)), data_(std::move(data)) {}

AudioClip::~AudioClip() = default;

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels,
                                             int frequency) {
  if (channels < 1 || channels > detail::kMaxChannels || frequency <= 0) {
    Debug::LogError("AudioClip.Create: '" + name + "' needs 1 to " + std::to_string(detail::kMaxChannels) +
                    " channels and a positive frequency");
    return nullptr;
  }
  auto data = std::make_shared<detail::ClipData>();
  data->channels = channels;
  data->frequency = frequency;
  data->frames = std::max(0, lengthSamples);
  // One float per channel and frame: 100 stereo frames need 200. The cast comes first so that the
  // product is computed in size_t.
  data->pcm.assign(static_cast<std::size_t>(data->frames) * channels, 0.0f);
  return std::make_shared<AudioClip>(std::move(name), std::move(data));
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::span<const std::uint8_t> bytes, AudioType type,
                                             std::string name, std::string& error) {
  auto data = std::make_shared<detail::ClipData>();
  if (!detail::ParseSound(bytes, type, *data, error)) return nullptr;
  return std::make_shared<AudioClip>(std::move(name), std::move(data));
}

AudioType AudioClip::DetectType(std::span<const std::uint8_t> b) {
  // The size test must precede the comparisons to keep them inside the buffer. Bytes 4 to 7 hold
  // the RIFF chunk size and are skipped.
  if (b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WAVE", 4) == 0)
    return AudioType::Wav;
  if (b.size() >= 3 && std::memcmp(b.data(), "ID3", 3) == 0) return AudioType::Mpeg;
  // An MPEG audio frame header: 11 sync bits, a version other than "reserved" and a layer.
  if (b.size() >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0 && (b[1] & 0x18) != 0x08 && (b[1] & 0x06) != 0)
    return AudioType::Mpeg;
  return AudioType::Unknown;
}

float AudioClip::length() const {
  // Divides in double and narrows only the result, so large frame counts are not rounded first;
  // 66,150 frames at 44,100 Hz give 1.5.
  return data_->frequency > 0 ? static_cast<float>(static_cast<double>(data_->frames) / data_->frequency)
                              : 0.0f;
}
int AudioClip::samples() const {
  return static_cast<int>(data_->frames);
}
int AudioClip::channels() const {
  return data_->channels;
}
int AudioClip::frequency() const {
  return data_->frequency;
}
AudioType AudioClip::type() const {
  return data_->type;
}

bool AudioClip::GetData(std::span<float> out, int offsetSamples) const {
  // Must run before the cast to size_t below, which would turn a negative offset into a huge
  // index.
  if (offsetSamples < 0) {
    Debug::LogError("AudioClip.GetData: negative offset on '" + name() + "'");
    return false;
  }
  switch (data_->type) {
    case AudioType::Wav:
      return detail::ReadWavFrames(*data_, offsetSamples, out);
    case AudioType::Mpeg: {
      std::string error;
      if (detail::ReadMp3Frames(*data_, offsetSamples, out, error)) return true;
      Debug::LogError("AudioClip.GetData: '" + name() + "': " + error);
      return false;
    }
    case AudioType::Unknown:
      break;
  }
  // Clearing first supplies the silence past the end. In a stereo clip of 100 frames, offset 98
  // with room for 8 samples starts at index 196, copies 4 and leaves 4 zeros.
  std::fill(out.begin(), out.end(), 0.0f);
  const std::size_t start = static_cast<std::size_t>(offsetSamples) * data_->channels;
  for (std::size_t i = 0; i < out.size() && start + i < data_->pcm.size(); ++i)
    out[i] = data_->pcm[start + i];
  return true;
}

bool AudioClip::SetData(std::span<const float> in, int offsetSamples) {
  if (data_->type != AudioType::Unknown) {
    Debug::LogError("AudioClip.SetData: '" + name() + "' was decoded from a file and cannot be written");
    return false;
  }
  const std::size_t start = static_cast<std::size_t>(std::max(0, offsetSamples)) * data_->channels;
  // Unlike reading, writing is all or nothing: at frame 98 of that 100-frame stereo clip 4 samples
  // fit, while 6 are refused before anything is copied.
  if (offsetSamples < 0 || start + in.size() > data_->pcm.size()) {
    Debug::LogError("AudioClip.SetData: the data does not fit '" + name() + "'");
    return false;
  }
  std::copy(in.begin(), in.end(), data_->pcm.begin() + static_cast<std::ptrdiff_t>(start));
  return true;
}

}  // namespace engine
