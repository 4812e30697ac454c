#pragma once
// Sound and image files built in memory for the media suites.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace media_test {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void PutTag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

struct WavSpec {
  std::uint16_t tag = 1;  // 1 PCM, 3 float
  std::uint16_t channels = 1;
  std::uint32_t rate = 8000;
  std::uint16_t bits = 16;
  std::uint32_t frames = 0;
  bool extensible = false;        // a WAVE_FORMAT_EXTENSIBLE header carrying `tag` in its sub-format
  bool list_chunk_first = false;  // an odd-sized LIST chunk before "fmt "
};

// A well-formed WAV; `samples` (raw little-endian sample bytes) replaces the zero data when given.
inline Bytes MakeWav(const WavSpec& s, const Bytes& samples = {}) {
  const std::uint16_t block = static_cast<std::uint16_t>(s.channels * s.bits / 8);
  const Bytes data = samples.empty() ? Bytes(static_cast<std::size_t>(s.frames) * block, 0) : samples;
  Bytes b;
  b.reserve(64 + data.size());
  PutTag(b, "RIFF");
  Put32(b, 0);  // patched below
  PutTag(b, "WAVE");
  if (s.list_chunk_first) {
    PutTag(b, "LIST");
    Put32(b, 3);
    b.insert(b.end(), {'a', 'b', 'c', 0});  // 3 bytes and a pad byte
  }
  PutTag(b, "fmt ");
  Put32(b, s.extensible ? 40 : 16);
  Put16(b, s.extensible ? 0xFFFE : s.tag);
  Put16(b, s.channels);
  Put32(b, s.rate);
  Put32(b, s.rate * block);
  Put16(b, block);
  Put16(b, s.bits);
  if (s.extensible) {
    Put16(b, 22);      // extension size
    Put16(b, s.bits);  // valid bits
    Put32(b, 0);       // channel mask
    Put16(b, s.tag);   // sub-format GUID, first two bytes carry the format
    const std::uint8_t rest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    b.insert(b.end(), rest, rest + 14);
  }
  PutTag(b, "data");
  Put32(b, static_cast<std::uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  const auto riff = static_cast<std::uint32_t>(b.size() - 8);
  std::memcpy(&b[4], &riff, 4);  // little-endian host
  return b;
}

// Offsets into MakeWav's plain (not extensible, no LIST) layout.
inline constexpr std::size_t kWavFmtSize = 16, kWavTag = 20, kWavChannels = 22, kWavRate = 24, kWavBlock = 32,
                             kWavBits = 34, kWavDataTag = 36, kWavDataSize = 40;

inline void Patch16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void Patch32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// MPEG-1 Layer III frames of silence at 128 kbit/s and 44.1 kHz without CRC: 417 bytes and 1152 samples
// per channel each. Every granule has no coded bits, which decodes to silence.
inline Bytes SilentMp3(int frames, bool stereo = false, bool id3 = false) {
  Bytes b;
  if (id3) {
    // An ID3v2.3 tag holding 20 bytes of padding.
    const std::uint8_t tag[10] = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 20};
    b.insert(b.end(), tag, tag + 10);
    b.insert(b.end(), 20, 0);
  }
  for (int i = 0; i < frames; ++i) {
    b.push_back(0xFF);
    b.push_back(0xFB);  // MPEG-1, Layer III, no CRC
    b.push_back(0x90);  // 128 kbit/s, 44.1 kHz, no padding
    b.push_back(stereo ? 0x00 : 0xC0);
    b.insert(b.end(), 417 - 4, 0);  // side information and main data: all zero
  }
  return b;
}

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::filesystem::path& p, const Bytes& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace media_test
