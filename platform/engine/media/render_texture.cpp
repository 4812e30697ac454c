/*
 * Pairs each drawing surface with a CPU pixel buffer and recycles released surfaces through one
 * static pool. The constructor allocates the pixels and lays an external texture over them, so
 * drawing into the buffer needs no copy, and Clear reports its change through MarkUpdated.
 * ReleaseTemporary blanks a surface before pooling it, which lets GetTemporary hand it out as it
 * is.
 */
#include "platform/engine/media/render_texture.h"

#include <algorithm>

namespace engine {
namespace {

// A handful of released temporaries is enough for the few surfaces a screen shows; more are dropped.
constexpr std::size_t kPoolLimit = 4;

std::vector<std::shared_ptr<RenderTexture>>& Pool() {
  static std::vector<std::shared_ptr<RenderTexture>> pool;
  return pool;
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBuffer)
    : width_(std::clamp(width, 1, Texture2D::kMaxSize)),
      height_(std::clamp(height, 1, Texture2D::kMaxSize)),
      depth_(depthBuffer),
      pixels_(static_cast<std::size_t>(width_) * height_ * 4, 0) {
  // The texture keeps this raw pointer, so pixels_ must not be resized while texture_ is in use.
  texture_ =
      Texture2D::CreateExternalTexture(width_, height_, TextureFormat::RGBA32, false, true, pixels_.data());
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBuffer) {
  auto& pool = Pool();
  for (auto it = pool.begin(); it != pool.end(); ++it) {
    if ((*it)->width_ == width && (*it)->height_ == height && (*it)->depth_ == depthBuffer) {
      auto texture = std::move(*it);
      pool.erase(it);
      return texture;
    }
  }
  return std::make_shared<RenderTexture>(width, height, depthBuffer);
}

void RenderTexture::ReleaseTemporary(std::shared_ptr<RenderTexture> texture) {
  if (!texture) return;
  auto& pool = Pool();
  // A repeated release is ignored; two pool entries would give one buffer to two callers.
  if (std::find(pool.begin(), pool.end(), texture) != pool.end()) return;
  texture->Clear();
  if (pool.size() < kPoolLimit) pool.push_back(std::move(texture));
}

int RenderTexture::pooledCount() {
  return static_cast<int>(Pool().size());
}

void RenderTexture::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  MarkUpdated();
}

}  // namespace engine
