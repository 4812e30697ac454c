/*
 * Converts between PNG or JPG bytes and RGBA8 pixels in memory, with the stb implementations
 * compiled into this translation unit. Decoding reports failure through its return value and error
 * text, while the encoders return an empty vector.
 */
#include "platform/engine/media/detail/image_codec.h"

#include <limits>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
// Equal to kMaxImageSide; a lower value here would make stb refuse images that DecodeImage means
// to accept.
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine::detail {
namespace {

// stb may deliver one image in several pieces, so each call appends to the vector passed as
// context.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool DecodeImage(std::span<const std::uint8_t> data, DecodedImage& out, std::string& error) {
  if (data.empty()) {
    error = "no image data";
    return false;
  }
  // stb takes the length as an int, so a larger size would not survive the cast below.
  if (data.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    error = "image data too large";
    return false;
  }
  const auto* bytes = reinterpret_cast<const stbi_uc*>(data.data());
  const int size = static_cast<int>(data.size());
  int w = 0, h = 0, channels = 0;
  // The header alone first: the size check must come before stb allocates the pixels.
  if (!stbi_info_from_memory(bytes, size, &w, &h, &channels)) {
    const char* reason = stbi_failure_reason();
    error = std::string("not a PNG or JPG image (") + (reason ? reason : "unknown") + ")";
    return false;
  }
  // The sides alone are not enough: 16384x16384 passes them but has 268435456 pixels against a
  // limit of 67108864, while 16384x4096 just fits. The product is 64-bit so it cannot overflow.
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide || std::int64_t{w} * h > kMaxImagePixels) {
    error = "image size " + std::to_string(w) + "x" + std::to_string(h) + " is out of range";
    return false;
  }
  // The final 4 forces RGBA output, but channels still receives the file's own count, which
  // has_alpha depends on: 2 is grey with alpha.
  stbi_uc* pixels = stbi_load_from_memory(bytes, size, &w, &h, &channels, 4);
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    error = std::string("image could not be decoded (") + (reason ? reason : "unknown") + ")";
    return false;
  }
  out.width = w;
  out.height = h;
  out.has_alpha = channels == 2 || channels == 4;
  out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return true;
}

std::vector<std::uint8_t> EncodePng(const std::uint8_t* rgba, int width, int height, int channels) {
  std::vector<std::uint8_t> out;
  std::vector<std::uint8_t> rgb;
  const std::uint8_t* src = rgba;
  if (channels == 3) {
    // The source has four bytes per pixel, while stb expects them packed by channel count. Red of
    // pixel 2 moves from byte 8 to byte 6.
    rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i)
      for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = rgba[i * 4 + c];
    src = rgb.data();
  }
  if (!stbi_write_png_to_func(AppendBytes, &out, width, height, channels, src, width * channels)) out.clear();
  return out;
}

std::vector<std::uint8_t> EncodeJpg(const std::uint8_t* rgba, int width, int height, int quality) {
  std::vector<std::uint8_t> out;
  // stb ignores the alpha byte for JPG, so no repacking is needed. Clearing on failure discards
  // partial output.
  if (!stbi_write_jpg_to_func(AppendBytes, &out, width, height, 4, rgba, quality)) out.clear();
  return out;
}

}  // namespace engine::detail
