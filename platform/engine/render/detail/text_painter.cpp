/*
 * Turns a text into pixels in two steps: PaintText works out the screen box and the scale and has
 * the text laid out, then PaintLayout blends the glyphs' coverage bitmaps into the raster.
 * PaintLayout needs no Text, so a caller with a box and a layout of its own can enter there. The
 * clip bounds the painting, not the box.
 */
#include "platform/engine/render/detail/text_painter.h"

#include <cmath>

#include "platform/engine/render/detail/font_face.h"
#include "platform/engine/render/detail/screen_geometry.h"
#include "platform/engine/render/detail/text_layout.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"

namespace engine::detail {

void PaintText(Raster& raster, const PixelBox& clip, const Text& text, const Camera* cam, Color tint,
               FontLibrary& fonts) {
  const RectTransform* rt = text.rectTransform();
  if (!rt || text.text().empty() || clip.empty()) return;
  const ScreenQuad box = ToScreen(*rt, rt->rect(), cam);
  const Canvas* canvas = text.canvas();
  const float ppu = PixelsPerUnit(*rt, cam, canvas ? canvas->scaleFactor() : 1.0f);
  const TextLayout layout = LayoutText(text, box.width(), box.height(), ppu, fonts);
  PaintLayout(raster, clip, box, layout, tint);
}

void PaintLayout(Raster& raster, const PixelBox& clip, const ScreenQuad& box, const TextLayout& layout,
                 Color tint) {
  for (const PlacedGlyph& g : layout.glyphs) {
    const Color color = g.color * tint;
    if (color.a <= 0.0f) continue;
    const GlyphBitmap& bitmap = g.face->Bitmap(g.glyph, g.size);
    if (bitmap.coverage.empty()) continue;
    // The pen snaps to whole pixels: glyph bitmaps are rendered once per size, not per offset.
    const int pen_x = static_cast<int>(std::lround(box.x0 + g.x));
    // The layout counts down from the box's top and the raster counts up, hence the subtraction.
    // With y1 = 100 and a baseline of 12 this is 88; a bitmap with top = -10 and 10 rows then
    // fills rows 97 down to 88.
    const int baseline_y = static_cast<int>(std::lround(box.y1 - g.baseline));
    for (int row = 0; row < bitmap.height; ++row) {
      // Bitmap rows run down from `top`; screen rows run up from the bottom.
      const int y = baseline_y - (bitmap.top + row) - 1;
      if (y < clip.y0 || y >= clip.y1) continue;
      for (int col = 0; col < bitmap.width; ++col) {
        const int x = pen_x + bitmap.left + col;
        if (x < clip.x0 || x >= clip.x1) continue;
        const std::uint8_t coverage = bitmap.coverage[static_cast<std::size_t>(row) * bitmap.width + col];
        if (coverage == 0) continue;
        Color c = color;
        // Coverage scales the alpha alone, so a glyph's edge fades into what lies below without
        // changing hue.
        c.a *= static_cast<float>(coverage) / 255.0f;
        raster.Blend(x, y, c);
      }
    }
  }
}

}  // namespace engine::detail
