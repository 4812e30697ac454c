#pragma once
// A texture that a producer (a video player) draws into every frame, shown by raw images through
// `texture()`. Its RGBA8 pixels (rows from the bottom) belong to the render texture; the texture shown
// reads them as they are, and `MarkUpdated` tells views that they changed.
//
// Temporaries come from a small pool keyed by size: `GetTemporary` hands out a released one of the same
// size when there is one, `ReleaseTemporary` gives it back (cleared). Main thread only.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/engine/media/texture2d.h"

namespace engine {

class RenderTexture {
 public:
  // A cleared render texture of `width` x `height` (each clamped to [1, Texture2D::kMaxSize]).
  // `depthBuffer` is kept for the record; the software renderer draws no depth.
  RenderTexture(int width, int height, int depthBuffer = 0);
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBuffer = 0);
  static void ReleaseTemporary(std::shared_ptr<RenderTexture> texture);
  // Released temporaries waiting in the pool.
  static int pooledCount();

  int width() const { return width_; }
  int height() const { return height_; }
  int depth() const { return depth_; }
  // What a raw image shows.
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  std::span<std::uint8_t> pixels() { return pixels_; }
  void MarkUpdated() { texture_->Apply(false); }
  void Clear();

 private:
  int width_ = 1;
  int height_ = 1;
  int depth_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::shared_ptr<Texture2D> texture_;
};

}  // namespace engine
