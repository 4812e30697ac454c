/*
 * Turns PNG and JPG bytes into RGBA8 pixels and RGBA8 pixels back into files: stb reads both
 * formats and writes JPG, while libpng writes PNG. DecodeImage checks the header's dimensions
 * before it asks for pixels, and fills its result only once decoding has succeeded. Both encoders
 * pass their output vector to the library as callback context, and a small append function grows
 * it piece by piece. A failed encode returns an empty vector, so callers test for emptiness.
 */
#include "platform/engine/media/detail/image_codec.h"

#include <csetjmp>
#include <limits>

#include <png.h>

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
// Equals kMaxImageSide. stb applies this limit itself, so raising the constant alone would not
// admit larger images.
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine::detail {
namespace {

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
  // stb takes the length as an int, so a larger size would be mangled by the cast below.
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
  // The sides and the area are limited separately: 16384x4096 is exactly 67108864 pixels and
  // passes, while 16384x8192 has acceptable sides but twice the allowed area.
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide || std::int64_t{w} * h > kMaxImagePixels) {
    error = "image size " + std::to_string(w) + "x" + std::to_string(h) + " is out of range";
    return false;
  }
  // The final 4 makes stb expand every image to RGBA, while `channels` still reports what the file
  // held. That is why has_alpha can be read from it below: 2 is grey with alpha, 4 is RGBA.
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

namespace {

void AppendPngBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

// Runs the encoder between setjmp and its failure: no object with a destructor lives in this frame.
bool WritePng(png_structp png, png_infop info, const std::uint8_t* rgba, int width, int height, int channels,
              png_bytep* rows) {
  // libpng reports an error by jumping back here, where setjmp then returns nonzero. The jump
  // skips the rest of this function, so the row table and the png structs belong to EncodePng,
  // which releases them on both outcomes.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Must follow png_write_info, which gives the writer the colour type this call depends on. It
  // drops the fourth byte of each pixel.
  if (channels == 3) png_set_filler(png, 0, PNG_FILLER_AFTER);  // the source rows stay RGBA
  // The stride is 4 bytes per pixel even for 3 channels: at width 100, row 2 starts at byte 800.
  for (int y = 0; y < height; ++y)
    rows[y] = const_cast<png_bytep>(rgba + static_cast<std::size_t>(y) * width * 4);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const std::uint8_t* rgba, int width, int height, int channels) {
  std::vector<std::uint8_t> out;
  if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return out;
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Covers failure of either create call; the destroy call accepts a null png.
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return out;
  }
  png_set_write_fn(png, &out, AppendPngBytes, nullptr);
  // Screenshots are most of what is encoded, and the deflate search dominated their time: the fastest
  // level with the horizontal filter keeps the lobby's flat colours and gradients small enough.
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  const bool written = WritePng(png, info, rgba, width, height, channels, rows.data());
  png_destroy_write_struct(&png, &info);
  // An error midway leaves the bytes already appended, so they are discarded.
  if (!written) out.clear();
  return out;
}

std::vector<std::uint8_t> EncodeJpg(const std::uint8_t* rgba, int width, int height, int quality) {
  std::vector<std::uint8_t> out;
  if (!stbi_write_jpg_to_func(AppendBytes, &out, width, height, 4, rgba, quality)) out.clear();
  return out;
}

}  // namespace engine::detail
