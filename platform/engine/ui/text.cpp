/*
 * Estimates text size from fixed per-character advances instead of font metrics. Everything starts
 * from runs(), which yields styled pieces of the text; Measure lays them out into lines broken
 * only at newlines, and the preferred sizes take the widest line or add up the heights. Nothing is
 * cached, so each call parses and measures again.
 */
#include "platform/engine/ui/text.h"

#include <algorithm>
#include <string_view>

#include "platform/engine/ui/detail/utf8.h"

namespace engine {
namespace {

// Advance of one character in ems.
float Advance(char32_t c) {
  if (c == U' ') return 0.3f;
  // ASCII is sorted into narrow, wide and ordinary characters; the ordinary advance is also what
  // digits and lower-case letters such as `m` get.
  if (c < 0x80) {
    static constexpr std::u32string_view kNarrow = U"iIl.,:;'!|`";
    static constexpr std::u32string_view kWide = U"MW@";
    if (kNarrow.find(c) != std::u32string_view::npos) return 0.3f;
    if (kWide.find(c) != std::u32string_view::npos) return 0.85f;
    return 0.55f;
  }
  // Hangul, CJK, kana and full-width forms take a whole em.
  const bool full_width = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                          (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                          (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) ||
                          (c >= 0x20000 && c <= 0x3FFFD);
  return full_width ? 1.0f : 0.6f;
}

struct Line {
  float width = 0;
  int size = 0;  // largest font size on the line
};

std::vector<Line> Measure(const std::vector<TextRun>& runs, int base_size, bool bold_style) {
  // There is always at least one line, so lines.back() is valid and empty text measures as one
  // line of the base size.
  std::vector<Line> lines(1);
  lines.back().size = base_size;
  bool line_has_text = false;
  for (const TextRun& run : runs) {
    // Bold from the run and bold from the component do not add up; either one widens by 5% once.
    const float weight = run.bold || bold_style ? 1.05f : 1.0f;
    for (char32_t c : detail::DecodeUtf8(run.text)) {
      // The current line carries on from run to run; only a newline ends it. A trailing newline
      // therefore adds an empty line of base size.
      if (c == U'\n') {
        lines.push_back(Line{0, base_size});
        line_has_text = false;
        continue;
      }
      Line& line = lines.back();
      // The first character replaces the base size instead of competing with it, so a line holding
      // only size 10 text in a size 14 component is 10 high. Later runs can only raise it.
      line.size = line_has_text ? std::max(line.size, run.size) : run.size;
      line_has_text = true;
      // "Hi" at size 14 is (0.55 + 0.3) * 14 = 11.9, or 12.495 in bold.
      line.width += Advance(c) * static_cast<float>(run.size) * weight;
    }
  }
  return lines;
}

}  // namespace

std::vector<TextRun> Text::runs() const {
  if (rich_text_) return ParseRichText(text_, font_size_, color());
  if (text_.empty()) return {};
  // font_style_ is not written into the run, which is why preferredWidth passes bold to Measure
  // separately. Markup characters stay in the text as ordinary characters here.
  return {TextRun{text_, font_size_, false, false, color()}};
}

std::string Text::plainText() const {
  std::string out;
  for (const TextRun& r : runs()) out += r.text;
  return out;
}

float Text::preferredWidth() const {
  const bool bold = font_style_ == FontStyle::Bold || font_style_ == FontStyle::BoldAndItalic;
  float widest = 0;
  for (const Line& l : Measure(runs(), font_size_, bold)) widest = std::max(widest, l.width);
  return widest;
}

float Text::preferredHeight() const {
  // Needed because Measure would report one line for empty text. Text that is only markup is not
  // empty and still gets one line's height.
  if (text_.empty()) return 0.0f;
  float height = 0;
  // Weight affects width alone, so bold is passed as false. Two lines of size 14 with spacing 1.5
  // give 21 + 21 = 42.
  for (const Line& l : Measure(runs(), font_size_, false))
    height += static_cast<float>(l.size) * line_spacing_;
  return height;
}

// Goes through the getters and setters, after the entries inherited from Graphic, so logic added
// to a setter also applies to values set this way.
void Text::Fields(FieldList<Text>& f) {
  f.Inherit<Graphic>();
  f("text", &Text::text, &Text::set_text);
  f("font", &Text::font, &Text::set_font);
  f("fontSize", &Text::fontSize, &Text::set_fontSize);
  f("fontStyle", &Text::fontStyle, &Text::set_fontStyle);
  f("lineSpacing", &Text::lineSpacing, &Text::set_lineSpacing);
  f("supportRichText", &Text::supportRichText, &Text::set_supportRichText);
  f("alignment", &Text::alignment, &Text::set_alignment);
  f("alignByGeometry", &Text::alignByGeometry, &Text::set_alignByGeometry);
  f("horizontalOverflow", &Text::horizontalOverflow, &Text::set_horizontalOverflow);
  f("verticalOverflow", &Text::verticalOverflow, &Text::set_verticalOverflow);
  f("resizeTextForBestFit", &Text::resizeTextForBestFit, &Text::set_resizeTextForBestFit);
  f("resizeTextMinSize", &Text::resizeTextMinSize, &Text::set_resizeTextMinSize);
  f("resizeTextMaxSize", &Text::resizeTextMaxSize, &Text::set_resizeTextMaxSize);
}

}  // namespace engine
