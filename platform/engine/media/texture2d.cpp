/*
 * Keeps a texture's pixels as four bytes per texel, either in its own pixels_ or in a borrowed
 * buffer behind external_, and reads both through GetRawTextureData. Public reads and writes pass
 * CheckReadable or CheckWritable before indexing, since pixels_ may be empty. Images enter through
 * Assign and leave through the two encoders, with FlipRows turning the row order each time.
 * Setting pixels does not raise the update count, so Apply has to follow before views that watch
 * the count can notice.
 */
#include "platform/engine/media/texture2d.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/engine/media/detail/image_codec.h"

namespace engine {
namespace {

// A side of at least 1 keeps the pixel buffer non-empty and the divisor in WrapCoord non-zero.
int ClampSide(int side) {
  return std::clamp(side, 1, Texture2D::kMaxSize);
}

// Repeat wraps into [0, n); Mirror reflects every other tile; MirrorOnce reflects once then clamps.
int WrapCoord(int v, int n, TextureWrapMode mode) {
  switch (mode) {
    case TextureWrapMode::Clamp:
      return std::clamp(v, 0, n - 1);
    case TextureWrapMode::Mirror: {
      // One period is a tile plus its reflection. With n = 4, v = 5 gives 8 - 1 - 5 = 2, and v =
      // -1 becomes 7 and then 0, so edge texels appear twice in a row.
      const int period = 2 * n;
      int m = v % period;
      if (m < 0) m += period;
      return m < n ? m : period - 1 - m;
    }
    case TextureWrapMode::MirrorOnce: {
      // With n = 4, -1 maps to 0 and -4 to 3; -6 maps to 5 and is clamped to 3, as is anything
      // past the right edge.
      const int m = v < 0 ? -v - 1 : v;
      return std::clamp(m, 0, n - 1);
    }
    case TextureWrapMode::Repeat:
    default: {
      // The remainder takes the sign of v, so a negative one is moved up by n: with n = 4, v = -1
      // gives -1 and then 3.
      int m = v % n;
      return m < 0 ? m + n : m;
    }
  }
}

// Rows from the top (files) to rows from the bottom (textures), or back: the same swap both ways.
std::vector<std::uint8_t> FlipRows(const std::uint8_t* src, int width, int height) {
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> out(row * height);
  for (int y = 0; y < height; ++y)
    std::copy_n(src + static_cast<std::size_t>(height - 1 - y) * row, row, out.data() + y * row);
  return out;
}

}  // namespace

Texture2D::Texture2D(int width, int height) : Texture2D(width, height, TextureFormat::RGBA32, false) {}

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : format_(format), mip_chain_(mipChain) {
  Reinitialize(width, height);
}

void Texture2D::Reinitialize(int width, int height) {
  // Dropping the borrowed pointer first makes reads use pixels_ again. The format and the update
  // count stay as they were.
  external_ = nullptr;
  width_ = ClampSide(width);
  height_ = ClampSide(height);
  readable_ = true;
  pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
}

int Texture2D::WrapX(int x) const {
  return WrapCoord(x, width_, wrapMode);
}
int Texture2D::WrapY(int y) const {
  return WrapCoord(y, height_, wrapMode);
}

std::shared_ptr<Texture2D> Texture2D::CreateExternalTexture(int width, int height, TextureFormat format,
                                                             bool mipChain, bool /*linear*/,
                                                             const void* nativeTex) {
  // A bad size is refused here, not clamped as in the constructors, because a changed width would
  // no longer match the row length of the caller's buffer.
  if (!nativeTex || width < 1 || height < 1 || width > kMaxSize || height > kMaxSize) {
    Debug::LogError("Texture2D: an external texture needs a buffer and a size within the limits");
    return nullptr;
  }
  // Starts at 1x1 so that no full-size pixel block is allocated; the real size is then set
  // directly and the texture's own pixels are dropped.
  auto texture = std::make_shared<Texture2D>(1, 1, format, mipChain);
  texture->width_ = width;
  texture->height_ = height;
  texture->pixels_.clear();
  texture->external_ = static_cast<const std::uint8_t*>(nativeTex);
  return texture;
}

void Texture2D::UpdateExternalTexture(const void* nativeTex) {
  // Null on a texture that already owns its pixels changes nothing, so its content survives. A
  // non-null buffer turns even such a texture into an external one and discards its pixels.
  if (!external_ && !nativeTex) return;
  if (!nativeTex) {
    Reinitialize(width_, height_);
    return;
  }
  external_ = static_cast<const std::uint8_t*>(nativeTex);
  pixels_.clear();
}

bool Texture2D::CheckWritable(const char* what) {
  // The outside buffer is held as const and pixels_ is empty meanwhile, so an indexed write would
  // land out of bounds.
  if (external_) {
    Debug::LogError(std::string("Texture '") + name() + "' shows an outside buffer: " + what + " cannot write it");
    return false;
  }
  return CheckReadable(what);
}

bool Texture2D::CheckReadable(const char* what) const {
  if (readable_) return true;
  Debug::LogError(std::string("Texture '") + name() + "' is not readable: " + what +
                  " needs the pixels kept in memory");
  return false;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
  if (!CheckReadable("GetPixel")) return {};
  // In a 4x2 texture with Repeat, (5, 1) wraps to (1, 1) and starts at byte (1 * 4 + 1) * 4 = 20.
  const std::uint8_t* p = &GetRawTextureData()[(static_cast<std::size_t>(WrapY(y)) * width_ + WrapX(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

Color Texture2D::GetPixel(int x, int y) const {
  return GetPixel32(x, y);
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
  // Checked once here so that an unreadable texture logs one line, not one for each of the four
  // texel reads below.
  if (!CheckReadable("GetPixelBilinear")) return {};
  // Texel centres sit at half-integers.
  const float fx = u * width_ - 0.5f;
  const float fy = v * height_ - 0.5f;
  // Floor, unlike a plain cast, rounds down below zero. With width 4 and u = 0, fx is -0.5, so x0
  // is -1 and tx 0.5: Repeat blends columns 3 and 0 equally, while Clamp reads column 0 twice.
  const int x0 = static_cast<int>(std::floor(fx));
  const int y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - x0;
  const float ty = fy - y0;
  const Color bottom = Color::LerpUnclamped(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
  const Color top = Color::LerpUnclamped(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
  return Color::LerpUnclamped(bottom, top, ty);
}

void Texture2D::SetPixel(int x, int y, Color color) {
  if (!CheckWritable("SetPixel")) return;
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const Color32 c = color;
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

std::vector<Color32> Texture2D::GetPixels32() const {
  if (!CheckReadable("GetPixels32")) return {};
  std::vector<Color32> out(static_cast<std::size_t>(width_) * height_);
  const auto px = GetRawTextureData();
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = {px[i * 4], px[i * 4 + 1], px[i * 4 + 2], px[i * 4 + 3]};
  return out;
}

std::vector<Color> Texture2D::GetPixels() const {
  std::vector<Color> out;
  // GetPixels32 does the readable check, so an unreadable texture gives an empty list here too.
  for (Color32 c : GetPixels32()) out.push_back(c);
  return out;
}

bool Texture2D::SetPixels32(std::span<const Color32> colors) {
  if (!CheckWritable("SetPixels32")) return false;
  if (colors.size() != static_cast<std::size_t>(width_) * height_) {
    Debug::LogError("Texture '" + name() + "': SetPixels got " + std::to_string(colors.size()) +
                    " pixels for a " + std::to_string(width_) + "x" + std::to_string(height_) + " texture");
    return false;
  }
  for (std::size_t i = 0; i < colors.size(); ++i) {
    pixels_[i * 4] = colors[i].r;
    pixels_[i * 4 + 1] = colors[i].g;
    pixels_[i * 4 + 2] = colors[i].b;
    pixels_[i * 4 + 3] = colors[i].a;
  }
  return true;
}

bool Texture2D::SetPixels(std::span<const Color> colors) {
  std::vector<Color32> bytes(colors.begin(), colors.end());
  return SetPixels32(bytes);
}

void Texture2D::Fill(Color color) {
  if (!CheckWritable("Fill")) return;
  const Color32 c = color;
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = c.r;
    pixels_[i + 1] = c.g;
    pixels_[i + 2] = c.b;
    pixels_[i + 3] = c.a;
  }
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> data, bool markNonReadable, std::string* error) {
  // Decoding fills a local image, so a failure returns before any member has changed.
  detail::DecodedImage image;
  std::string why;
  if (!detail::DecodeImage(data, image, why)) {
    if (error) *error = why;
    return false;
  }
  Assign(std::move(image), markNonReadable);
  return true;
}

void Texture2D::Assign(detail::DecodedImage&& image, bool markNonReadable) {
  external_ = nullptr;
  width_ = image.width;
  height_ = image.height;
  format_ = image.has_alpha ? TextureFormat::RGBA32 : TextureFormat::RGB24;
  pixels_ = FlipRows(image.rgba.data(), width_, height_);
  image.rgba.clear();
  readable_ = true;
  // Must come last: it raises the update count and, when asked, frees the pixels just stored,
  // leaving only size and format.
  Apply(false, markNonReadable);
}

std::shared_ptr<Texture2D> detail::MakeTexture(detail::DecodedImage&& image, bool readable) {
  auto texture = std::make_shared<Texture2D>(2, 2);
  // An image without a positive size leaves the 2x2 transparent texture in place, so the caller
  // gets a texture, not null.
  if (image.width > 0 && image.height > 0) texture->Assign(std::move(image), !readable);
  return texture;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
  if (!CheckReadable("EncodeToPNG")) return {};
  const auto rows = FlipRows(GetRawTextureData().data(), width_, height_);
  // Only RGB24 leaves out alpha; Alpha8 and ARGB32 are written with four channels like RGBA32.
  const int channels = format_ == TextureFormat::RGB24 ? 3 : 4;
  return detail::EncodePng(rows.data(), width_, height_, channels);
}

std::vector<std::uint8_t> Texture2D::EncodeToJPG(int quality) const {
  if (!CheckReadable("EncodeToJPG")) return {};
  const auto rows = FlipRows(GetRawTextureData().data(), width_, height_);
  return detail::EncodeJpg(rows.data(), width_, height_, std::clamp(quality, 1, 100));
}

void Texture2D::Apply(bool /*updateMipmaps*/, bool makeNoLongerReadable) {
  ++update_count_;
  if (makeNoLongerReadable) {
    readable_ = false;
    // Clearing alone keeps the vector's capacity, so shrink_to_fit asks for the memory to be given
    // back.
    pixels_.clear();
    pixels_.shrink_to_fit();
  }
}

}  // namespace engine
