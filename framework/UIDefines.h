#pragma once
// The UI root's layers and the show flags that say what opening and closing a panel does to the panels
// below it on the same layer.
#include <string_view>

namespace RLFramework {

// Layers of the UI root, drawn in this order (sorting order value x 100). `Count` is the number of
// layers, not a layer.
enum class EUILayer : int { Base = 0, Medium = 1, Top = 2, Count = 3 };

// None: the panel below loses the front but stays shown. HideOther: every panel of the layer is hidden
// while this one is open. CloseOther: every panel of the layer is closed when this one opens.
enum class EUIShowFlag : int { None = 0, HideOther = 1, CloseOther = 2 };

// "Base", "Medium" or "Top"; empty for `Count` and for values outside the layers.
constexpr std::string_view EUILayerName(EUILayer layer) {
  switch (layer) {
    case EUILayer::Base:
      return "Base";
    case EUILayer::Medium:
      return "Medium";
    case EUILayer::Top:
      return "Top";
    default:
      return {};
  }
}

}  // namespace RLFramework
