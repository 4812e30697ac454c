#pragma once
// PNG and JPG decoding and encoding over stb, apart from Texture2D so that a worker thread can decode a
// downloaded image without touching engine objects.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine::detail {

// Decoded pixels, RGBA8, rows from the top as stored in the file.
struct DecodedImage {
  int width = 0;
  int height = 0;
  bool has_alpha = false;
  std::vector<std::uint8_t> rgba;
};

// The largest side and the largest pixel count a decoded image may have; bigger images are refused
// before any pixel is decoded, so a hostile header cannot make us allocate gigabytes.
inline constexpr int kMaxImageSide = 16384;
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{8192} * 8192;

// Only PNG and JPG are accepted: formats without a signature (TGA) would take arbitrary bytes as an image.
bool DecodeImage(std::span<const std::uint8_t> data, DecodedImage& out, std::string& error);
// `rgba` rows from the top; `channels` 3 drops alpha.
std::vector<std::uint8_t> EncodePng(const std::uint8_t* rgba, int width, int height, int channels);
std::vector<std::uint8_t> EncodeJpg(const std::uint8_t* rgba, int width, int height, int quality);

}  // namespace engine::detail
