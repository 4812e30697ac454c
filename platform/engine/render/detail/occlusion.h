#pragma once
// What later graphics paint over opaquely, so that the pixels they hide are not painted first. Internal
// to platform/engine/render.
//
// A graphic covers its box opaquely when every pixel it paints there ends fully opaque whatever was
// below: a plain rectangle or an unsliced, unfilled image in a colour of alpha 1 and no gradient, whose
// sprite (if any) has only texels of alpha 255 in the region it samples. Text, meshes, raw images and the
// other image types are never counted. Cutting such boxes out of an earlier graphic's clip changes no
// pixel of the frame, as the later graphic replaces each of them whole.
#include <cstdint>
#include <map>
#include <span>
#include <tuple>

#include "platform/engine/math/rect.h"
#include "platform/engine/render/detail/raster.h"

namespace engine {
class Camera;
class Graphic;
class Texture2D;
}  // namespace engine

namespace engine::detail {

// Whether the region of a texture a sprite samples is opaque, remembered between frames. Each answer is
// kept for a version of the texture's pixels (its instance, its `Apply` count and its pixel buffer), so
// pixels changed and applied are looked at again. Main thread.
class OpacityCache {
 public:
  // Every texel `TextureSampler(texture, region)` may read has alpha 255; false for a texture that keeps
  // no pixels.
  bool Opaque(const Texture2D& texture, const Rect& region);
  // Forgets the textures not asked about since the last call: they were destroyed or left the screen.
  void EndFrame();

 private:
  using Key = std::tuple<int, int, int, int, int>;  // instance id, texel region x0, y0, x1, y1
  struct Entry {
    std::uint64_t updates = 0;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    bool opaque = false;
    bool used = false;
  };
  std::map<Key, Entry> entries_;
};

// The pixels of `clip` `graphic` paints over opaquely (through `cam`, null for an overlay), or an empty box.
// Main thread.
PixelBox OpaqueCover(const Graphic& graphic, const Camera* cam, const PixelBox& clip, OpacityCache& cache);

// `clip` less the rows and columns along its edges that one of `later` covers across the whole of the
// clip, repeated until none does: what may still show of a graphic painted before them. Exact for
// boxes that stack or abut; a box in the middle of the clip leaves it whole.
PixelBox Uncovered(PixelBox clip, std::span<const PixelBox> later);

}  // namespace engine::detail
