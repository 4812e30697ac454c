/*
 * Works out which pixels need no painting because something opaque is drawn over them later.
 * OpaqueCover gives the box a graphic fully hides, asking OpacityCache whether its sprite has any
 * translucent texel, and Uncovered trims a clip by such boxes. Answers lean towards painting: an
 * empty cover hides nothing.
 */
#include "platform/engine/render/detail/occlusion.h"

#include <algorithm>
#include <memory>

#include "platform/engine/game_object.h"
#include "platform/engine/media/sprite.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/render/detail/screen_geometry.h"
#include "platform/engine/render/detail/texture_sampler.h"
#include "platform/engine/render/ui_mesh.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_gradient.h"

namespace engine::detail {

// Scans the region's alpha once and reuses the answer while the pixel buffer's address, size and
// update count stay the same. An unreadable texture counts as not opaque.
bool OpacityCache::Opaque(const Texture2D& texture, const Rect& region) {
  const TextureSampler sampler(texture, region);
  if (!sampler.readable()) return false;
  const TextureSampler::Region r = sampler.region();
  const std::span<const std::uint8_t> pixels = texture.GetRawTextureData();
  Entry& entry = entries_[Key{texture.GetInstanceID(), r.x0, r.y0, r.x1, r.y1}];
  // Set before the early return, so that a reused answer also survives the next EndFrame.
  entry.used = true;
  if (entry.data == pixels.data() && entry.size == pixels.size() && entry.updates == texture.updateCount())
    return entry.opaque;
  entry = Entry{.updates = texture.updateCount(), .data = pixels.data(), .size = pixels.size(), .used = true};
  const std::size_t width = static_cast<std::size_t>(texture.width());
  entry.opaque = true;
  for (int y = r.y0; y < r.y1 && entry.opaque; ++y) {
    // Points at the alpha byte of the row's first texel, four bytes to a texel: width 4, y 1, x0 2
    // gives (4 + 2) * 4 + 3 = 27.
    const std::uint8_t* row = pixels.data() + (static_cast<std::size_t>(y) * width + r.x0) * 4 + 3;
    for (int x = r.x0; x < r.x1; ++x, row += 4)
      if (*row != 255) {
        entry.opaque = false;
        break;
      }
  }
  return entry.opaque;
}

void OpacityCache::EndFrame() {
  // Entries not asked for since the previous call go first; clearing the marks before this would
  // erase them all.
  std::erase_if(entries_, [](const auto& kv) { return !kv.second.used; });
  for (auto& [key, entry] : entries_) entry.used = false;
}

PixelBox OpaqueCover(const Graphic& graphic, const Camera* cam, const PixelBox& clip, OpacityCache& cache) {
  const RectTransform* rt = graphic.rectTransform();
  if (!rt || dynamic_cast<const Text*>(&graphic) || dynamic_cast<const RawImage*>(&graphic)) return {};
  if (FindUiMeshReader(graphic.TypeName())) return {};
  if (graphic.drawColor().a < 1.0f) return {};
  if (const UIGradient* gradient = graphic.gameObject()->GetComponent<UIGradient>();
      gradient && gradient->isActiveAndEnabled())
    return {};
  Rect local = rt->rect();
  if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
    // Other image types may leave parts of the rectangle unpainted or repeat the sprite, so they
    // are not counted as cover.
    if (image->type() != Image::Type::Simple) return {};
    const std::shared_ptr<Sprite>& sprite = image->activeSprite();
    if (sprite && sprite->texture() && !cache.Opaque(*sprite->texture(), sprite->rect())) return {};
    // The drawing rectangle, not the full one, since a preserved aspect can leave margins that
    // hide nothing.
    local = image->drawingRect();
  }
  return ToScreen(*rt, local, cam).pixels().Intersect(clip);
}

PixelBox Uncovered(PixelBox clip, std::span<const PixelBox> later) {
  for (bool cut = true; cut && !clip.empty();) {
    cut = false;
    for (const PixelBox& o : later) {
      if (o.empty()) continue;
      if (o.x0 <= clip.x0 && o.x1 >= clip.x1) {
        // Across the whole width: off the bottom or the top.
        if (o.y0 <= clip.y0 && o.y1 > clip.y0) {
          // Clamped so that a box covering everything leaves an empty clip rather than an inverted
          // one.
          clip.y0 = std::min(o.y1, clip.y1);
          cut = true;
        } else if (o.y1 >= clip.y1 && o.y0 < clip.y1) {
          clip.y1 = std::max(o.y0, clip.y0);
          cut = true;
        }
      } else if (o.y0 <= clip.y0 && o.y1 >= clip.y1) {
        // Up the whole height: off the left or the right.
        if (o.x0 <= clip.x0 && o.x1 > clip.x0) {
          clip.x0 = std::min(o.x1, clip.x1);
          cut = true;
        } else if (o.x1 >= clip.x1 && o.x0 < clip.x1) {
          clip.x1 = std::max(o.x0, clip.x0);
          cut = true;
        }
      }
      if (clip.empty()) break;
    }
  }
  return clip;
}

}  // namespace engine::detail
