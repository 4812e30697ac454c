#pragma once
// A sound: PCM frames at a sample rate, with a real length.
//
// Clips decoded from files keep the file's bytes and decode samples on demand (`GetData`), so that a long
// clip costs its compressed size; clips made with Create hold float samples that SetData writes. A frame
// is one sample per channel; `samples` counts frames. Immutable once shared, except through SetData:
// use a clip on the main thread, or from a worker before it is handed over.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"

namespace engine {

enum class AudioType { Unknown, Wav, Mpeg };

namespace detail {
struct ClipData;
}

class AudioClip final : public Object {
 public:
  // Silence of `lengthSamples` frames (negative counts as 0); channels and frequency must be positive.
  // Null with an error line otherwise.
  static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency);
  // Decodes a WAV (PCM 8, 16, 24 or 32 bit, float 32 or 64 bit) or MP3 file. `type` Unknown picks the
  // format from the bytes. Null with `error` set when the bytes are not a sound of that type.
  static std::shared_ptr<AudioClip> Decode(std::span<const std::uint8_t> bytes, AudioType type,
                                           std::string name, std::string& error);
  // The format the bytes look like (a RIFF/WAVE header, an ID3 tag or an MPEG audio frame), else Unknown.
  static AudioType DetectType(std::span<const std::uint8_t> bytes);

  std::string_view TypeName() const override { return "AudioClip"; }

  // Seconds: samples / frequency.
  float length() const;
  int samples() const;
  int channels() const;
  int frequency() const;
  // The format it was decoded from; Unknown for clips made with Create.
  AudioType type() const;

  // Fills `data` with interleaved samples in [-1, 1] from frame `offsetSamples`; past the end reads
  // silence. False (with an error line) for a negative offset or undecodable data.
  bool GetData(std::span<float> data, int offsetSamples) const;
  // Writes interleaved samples from frame `offsetSamples`, within the clip; only clips made with Create
  // take data. False otherwise.
  bool SetData(std::span<const float> data, int offsetSamples);

  // Use Create or Decode.
  explicit AudioClip(std::string name, std::shared_ptr<detail::ClipData> data);
  ~AudioClip() override;

 private:
  std::shared_ptr<detail::ClipData> data_;
};

}  // namespace engine
