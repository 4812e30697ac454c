/*
 * Collects the labels drawn during one GUI pass. BeginGuiPass empties the list and opens the pass,
 * Label appends only while it is open, and EndGuiPass closes it but leaves the entries for
 * GuiLabels to return.
 */
#include "platform/engine/gui.h"

#include <string>

#include "platform/engine/detail/engine_impl.h"
#include "platform/engine/detail/gui_state.h"
#include "platform/engine/log.h"

namespace engine {
namespace {

struct GuiState {
  std::vector<detail::GuiLabel> labels;
  bool in_pass = false;
};

}  // namespace

void GUI::Label(const Rect& position, std::string_view text, const GUIStyle& style) {
  GuiState& state = LayerState<GuiState>();
  if (!state.in_pass) {
    Debug::LogError("GUI.Label outside OnGUI: \"" + std::string(text) + "\" is not drawn");
    return;
  }
  state.labels.push_back({position, std::string(text), style});
}

namespace detail {

void BeginGuiPass() {
  GuiState& state = LayerState<GuiState>();
  state.labels.clear();
  state.in_pass = true;
}

void EndGuiPass() {
  LayerState<GuiState>().in_pass = false;
}

// A reference to the live list, which the next BeginGuiPass empties.
const std::vector<GuiLabel>& GuiLabels() {
  return LayerState<GuiState>().labels;
}

}  // namespace detail
}  // namespace engine
