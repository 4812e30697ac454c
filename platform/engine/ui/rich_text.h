#pragma once
// The markup of UI text: <b>, <i>, <size=N>, <color=#RRGGBB[AA] or a colour name>, <material=N> and the
// self-contained <quad .../>. A closing tag closes the innermost open tag of its name; a tag that does
// not parse, or closes a tag that is not the innermost open one, is plain text. A tag left open applies
// to the end of the text. Material and quad tags carry no style here and are dropped.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/color.h"

namespace engine {

struct TextRun {
  std::string text;  // UTF-8, markup removed
  int size = 14;
  bool bold = false;
  bool italic = false;
  Color color = Color::white();
};

// `text` as runs of one style each, in order; adjacent runs differ in style. Empty text gives no runs.
std::vector<TextRun> ParseRichText(std::string_view text, int base_size, Color base_color);

}  // namespace engine
