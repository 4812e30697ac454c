#pragma once
// A graphic that shows text in a named font. There is no font rasteriser here: `preferredWidth` and
// `preferredHeight` are estimates from the font size (an average advance per character, full width for
// East Asian characters), good for layout decisions, not for pixel placement. With `supportRichText`
// the markup of rich_text.h sets the size, weight and colour of parts of the text.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/serialization.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rich_text.h"

namespace engine {

enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

class Text : public Graphic {
 public:
  Text() = default;
  std::string_view TypeName() const override { return "Text"; }

  // UTF-8, markup included.
  const std::string& text() const { return text_; }
  void set_text(std::string text) { text_ = std::move(text); }
  // The font's name; empty for the default font.
  const std::string& font() const { return font_; }
  void set_font(std::string font) { font_ = std::move(font); }
  int fontSize() const { return font_size_; }
  void set_fontSize(int size) { font_size_ = size; }
  FontStyle fontStyle() const { return font_style_; }
  void set_fontStyle(FontStyle style) { font_style_ = style; }
  float lineSpacing() const { return line_spacing_; }
  void set_lineSpacing(float spacing) { line_spacing_ = spacing; }
  bool supportRichText() const { return rich_text_; }
  void set_supportRichText(bool on) { rich_text_ = on; }
  TextAnchor alignment() const { return alignment_; }
  void set_alignment(TextAnchor anchor) { alignment_ = anchor; }
  bool alignByGeometry() const { return align_by_geometry_; }
  void set_alignByGeometry(bool on) { align_by_geometry_ = on; }
  HorizontalWrapMode horizontalOverflow() const { return horizontal_overflow_; }
  void set_horizontalOverflow(HorizontalWrapMode mode) { horizontal_overflow_ = mode; }
  VerticalWrapMode verticalOverflow() const { return vertical_overflow_; }
  void set_verticalOverflow(VerticalWrapMode mode) { vertical_overflow_ = mode; }
  bool resizeTextForBestFit() const { return best_fit_; }
  void set_resizeTextForBestFit(bool on) { best_fit_ = on; }
  int resizeTextMinSize() const { return best_fit_min_; }
  void set_resizeTextMinSize(int size) { best_fit_min_ = size; }
  int resizeTextMaxSize() const { return best_fit_max_; }
  void set_resizeTextMaxSize(int size) { best_fit_max_ = size; }

  // The text as styled runs (one plain run without rich text).
  std::vector<TextRun> runs() const;
  // The text without its markup.
  std::string plainText() const;
  // Estimated size of the text unwrapped, in canvas units: the widest line, and the lines' heights.
  float preferredWidth() const;
  float preferredHeight() const;

  static void Fields(FieldList<Text>& f);

 private:
  std::string text_;
  std::string font_;
  int font_size_ = 14;
  FontStyle font_style_ = FontStyle::Normal;
  float line_spacing_ = 1.0f;
  bool rich_text_ = true;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool align_by_geometry_ = false;
  HorizontalWrapMode horizontal_overflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode vertical_overflow_ = VerticalWrapMode::Truncate;
  bool best_fit_ = false;
  int best_fit_min_ = 10;
  int best_fit_max_ = 40;
};

}  // namespace engine
