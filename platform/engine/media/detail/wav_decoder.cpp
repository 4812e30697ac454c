// RIFF/WAVE: a "RIFF" header, then chunks of (4-byte id, 32-bit little-endian size, payload padded to
// an even size). "fmt " must come before "data"; other chunks (LIST, fact, cue) are skipped.
#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/engine/little_endian.h"
#include "platform/engine/media/detail/clip_data.h"

namespace engine::detail {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
// Marks a wrapper header: ParseWav replaces this tag with the one in the sub-format before
// choosing a sample format.
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

using little_endian::U16;
using little_endian::U32;

bool Fail(std::string& error, std::string why) {
  error = "WAV: " + std::move(why);
  return false;
}

// Both the block size check in ParseWav and the stride in ReadWavFrames come from here, so a new
// format needs its size here as well as a case in ReadSample.
int BytesPerSample(SampleFormat f) {
  switch (f) {
    case SampleFormat::Pcm8:
      return 1;
    case SampleFormat::Pcm16:
      return 2;
    case SampleFormat::Pcm24:
      return 3;
    case SampleFormat::Pcm32:
      return 4;
    case SampleFormat::Float32:
      return 4;
    case SampleFormat::Float64:
      return 8;
  }
  return 2;
}

// Integer samples are divided by half their range, so the lowest value maps to exactly -1: 16-bit
// -32768 gives -1 and 32767 gives about 0.99997. Float samples are passed on without clamping and
// may lie outside [-1, 1].
float ReadSample(const std::uint8_t* p, SampleFormat f) {
  switch (f) {
    case SampleFormat::Pcm8:
      return (static_cast<int>(p[0]) - 128) / 128.0f;  // 8-bit WAV is unsigned
    case SampleFormat::Pcm16:
      return static_cast<std::int16_t>(U16(p)) / 32768.0f;
    case SampleFormat::Pcm24: {
      std::int32_t v = static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
      // Extends the sign from bit 23: bytes FF FF FF read as 16777215, and subtracting 16777216
      // gives -1.
      if (v & 0x800000) v -= 0x1000000;
      return static_cast<float>(v) / 8388608.0f;
    }
    case SampleFormat::Pcm32:
      // Divides in double because a float cannot hold every 32-bit integer; rounding happens once,
      // in the outer cast.
      return static_cast<float>(static_cast<std::int32_t>(U32(p)) / 2147483648.0);
    case SampleFormat::Float32: {
      const std::uint32_t bits = U32(p);
      float v;
      std::memcpy(&v, &bits, sizeof v);
      return v;
    }
    case SampleFormat::Float64: {
      const std::uint64_t bits =
          static_cast<std::uint64_t>(U32(p)) | (static_cast<std::uint64_t>(U32(p + 4)) << 32);
      double v;
      std::memcpy(&v, &bits, sizeof v);
      return static_cast<float>(v);
    }
  }
  return 0.0f;
}

}  // namespace

// Walks the chunks and stops at the first "data" chunk. `out` is written only after every check
// has passed, so a failure leaves it as it was.
bool ParseWav(std::span<const std::uint8_t> bytes, ClipData& out, std::string& error) {
  const std::uint8_t* b = bytes.data();
  const std::size_t n = bytes.size();
  if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
    return Fail(error, "not a RIFF/WAVE file");
  bool have_fmt = false;
  std::uint16_t tag = 0, channels = 0, block_align = 0, bits = 0;
  std::uint32_t rate = 0;
  std::size_t pos = 12;
  while (pos + 8 <= n) {
    const std::uint8_t* chunk = b + pos;
    // Kept in 64 bits so that adding a size near 4 GiB to `body` in the bounds checks does not
    // wrap.
    const std::uint64_t size = U32(chunk + 4);
    const std::size_t body = pos + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || body + size > n) return Fail(error, "truncated format chunk");
      tag = U16(b + body);
      channels = U16(b + body + 2);
      rate = U32(b + body + 4);
      block_align = U16(b + body + 12);
      bits = U16(b + body + 14);
      if (tag == kFormatExtensible) {
        // The real format is the first two bytes of the sub-format GUID.
        if (size < 40) return Fail(error, "truncated extensible format chunk");
        // The sub-format begins 24 bytes into the body, after the 16 basic bytes and 8 bytes of
        // extension fields. From here on both header forms are handled alike.
        tag = U16(b + body + 24);
      }
      have_fmt = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!have_fmt) return Fail(error, "data chunk before the format chunk");
      SampleFormat format;
      if (tag == kFormatPcm && bits == 8)
        format = SampleFormat::Pcm8;
      else if (tag == kFormatPcm && bits == 16)
        format = SampleFormat::Pcm16;
      else if (tag == kFormatPcm && bits == 24)
        format = SampleFormat::Pcm24;
      else if (tag == kFormatPcm && bits == 32)
        format = SampleFormat::Pcm32;
      else if (tag == kFormatFloat && bits == 32)
        format = SampleFormat::Float32;
      else if (tag == kFormatFloat && bits == 64)
        format = SampleFormat::Float64;
      else
        return Fail(error, "unsupported sample format " + std::to_string(tag) + " with " +
                               std::to_string(bits) + " bits");
      if (channels < 1 || channels > kMaxChannels)
        return Fail(error, "channel count " + std::to_string(channels) + " is out of range");
      if (rate < static_cast<std::uint32_t>(kMinFrequency) ||
          rate > static_cast<std::uint32_t>(kMaxFrequency))
        return Fail(error, "sample rate " + std::to_string(rate) + " is out of range");
      // 16-bit stereo gives 2 * 2 = 4 bytes. The file's block size must agree because
      // ReadWavFrames assumes tightly packed samples; 24-bit samples stored in 4-byte slots are
      // refused here.
      const int frame_bytes = channels * BytesPerSample(format);
      if (block_align != frame_bytes)
        return Fail(error, "block size " + std::to_string(block_align) + " does not match " +
                               std::to_string(channels) + " channels of " + std::to_string(bits) + " bits");
      if (body + size > n) return Fail(error, "truncated: the data chunk is longer than the file");
      // Division drops an incomplete last frame: 10 bytes of 4-byte frames make 2 frames.
      const std::int64_t frames = static_cast<std::int64_t>(size / frame_bytes);
      if (frames > std::numeric_limits<int>::max()) return Fail(error, "too many samples");
      out.type = AudioType::Wav;
      out.channels = channels;
      out.frequency = static_cast<int>(rate);
      out.frames = frames;
      out.format = format;
      // The whole file is kept, so `data_offset` counts from its start and samples can be decoded
      // later on request.
      out.bytes.assign(bytes.begin(), bytes.end());
      out.data_offset = body;
      return true;
    }
    // An odd size is followed by one padding byte, so a 5-byte payload advances by 6. A skipped
    // chunk that claims to run past the end puts `pos` beyond `n`, which ends the loop and reports
    // the missing chunk.
    pos = body + size + (size & 1);
  }
  return Fail(error, have_fmt ? "no data chunk" : "no format chunk");
}

// Expects a clip filled by ParseWav, whose checks keep each sample below `total` inside `bytes`.
// Indices count single samples, not frames: for a stereo clip of 12 frames, reading 8 values from
// frame 10 decodes samples 20 to 23 and leaves the last 4 values zero.
bool ReadWavFrames(const ClipData& clip, std::int64_t first, std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  const int bps = BytesPerSample(clip.format);
  const std::int64_t total = clip.frames * clip.channels;
  const std::int64_t start = first * clip.channels;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::int64_t s = start + static_cast<std::int64_t>(i);
    // A negative `first` is allowed too: the values before the clip's start stay zero.
    if (s < 0 || s >= total) continue;
    out[i] =
        ReadSample(clip.bytes.data() + clip.data_offset + static_cast<std::size_t>(s) * bps, clip.format);
  }
  return true;
}

}  // namespace engine::detail
