/*
 * Turns a text's characters into positioned glyphs inside a pixel box. Build does one complete
 * layout at a given size: RunsAt splits the text into styled runs, Itemise measures their
 * characters, BreakLines cuts the items into index ranges, and Build then stacks, drops and aligns
 * the lines. LayoutText calls Build once, or repeatedly in a binary search when best fit is on.
 * Font sizes are in canvas units until Itemise multiplies them by ppu; everything after that is in
 * pixels.
 */
#include "platform/engine/render/detail/text_layout.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/engine/render/detail/font_face.h"
#include "platform/engine/render/detail/font_library.h"
#include "platform/engine/ui/rich_text.h"
#include "platform/engine/ui/text.h"

namespace engine::detail {
namespace {

// Larger glyphs would cost more memory than any screen can show.
constexpr float kMaxGlyphSize = 1024.0f;
// Layout arithmetic in floats: a line that fits exactly must not be pushed out by rounding.
constexpr float kFitTolerance = 0.01f;

// Malformed sequences become U+FFFD, one per bad byte.
std::u32string DecodeUtf8(std::string_view s) {
  static constexpr char32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};  // overlong forms are malformed
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto lead = static_cast<unsigned char>(s[i]);
    // Stays -1 for a byte that cannot start a sequence, such as a stray continuation byte, and so
    // marks it malformed.
    int extra = -1;
    char32_t c = 0;
    if (lead < 0x80) {
      extra = 0;
      c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      c = lead & 0x07;
    }
    // Checks that the whole sequence lies within the string before the loop reads its continuation
    // bytes.
    bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(s[i + k]);
      ok = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    // `!ok` must be tested first, as extra may be -1 and would index before the table. Surrogates
    // and values past U+10FFFF are refused too. The bytes C0 80 decode to 0, below the two-byte
    // minimum 0x80, so C0 is replaced and 80 is then judged by itself.
    if (!ok || c < kSmallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// One measured character. `size` and `advance` are in pixels, and `advance` includes the kerning
// towards the next character; a newline keeps glyph and advance at zero.
struct Item {
  char32_t code = 0;
  FontFace* face = nullptr;
  int glyph = 0;
  float size = 0;
  float advance = 0;
  Color color{};
};

// The range [begin, end) of items. `width` and `metrics` are filled in by Build after the breaks
// are known.
struct Line {
  std::size_t begin = 0;
  std::size_t end = 0;
  float width = 0;
  LineMetrics metrics{};
};

struct Attempt {
  TextLayout layout{};
  // Every line kept and the block inside the box.
  bool fits = false;
};

std::vector<TextRun> RunsAt(const Text& text, int size) {
  if (text.supportRichText()) return ParseRichText(text.text(), size, text.color());
  if (text.text().empty()) return {};
  // Bold and italic stay false here because Itemise adds the text's own style to every run.
  return {TextRun{text.text(), size, false, false, text.color()}};
}

// The text as measured characters; false when there is no face to measure with.
bool Itemise(const std::vector<TextRun>& runs, FontStyle style, float ppu, FontLibrary& fonts,
             std::vector<Item>& items) {
  const bool style_bold = style == FontStyle::Bold || style == FontStyle::BoldAndItalic;
  const bool style_italic = style == FontStyle::Italic || style == FontStyle::BoldAndItalic;
  for (const TextRun& run : runs) {
    FontFace* face = fonts.Face(run.bold || style_bold, run.italic || style_italic);
    if (!face) return false;
    // Clamped as a float after scaling, so glyph sizes stay bounded however large the markup size
    // or the canvas scale is.
    const float size = std::clamp(static_cast<float>(run.size) * ppu, 0.0f, kMaxGlyphSize);
    for (char32_t c : DecodeUtf8(run.text)) {
      if (c == U'\r') continue;
      if (c == U'\t') c = U' ';
      Item item{c, face, 0, size, 0, run.color};
      if (c != U'\n') {
        item.glyph = face->GlyphIndex(c);
        item.advance = face->Advance(item.glyph, size);
        if (!items.empty()) {
          Item& prev = items.back();
          // Kerning is known only once the next character is, so it is added to the previous
          // advance. Pairs split by a newline or by a change of face or size get none.
          if (prev.code != U'\n' && prev.face == face && prev.size == size)
            prev.advance += face->Kerning(prev.glyph, item.glyph, size);
        }
      }
      items.push_back(item);
    }
  }
  return true;
}

// Splits the items into lines, greedily from left to right. `x` is the width of the current line
// up to item i, and `start` is its first item.
std::vector<Line> BreakLines(const std::vector<Item>& items, bool wrap, float max_width) {
  std::vector<Line> lines;
  std::size_t start = 0;
  float x = 0;
  constexpr std::size_t kNoSpace = static_cast<std::size_t>(-1);
  std::size_t last_space = kNoSpace;
  // Items from `end` up to `next` belong to no line, which is how newlines and the space at a
  // break vanish. The caller has to set `x` for the new line.
  auto close = [&](std::size_t end, std::size_t next) {
    lines.push_back(Line{start, end});
    start = next;
    last_space = kNoSpace;
  };
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    if (item.code == U'\n') {
      close(i, i + 1);
      x = 0;
      continue;
    }
    // Before the line's last space first; if the word alone is still too wide, before this character.
    while (wrap && item.code != U' ' && i > start && x + item.advance > max_width + kFitTolerance) {
      // With advances of 10 and a width of 35, "ab cd" overflows at c (30 + 10), so the line ends
      // before the space and c starts the next one. "abcd" has no space and breaks before d.
      // Requiring i > start leaves at least one character on a line, so a very narrow box cannot
      // loop forever.
      if (last_space != kNoSpace) {
        const std::size_t space = last_space;
        close(space, space + 1);
        x = 0;
        // The part of the word already passed moves to the new line, so its width is counted again
        // from the new start.
        for (std::size_t k = start; k < i; ++k) x += items[k].advance;
      } else {
        close(i, i);
        x = 0;
      }
    }
    x += item.advance;
    if (item.code == U' ') last_space = i;
  }
  // Added even when empty, so a text ending in a newline has a blank last line that takes up
  // height.
  lines.push_back(Line{start, items.size()});
  return lines;
}

// Lays the text out at one base size. `width` and `height` are the box in pixels, while
// `font_size` is in canvas units.
Attempt Build(const Text& text, int font_size, float width, float height, float ppu, FontLibrary& fonts) {
  Attempt out;
  out.layout.font_size = font_size;
  std::vector<Item> items;
  // With nothing to draw or no face, any size counts as fitting, so best fit ends at its upper
  // limit with an empty layout.
  if (!Itemise(RunsAt(text, font_size), text.fontStyle(), ppu, fonts, items) || items.empty()) {
    out.fits = true;
    return out;
  }
  const bool bold = text.fontStyle() == FontStyle::Bold || text.fontStyle() == FontStyle::BoldAndItalic;
  const bool italic = text.fontStyle() == FontStyle::Italic || text.fontStyle() == FontStyle::BoldAndItalic;
  const LineMetrics base = fonts.Face(bold, italic)->Metrics(std::min(font_size * ppu, kMaxGlyphSize));

  std::vector<Line> lines = BreakLines(items, text.horizontalOverflow() == HorizontalWrapMode::Wrap, width);
  for (Line& line : lines) {
    // One past the last character that is not a space; a line of spaces alone keeps it at `begin`
    // and so has zero width.
    std::size_t last_ink = line.begin;
    LineMetrics m{};
    for (std::size_t k = line.begin; k < line.end; ++k) {
      const Item& item = items[k];
      const LineMetrics im = item.face->Metrics(item.size);
      m.ascent = std::max(m.ascent, im.ascent);
      m.descent = std::max(m.descent, im.descent);
      m.line_gap = std::max(m.line_gap, im.line_gap);
      if (item.code != U' ') last_ink = k + 1;
    }
    // A blank line has no items to take metrics from, so it gets those of the text's own style and
    // size.
    line.metrics = line.begin == line.end ? base : m;
    // Trailing spaces hang past the edge: they neither wrap nor shift the alignment.
    for (std::size_t k = line.begin; k < last_ink; ++k) line.width += items[k].advance;
  }

  const float spacing = text.lineSpacing();
  const bool truncate = text.verticalOverflow() == VerticalWrapMode::Truncate;
  std::vector<float> baselines;
  float top = 0;
  bool dropped = false;
  std::size_t kept = 0;
  for (const Line& line : lines) {
    // The first line that does not fit ends the layout, even if a later, smaller one would. The
    // line's plain height is tested, without the spacing factor.
    if (truncate && top + line.metrics.height() > height + kFitTolerance) {
      dropped = true;
      break;
    }
    baselines.push_back(top + line.metrics.ascent);
    // Spacing scales the step from one line's top to the next, and the last line's step counts
    // towards the block's height: two lines of 20 at 1.5 start at 0 and 30 and give a height of
    // 60.
    top += line.metrics.height() * spacing;
    ++kept;
  }
  float widest = 0;
  for (std::size_t i = 0; i < kept; ++i) widest = std::max(widest, lines[i].width);
  out.layout.width = widest;
  out.layout.height = top;
  out.fits = !dropped && top <= height + kFitTolerance && widest <= width + kFitTolerance;

  // The anchor is read as a 3 x 3 grid counted row by row: value 5 gives column 2 and row 1, so
  // right-aligned and vertically centred.
  const int anchor = static_cast<int>(text.alignment());
  const int column = anchor % 3;
  const int row = anchor / 3;
  // Negative when the block is taller than the box: centring 80 in 50 gives -15, so the overflow
  // is shared between top and bottom.
  const float y_offset = row == 0 ? 0.0f : row == 1 ? (height - top) / 2.0f : height - top;
  for (std::size_t i = 0; i < kept; ++i) {
    const Line& line = lines[i];
    float pen = column == 0 ? 0.0f : column == 1 ? (width - line.width) / 2.0f : width - line.width;
    for (std::size_t k = line.begin; k < line.end; ++k) {
      const Item& item = items[k];
      if (item.code != U' ')
        out.layout.glyphs.push_back(
            PlacedGlyph{item.face, item.glyph, item.size, pen, y_offset + baselines[i], item.color});
      // Spaces are not placed but still move the pen, otherwise words would run together.
      pen += item.advance;
    }
  }
  return out;
}

}  // namespace

TextLayout LayoutText(const Text& text, float width, float height, float pixels_per_unit,
                      FontLibrary& fonts) {
  if (!text.resizeTextForBestFit())
    return Build(text, text.fontSize(), width, height, pixels_per_unit, fonts).layout;
  // The largest size that fits, assuming that a smaller size never needs more room.
  int lo = std::max(1, std::min(text.resizeTextMinSize(), text.resizeTextMaxSize()));
  // Limits given in the wrong order collapse to one size: a minimum of 40 with a maximum of 20
  // searches only 20.
  int hi = std::max(lo, text.resizeTextMaxSize());
  Attempt best = Build(text, lo, width, height, pixels_per_unit, fonts);
  // When even the smallest size is too big, it is used as it is, overflowing or truncated.
  if (!best.fits) return best.layout;
  while (lo < hi) {
    // Rounds up so that the range shrinks on each pass: from 10 and 11 it tries 11, whereas
    // rounding down would try 10 and never move `lo`.
    const int mid = lo + (hi - lo + 1) / 2;
    Attempt attempt = Build(text, mid, width, height, pixels_per_unit, fonts);
    if (attempt.fits) {
      lo = mid;
      // `best` stays the layout for `lo`, so no final Build is needed after the search.
      best = std::move(attempt);
    } else {
      hi = mid - 1;
    }
  }
  return best.layout;
}

}  // namespace engine::detail
