#pragma once
// Paints images, raw images and plain graphics into the frame. Internal to platform/engine/render.
//
// An image covers its drawing rectangle (`Image::drawingRect`, which honours `preserveAspect`): its
// sprite sampled over the rectangle and tinted by the colour, or the colour alone without a sprite.
// Sliced images keep their sprite borders at the sprite's size in canvas units (shrunk together when
// the rectangle is smaller than both borders) and may leave the centre out; tiled images repeat the
// sprite at its size from the rectangle's lower-left corner; filled images show the part
// `fillAmount` of the whole picture along the fill method (the picture is cropped, never squeezed).
#include <span>

#include "platform/engine/math/color.h"
#include "platform/engine/render/detail/raster.h"

namespace engine {
class Camera;
class Graphic;
class Image;
class RawImage;
class Texture2D;
}  // namespace engine

namespace engine::detail {

// What a paint call saw that the caller may want to report.
struct PaintOutcome {
  // The texture to draw keeps no pixels (made non-readable); nothing was drawn.
  const Texture2D* unreadable = nullptr;
};

// Each paints within `clip`, mapping the element's rectangle through `cam` (null: overlay), with
// `color` (the graphic's draw colour) multiplying every texel. `row_scale`, when not empty, holds one
// colour for each row of `clip` from its bottom (a gradient's), multiplying `color` on that row.
// Large rectangles are painted in bands on the raster's workers.
PaintOutcome PaintImage(Raster& raster, const PixelBox& clip, const Image& image, const Camera* cam,
                        Color color, std::span<const Color> row_scale = {});
PaintOutcome PaintRawImage(Raster& raster, const PixelBox& clip, const RawImage& image, const Camera* cam,
                           Color color, std::span<const Color> row_scale = {});
// The whole rectangle in `color`: what a graphic without content of its own draws.
void PaintQuad(Raster& raster, const PixelBox& clip, const Graphic& graphic, const Camera* cam, Color color,
               std::span<const Color> row_scale = {});

// Whether the point at normalised (fx, fy) of an image's rectangle is inside its filled part.
bool InsideFill(const Image& image, float fx, float fy);

}  // namespace engine::detail
