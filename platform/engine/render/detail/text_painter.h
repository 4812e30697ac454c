#pragma once
// Paints a Text into the frame: laid out (text_layout.h) in its rectangle's screen box at the pixels
// its canvas units cover there, so that font sizes follow the canvas scale factor and any scaling on
// the way. Glyphs are drawn upright and may run past the rectangle (overflow modes); only `clip`
// bounds them. Internal to platform/engine/render.
#include "platform/engine/math/color.h"
#include "platform/engine/render/detail/raster.h"

namespace engine {
class Camera;
class Text;
}  // namespace engine

namespace engine::detail {

class FontLibrary;
struct ScreenQuad;
struct TextLayout;

// `tint` multiplies each run's colour (the graphic's renderer tint, with the canvas groups' alpha).
void PaintText(Raster& raster, const PixelBox& clip, const Text& text, const Camera* cam, Color tint,
               FontLibrary& fonts);

// Paints glyphs already laid out in `box` (screen pixels), each in its run's colour times `tint`.
void PaintLayout(Raster& raster, const PixelBox& clip, const ScreenQuad& box, const TextLayout& layout,
                 Color tint);

}  // namespace engine::detail
