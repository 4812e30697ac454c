#pragma once
// A 2D texture held in memory as 8-bit RGBA pixels.
//
// Pixel (0, 0) is the bottom-left corner and rows run upwards, as the engine's textures do: decoding an
// image flips its rows so that the first row of the file is the top row, and encoding flips them back.
// There is no GPU side: `Apply` marks the pixels as uploaded (its count tells views that the content
// changed) and the filter, wrap and aniso values are plain values kept for whoever draws.
//
// Pixel reads and writes need a readable texture; `Apply(…, makeNoLongerReadable = true)` and
// `LoadImage(…, markNonReadable = true)` drop the CPU copy, after which reads log an error and return
// clear pixels. Not thread-safe: use a texture on one thread at a time (the main thread once it is shared).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/color.h"
#include "platform/engine/object.h"

namespace engine {

class Texture2D;
namespace detail {
struct DecodedImage;
// A texture over an image decoded elsewhere (a download decoded on the worker); main thread.
std::shared_ptr<Texture2D> MakeTexture(DecodedImage&& image, bool readable);
}  // namespace detail

// How texels are kept. Every format is stored as RGBA8 here; the format records what the texture
// was made as (a decoded JPG is RGB24) and decides which channels an encoded image carries.
enum class TextureFormat { Alpha8 = 1, RGB24 = 3, RGBA32 = 4, ARGB32 = 5 };
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
// What reads outside [0, width) x [0, height) see.
enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2, MirrorOnce = 3 };

class Texture2D final : public Object {
 public:
  // A readable texture of `width` x `height` (each clamped to [1, kMaxSize]) filled with transparent
  // black. The first form is RGBA32.
  Texture2D(int width, int height);
  Texture2D(int width, int height, TextureFormat format, bool mipChain = false);

  // The largest side a texture may have; larger images are refused by LoadImage.
  static constexpr int kMaxSize = 16384;

  std::string_view TypeName() const override { return "Texture2D"; }

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  bool mipChain() const { return mip_chain_; }
  bool isReadable() const { return readable_; }

  FilterMode filterMode = FilterMode::Bilinear;
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;
  int anisoLevel = 1;

  // The pixel at (x, y); coordinates outside the texture follow `wrapMode`.
  Color GetPixel(int x, int y) const;
  Color32 GetPixel32(int x, int y) const;
  // The colour at normalised (u, v), bilinearly filtered, wrapping per `wrapMode`.
  Color GetPixelBilinear(float u, float v) const;
  // Pixels outside the texture are ignored (writes never wrap).
  void SetPixel(int x, int y, Color color);
  // Every pixel, row by row from the bottom.
  std::vector<Color> GetPixels() const;
  std::vector<Color32> GetPixels32() const;
  // Replaces every pixel; a list whose size is not width x height is refused with an error line.
  bool SetPixels(std::span<const Color> colors);
  bool SetPixels32(std::span<const Color32> colors);
  // Sets every pixel to `color`.
  void Fill(Color color);

  // Replaces size and content with a decoded PNG or JPG. On failure the
  // texture is left as it was and false is returned with the reason in `error` when given; the caller
  // logs it. After success the format is RGBA32 for images with alpha and RGB24 for the others.
  bool LoadImage(std::span<const std::uint8_t> data, bool markNonReadable = false,
                 std::string* error = nullptr);
  // The texture as a PNG or JPG file (quality 1..100, clamped). Empty when the texture is not readable.
  std::vector<std::uint8_t> EncodeToPNG() const;
  std::vector<std::uint8_t> EncodeToJPG(int quality = 75) const;

  // Marks the pixels as uploaded. `makeNoLongerReadable` frees the CPU copy.
  void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
  // How many times Apply (or a successful LoadImage) has run: views redraw when it changes.
  std::uint64_t updateCount() const { return update_count_; }
  // Changes the size (each clamped to [1, kMaxSize]); the content becomes transparent black.
  void Reinitialize(int width, int height);

  // RGBA8 bytes, row by row from the bottom; empty when not readable.
  std::span<const std::uint8_t> GetRawTextureData() const {
    if (external_) return {external_, static_cast<std::size_t>(width_) * height_ * 4};
    return pixels_;
  }

  // A texture over `nativeTex`, an RGBA8 buffer of `width` x `height` texels (rows from the bottom) that
  // someone else owns and rewrites (a video library's frame buffer). Reads and the renderer see the
  // buffer as it is; writes are refused. The owner must drop the texture (or point it elsewhere with
  // UpdateExternalTexture) before it frees the buffer. Null for a null buffer or a bad size.
  static std::shared_ptr<Texture2D> CreateExternalTexture(int width, int height, TextureFormat format,
                                                          bool mipChain, bool linear, const void* nativeTex);
  // Points the texture at another buffer of the same size (null: back to its own transparent pixels).
  void UpdateExternalTexture(const void* nativeTex);
  bool isExternal() const { return external_ != nullptr; }

 private:
  friend std::shared_ptr<Texture2D> detail::MakeTexture(detail::DecodedImage&& image, bool readable);
  void Assign(detail::DecodedImage&& image, bool markNonReadable);
  int WrapX(int x) const;
  int WrapY(int y) const;
  bool CheckReadable(const char* what) const;
  bool CheckWritable(const char* what);

  int width_ = 1;
  int height_ = 1;
  TextureFormat format_ = TextureFormat::RGBA32;
  bool mip_chain_ = false;
  bool readable_ = true;
  std::uint64_t update_count_ = 0;
  std::vector<std::uint8_t> pixels_;
  const std::uint8_t* external_ = nullptr;
};

}  // namespace engine
