#pragma once
// Region attachments made in code from an image, to show a picture (a downloaded icon) in a slot:
//
//   slot->set_attachment(skeleton::ToRegionAttachment(texture, {.name = "icon", .premultiplyAlpha = true}));
#include <memory>
#include <string>

#include "platform/engine/math/vector2.h"
#include "platform/engine/media/sprite.h"
#include "platform/engine/media/texture2d.h"
#include "platform/skeleton/attachment.h"

namespace skeleton {

struct ImageRegionSettings {
  // The attachment's name; empty: the image's name.
  std::string name{};
  // Attachment units per image pixel.
  float scale = 0.01f;
  // Degrees, counter-clockwise.
  float rotation = 0.0f;
  // Where the image's pivot (a texture's centre) lies in the slot's bone space.
  engine::Vector2 offset{};
  // Gives the attachment its own RGBA32 copy of the pixels with the colours multiplied by their alpha,
  // for drawing that expects premultiplied colours. Needs a readable image.
  bool premultiplyAlpha = false;
};

// The whole texture as a region attachment of its size times `scale`, centred on `offset`. Null, with
// an error line, for a null texture, a non-positive scale, or a copy asked of an unreadable texture.
std::shared_ptr<RegionAttachment> ToRegionAttachment(const std::shared_ptr<engine::Texture2D>& texture,
                                                     const ImageRegionSettings& settings = {});
// The sprite's part of its texture, placed so that the sprite's pivot lies on `offset`. Null, with an
// error line, as above.
std::shared_ptr<RegionAttachment> ToRegionAttachment(const std::shared_ptr<engine::Sprite>& sprite,
                                                     const ImageRegionSettings& settings = {});

}  // namespace skeleton
