#pragma once
// The labels of the immediate-mode interface for this run (gui.h). Internal to platform/engine.
#include <string>
#include <vector>

#include "platform/engine/gui.h"

namespace engine::detail {

struct GuiLabel {
  Rect position;  // GUI pixels, origin top-left
  std::string text;
  GUIStyle style;
};

// Empties the list and opens the pass in which `GUI::Label` draws; `EndGuiPass` closes it.
void BeginGuiPass();
void EndGuiPass();
// The labels of the last pass, in the order they were drawn.
const std::vector<GuiLabel>& GuiLabels();

}  // namespace engine::detail
