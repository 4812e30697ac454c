// MPEG audio through libmpg123 in feed mode: the whole file is handed over at once and decoded frame by
// frame. The length is counted from decoded samples, so encoder padding declared in a LAME/Info header
// is trimmed as a player would, and a file whose headers lie about its size cannot fool it.
#include <mpg123.h>

#include <algorithm>
#include <limits>
#include <mutex>

#include "platform/engine/media/detail/clip_data.h"

namespace engine::detail {
namespace {

// How far mpg123 may search for the first frame past junk or a damaged frame.
constexpr long kResyncLimit = 4096;

struct Decoder {
  mpg123_handle* handle = nullptr;
  ~Decoder() {
    if (handle) mpg123_delete(handle);
  }
};

bool Fail(std::string& error, std::string why) {
  error = "MP3: " + std::move(why);
  return false;
}

bool Open(std::span<const std::uint8_t> bytes, Decoder& d, std::string& error) {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
  int err = MPG123_OK;
  d.handle = mpg123_new(nullptr, &err);
  if (!d.handle) return Fail(error, std::string("decoder unavailable: ") + mpg123_plain_strerror(err));
  mpg123_param(d.handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  mpg123_param(d.handle, MPG123_RESYNC_LIMIT, kResyncLimit, 0.0);
  // One fixed output encoding: 16-bit signed at the stream's own rate and channels.
  mpg123_format_none(d.handle);
  const long* rates = nullptr;
  std::size_t rate_count = 0;
  mpg123_rates(&rates, &rate_count);
  for (std::size_t i = 0; i < rate_count; ++i)
    mpg123_format(d.handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_open_feed(d.handle) != MPG123_OK) return Fail(error, mpg123_strerror(d.handle));
  if (bytes.empty()) return Fail(error, "no data");
  if (mpg123_feed(d.handle, bytes.data(), bytes.size()) != MPG123_OK)
    return Fail(error, mpg123_strerror(d.handle));
  return true;
}

// Decodes the whole stream, handing each block of interleaved 16-bit samples to `sink`, which returns
// false to stop early. Fills rate and channels from the stream's format.
template <typename Sink>
bool DecodeAll(Decoder& d, int& rate, int& channels, std::string& error, Sink&& sink) {
  std::vector<unsigned char> buffer(64 * 1024);
  bool have_format = false;
  for (;;) {
    std::size_t done = 0;
    const int rc = mpg123_read(d.handle, buffer.data(), buffer.size(), &done);
    if (rc == MPG123_NEW_FORMAT) {
      long r = 0;
      int c = 0, enc = 0;
      mpg123_getformat(d.handle, &r, &c, &enc);
      if (have_format && (r != rate || c != channels))
        return Fail(error, "the stream changes its sample rate or channels");
      rate = static_cast<int>(r);
      channels = c;
      have_format = true;
    }
    if (done > 0 && have_format) {
      if (!sink(reinterpret_cast<const std::int16_t*>(buffer.data()), done / sizeof(std::int16_t)))
        return true;
    }
    if (rc == MPG123_NEED_MORE || rc == MPG123_DONE) break;  // the fed data is used up
    if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) {
      if (have_format) break;  // a damaged tail ends the sound where the good frames end
      return Fail(error, std::string("not MPEG audio (") + mpg123_strerror(d.handle) + ")");
    }
  }
  if (!have_format) return Fail(error, "no MPEG audio frame found");
  return true;
}

}  // namespace

bool ParseMp3(std::span<const std::uint8_t> bytes, ClipData& out, std::string& error) {
  Decoder d;
  if (!Open(bytes, d, error)) return false;
  int rate = 0, channels = 0;
  std::int64_t samples = 0;
  if (!DecodeAll(d, rate, channels, error, [&](const std::int16_t*, std::size_t n) {
        samples += static_cast<std::int64_t>(n);
        return true;
      }))
    return false;
  if (channels < 1 || channels > kMaxChannels || rate < kMinFrequency || rate > kMaxFrequency)
    return Fail(error, "unsupported format");
  const std::int64_t frames = samples / channels;
  if (frames <= 0) return Fail(error, "no audio in the stream");
  if (frames > std::numeric_limits<int>::max()) return Fail(error, "too many samples");
  out.type = AudioType::Mpeg;
  out.channels = channels;
  out.frequency = rate;
  out.frames = frames;
  out.bytes.assign(bytes.begin(), bytes.end());
  return true;
}

bool ReadMp3Frames(const ClipData& clip, std::int64_t first, std::span<float> out, std::string& error) {
  std::fill(out.begin(), out.end(), 0.0f);
  Decoder d;
  if (!Open(clip.bytes, d, error)) return false;
  int rate = 0, channels = 0;
  const std::int64_t skip = std::max<std::int64_t>(0, first) * clip.channels;
  std::int64_t seen = 0;
  std::size_t written = 0;
  return DecodeAll(d, rate, channels, error, [&](const std::int16_t* s, std::size_t n) {
    for (std::size_t i = 0; i < n && written < out.size(); ++i, ++seen)
      if (seen >= skip) out[written++] = s[i] / 32768.0f;
    return written < out.size();
  });
}

bool ParseSound(std::span<const std::uint8_t> bytes, AudioType type, ClipData& out, std::string& error) {
  if (type == AudioType::Unknown) type = AudioClip::DetectType(bytes);
  switch (type) {
    case AudioType::Wav:
      return ParseWav(bytes, out, error);
    case AudioType::Mpeg:
      return ParseMp3(bytes, out, error);
    case AudioType::Unknown:
      break;
  }
  error = "not a WAV or MP3 file";
  return false;
}

}  // namespace engine::detail
