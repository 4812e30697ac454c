#pragma once
// A graphic that shows a texture (or a part of it, by `uvRect`) without a sprite: downloaded pictures,
// video frames.
#include <memory>
#include <string_view>

#include "platform/engine/math/rect.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/serialization.h"
#include "platform/engine/ui/graphic.h"

namespace engine {

class RawImage : public Graphic {
 public:
  RawImage() = default;
  std::string_view TypeName() const override { return "RawImage"; }

  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  void set_texture(std::shared_ptr<Texture2D> texture) { texture_ = std::move(texture); }
  // The part of the texture shown, in normalised texture coordinates.
  Rect uvRect() const { return uv_rect_; }
  void set_uvRect(Rect rect) { uv_rect_ = rect; }

  // Makes the rectangle the shown part's size in texture pixels (anchors collapsed to `anchorMin`).
  void SetNativeSize() override;

  static void Fields(FieldList<RawImage>& f);

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect uv_rect_{0, 0, 1, 1};
};

}  // namespace engine
