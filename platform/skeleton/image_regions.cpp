/*
 * Builds region attachments from a whole texture or from a sprite's part of one. Both overloads
 * check the image, the scale and, when a copy is wanted, readability before making anything, so a
 * refused call logs one error and returns null. They then fill in name, path, size and placement,
 * and either share the source texture or give the region its own pixels through PremultipliedCopy.
 * The sprite overload also turns the pivot into a centre position and, when sharing, works out
 * which part of the texture to show.
 */
#include "platform/skeleton/image_regions.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/engine/log.h"

namespace skeleton {
namespace {

// NaN fails the comparison and infinity fails isfinite, so neither reaches the size calculation.
bool CheckScale(const ImageRegionSettings& settings, const std::string& what) {
  if (settings.scale > 0 && std::isfinite(settings.scale)) return true;
  engine::Debug::LogError("ToRegionAttachment(" + what + "): the scale must be positive");
  return false;
}

// An RGBA32 copy of `rect` (pixels, from the bottom left) of `source` with premultiplied colours.
std::shared_ptr<engine::Texture2D> PremultipliedCopy(const engine::Texture2D& source, int x0, int y0,
                                                     int width, int height) {
  auto copy = std::make_shared<engine::Texture2D>(width, height, engine::TextureFormat::RGBA32);
  std::vector<engine::Color32> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      engine::Color32 c = source.GetPixel32(x0 + x, y0 + y);
      // Adding 127 before the division rounds to nearest: red 10 at alpha 200 gives 2127 / 255 =
      // 8, where plain division would give 7. Alpha itself stays as it was.
      c.r = static_cast<std::uint8_t>((c.r * c.a + 127) / 255);
      c.g = static_cast<std::uint8_t>((c.g * c.a + 127) / 255);
      c.b = static_cast<std::uint8_t>((c.b * c.a + 127) / 255);
      pixels[static_cast<std::size_t>(y) * width + x] = c;
    }
  }
  copy->SetPixels32(pixels);
  copy->Apply();
  copy->set_name(source.name());
  copy->filterMode = source.filterMode;
  // Clamped whatever the source uses, so that filtering at one edge does not blend in pixels from
  // the opposite edge.
  copy->wrapMode = engine::TextureWrapMode::Clamp;
  return copy;
}

}  // namespace

std::shared_ptr<RegionAttachment> ToRegionAttachment(const std::shared_ptr<engine::Texture2D>& texture,
                                                     const ImageRegionSettings& settings) {
  if (!texture) {
    engine::Debug::LogError("ToRegionAttachment: no texture");
    return nullptr;
  }
  if (!CheckScale(settings, texture->name())) return nullptr;
  // Only the copy reads pixels; a shared texture need not be readable.
  if (settings.premultiplyAlpha && !texture->isReadable()) {
    engine::Debug::LogError("ToRegionAttachment(" + texture->name() +
                            "): the texture is not readable, so its pixels can't be copied");
    return nullptr;
  }
  auto region = std::make_shared<RegionAttachment>(settings.name.empty() ? texture->name() : settings.name);
  // The path keeps the image's name even when the settings rename the attachment.
  region->path = texture->name();
  region->width = static_cast<float>(texture->width()) * settings.scale;
  region->height = static_cast<float>(texture->height()) * settings.scale;
  region->x = settings.offset.x;
  region->y = settings.offset.y;
  region->rotation = settings.rotation;
  region->premultipliedAlpha = settings.premultiplyAlpha;
  region->texture = settings.premultiplyAlpha
                        ? PremultipliedCopy(*texture, 0, 0, texture->width(), texture->height())
                        : texture;
  return region;
}

std::shared_ptr<RegionAttachment> ToRegionAttachment(const std::shared_ptr<engine::Sprite>& sprite,
                                                     const ImageRegionSettings& settings) {
  if (!sprite || !sprite->texture()) {
    engine::Debug::LogError("ToRegionAttachment: no sprite");
    return nullptr;
  }
  const auto& texture = sprite->texture();
  if (!CheckScale(settings, sprite->name())) return nullptr;
  if (settings.premultiplyAlpha && !texture->isReadable()) {
    engine::Debug::LogError("ToRegionAttachment(" + sprite->name() +
                            "): the sprite's texture is not readable, so its pixels can't be copied");
    return nullptr;
  }
  const engine::Rect rect = sprite->rect();
  auto region = std::make_shared<RegionAttachment>(settings.name.empty() ? sprite->name() : settings.name);
  region->path = sprite->name();
  region->width = rect.width * settings.scale;
  region->height = rect.height * settings.scale;
  region->rotation = settings.rotation;
  // The region turns about its centre; the pivot's offset from the centre turns with it.
  const engine::Vector2 pivot = sprite->normalizedPivot();
  // From pivot to centre, in attachment units. A 100 by 50 pixel sprite at scale 0.01 with pivot
  // (0, 0) gives dx = 0.5 and dy = 0.25; turned by 90 degrees, the centre lies at offset + (-0.25,
  // 0.5).
  const float dx = (0.5f - pivot.x) * region->width;
  const float dy = (0.5f - pivot.y) * region->height;
  const float radians = settings.rotation * std::numbers::pi_v<float> / 180.0f;
  region->x = settings.offset.x + dx * std::cos(radians) - dy * std::sin(radians);
  region->y = settings.offset.y + dx * std::sin(radians) + dy * std::cos(radians);
  region->premultipliedAlpha = settings.premultiplyAlpha;
  if (settings.premultiplyAlpha) {
    // The copy holds just the sprite's pixels, so uvs keeps its default here.
    region->texture = PremultipliedCopy(*texture, static_cast<int>(rect.x), static_cast<int>(rect.y),
                                        static_cast<int>(rect.width), static_cast<int>(rect.height));
  } else {
    region->texture = texture;
    // Origin and size as fractions of the texture: a 32 by 32 rect at (64, 0) in a 128 by 64
    // texture gives {0.5, 0, 0.25, 0.5}.
    const float tw = static_cast<float>(texture->width());
    const float th = static_cast<float>(texture->height());
    region->uvs = {rect.x / tw, rect.y / th, rect.width / tw, rect.height / th};
  }
  return region;
}

}  // namespace skeleton
