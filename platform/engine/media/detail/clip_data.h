#pragma once
// What an AudioClip is made of, and the decoders behind it. Decoding touches no engine object, so a worker
// thread may decode a downloaded sound and the main thread wrap the result into a clip.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/media/audio_clip.h"

namespace engine::detail {

// Limits on what a header may claim, so that a hostile file cannot ask for absurd work or memory.
inline constexpr int kMaxChannels = 16;
inline constexpr int kMinFrequency = 1000;
inline constexpr int kMaxFrequency = 384000;

enum class SampleFormat { Pcm8, Pcm16, Pcm24, Pcm32, Float32, Float64 };

struct ClipData {
  AudioType type = AudioType::Unknown;
  int channels = 0;
  int frequency = 0;
  std::int64_t frames = 0;
  // Wav and Mpeg: the file. Wav samples start at `data_offset`.
  std::vector<std::uint8_t> bytes;
  std::size_t data_offset = 0;
  SampleFormat format = SampleFormat::Pcm16;
  // Clips made in code: interleaved samples.
  std::vector<float> pcm;
};

// Parse the file's headers (and for MP3 count its frames) without decoding any sample.
bool ParseWav(std::span<const std::uint8_t> bytes, ClipData& out, std::string& error);
bool ParseMp3(std::span<const std::uint8_t> bytes, ClipData& out, std::string& error);
// Either of the two by `type` (Unknown: by signature).
bool ParseSound(std::span<const std::uint8_t> bytes, AudioType type, ClipData& out, std::string& error);

// Decodes frames [first, first + count) into `out` (interleaved); frames past the end are left as zeros.
bool ReadWavFrames(const ClipData& clip, std::int64_t first, std::span<float> out);
bool ReadMp3Frames(const ClipData& clip, std::int64_t first, std::span<float> out, std::string& error);

}  // namespace engine::detail
