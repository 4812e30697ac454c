#pragma once
// What a slot shows. The one kind here is the region attachment: a textured rectangle placed in its
// slot's bone space.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/math/color.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/media/texture2d.h"

namespace skeleton {

class Attachment {
 public:
  explicit Attachment(std::string name) : name_(std::move(name)) {}
  virtual ~Attachment() = default;

  // The name animations and skins know the attachment by.
  const std::string& name() const { return name_; }
  virtual std::string_view TypeName() const = 0;

 private:
  std::string name_;
};

// A rectangle of `width` x `height` units centred on (`x`, `y`) in bone space, scaled and then rotated
// (degrees, counter-clockwise) about its centre. Attachments read from skeleton data name their art by
// `path` and carry no texture (the drawing side finds the art); attachments made from an image in code
// carry their texture and the part of it they show.
class RegionAttachment final : public Attachment {
 public:
  explicit RegionAttachment(std::string name) : Attachment(std::move(name)) {}
  std::string_view TypeName() const override { return "RegionAttachment"; }

  std::string path{};
  float x = 0.0f;
  float y = 0.0f;
  float rotation = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float width = 0.0f;
  float height = 0.0f;
  engine::Color color = engine::Color::white();
  std::shared_ptr<engine::Texture2D> texture{};
  // The part of `texture` shown, in normalised texture coordinates.
  engine::Rect uvs{0.0f, 0.0f, 1.0f, 1.0f};
  // The texture's colours are already multiplied by their alpha.
  bool premultipliedAlpha = false;

  // Corners in bone space, clockwise from the lower left: lower left, upper left, upper right, lower
  // right (the order of `UvCorners`).
  std::array<engine::Vector2, 4> LocalCorners() const;
  std::array<engine::Vector2, 4> UvCorners() const;
};

}  // namespace skeleton
