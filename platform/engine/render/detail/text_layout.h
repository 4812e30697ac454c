#pragma once
// Lays a Text out in real glyph metrics: runs of the rich-text markup (sizes, bold, italic, colours),
// lines broken at explicit newlines and, when wrapping, before the word that would cross the right
// edge (a word wider than the box breaks between characters), lines that do not fit the box's height
// dropped when the text truncates, each line aligned across and the block aligned up and down by the
// text's anchor. With best fit, the largest base size between the text's limits whose layout fits is
// chosen. Internal to platform/engine/render.
#include <vector>

#include "platform/engine/math/color.h"

namespace engine {
class Text;
}  // namespace engine

namespace engine::detail {

class FontFace;
class FontLibrary;

struct PlacedGlyph {
  FontFace* face = nullptr;
  int glyph = 0;
  float size = 0;      // pixels per em
  float x = 0;         // the pen, pixels right of the box's left edge
  float baseline = 0;  // pixels below the box's top edge
  Color color{};       // the run's colour (markup or the text's own)
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  int font_size = 0;  // the base size laid out (the chosen one with best fit)
  // The laid-out block, pixels: the widest line and the lines' heights.
  float width = 0;
  float height = 0;
};

// `text` in a box of `width` x `height` pixels whose canvas units are `pixels_per_unit` pixels. Spaces
// and characters the font lacks still advance; nothing is placed when the fonts are missing.
TextLayout LayoutText(const Text& text, float width, float height, float pixels_per_unit, FontLibrary& fonts);

}  // namespace engine::detail
