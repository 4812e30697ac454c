#pragma once
// The frame being drawn: the screen's RGBA8 pixels, bottom row first (as textures keep them), and the
// source-over blend every painter writes through. Internal to platform/engine/render.
#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/engine/math/color.h"

namespace engine::detail {

class BandWorkers;

// The pixels [x0, x1) x [y0, y1) of the screen; empty when either side is not positive.
struct PixelBox {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;

  bool empty() const { return x1 <= x0 || y1 <= y0; }
  PixelBox Intersect(const PixelBox& other) const;
  // The pixels whose centres lie in [x_min, x_max) x [y_min, y_max). Quads and clips both use this
  // rule, so a child clipped to its mask covers exactly the mask's pixels and abutting quads never
  // share or miss a pixel.
  static PixelBox Covering(float x_min, float y_min, float x_max, float y_max);
};

// Each byte / 255: a byte channel as a colour channel.
inline constexpr std::array<float, 256> kByteUnit = [] {
  std::array<float, 256> table{};
  for (int i = 0; i < 256; ++i) table[i] = static_cast<float>(i) / 255.0f;
  return table;
}();

// Channels clamped to [0, 1], then to the nearest byte.
inline float Clamp01(float v) {
  return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
inline std::uint8_t ToByte(float v) {
  return static_cast<std::uint8_t>(Clamp01(v) * 255.0f + 0.5f);
}

// `color` source over `dst`, weighted by its alpha. Inlined into every painter's pixel loop.
[[gnu::always_inline]] inline void BlendOnto(Color32& dst, Color color) {
  const float sa = Clamp01(color.a);
  if (sa <= 0.0f) return;
  if (sa >= 1.0f) {
    dst = {ToByte(color.r), ToByte(color.g), ToByte(color.b), 255};
    return;
  }
  const float keep_opaque = 1.0f - sa;
  if (dst.a == 255) {
    // Over an opaque pixel the covered alpha sa + (1 - sa) rounds to exactly 1 in float, so the general
    // case below divides by 1: the same bytes without the divisions. The frame is always opaque.
    auto mix = [&](float s, std::uint8_t d) { return Clamp01(s) * sa + kByteUnit[d] * keep_opaque; };
    dst = {ToByte(mix(color.r, dst.r)), ToByte(mix(color.g, dst.g)), ToByte(mix(color.b, dst.b)), 255};
    return;
  }
  const float keep = kByteUnit[dst.a] * keep_opaque;
  const float out_a = sa + keep;
  auto mix = [&](float s, std::uint8_t d) { return (Clamp01(s) * sa + kByteUnit[d] * keep) / out_a; };
  dst = {ToByte(mix(color.r, dst.r)), ToByte(mix(color.g, dst.g)), ToByte(mix(color.b, dst.b)),
         ToByte(out_a)};
}

class Raster {
 public:
  // `width` x `height` pixels (each at least 1) of `fill`; `storage` lends its memory (a previous frame's
  // `TakePixels`), so that a frame of the same size allocates nothing. `workers` as for `set_workers`.
  Raster(int width, int height, Color fill, std::vector<Color32> storage = {},
         BandWorkers* workers = nullptr);

  int width() const { return width_; }
  int height() const { return height_; }
  PixelBox bounds() const { return {0, 0, width_, height_}; }

  // Draws `color` over the pixel, weighted by its alpha (source over); channels are clamped to [0, 1]
  // first. The caller keeps (x, y) inside `bounds()`.
  [[gnu::always_inline]] void Blend(int x, int y, Color color) {
    BlendOnto(pixels_[static_cast<std::size_t>(y) * width_ + x], color);
  }
  // `color` over the pixels [x0, x1) of row `y`, as `Blend` on each; the caller keeps them in bounds.
  void BlendRow(int y, int x0, int x1, Color color);
  Color32 At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  std::span<const Color32> pixels() const { return pixels_; }
  // The pixels, moved out: the raster is empty afterwards.
  std::vector<Color32> TakePixels() { return std::move(pixels_); }

  // The threads large paint calls may split their rows over (band_workers.h); null (the default)
  // paints on the calling thread. Not owned.
  BandWorkers* workers() const { return workers_; }
  void set_workers(BandWorkers* workers) { workers_ = workers; }

 private:
  int width_;
  int height_;
  std::vector<Color32> pixels_;
  BandWorkers* workers_ = nullptr;
};

}  // namespace engine::detail
