#pragma once
// The drawing order of every graphic, back to front (see canvas.h for the rules). Internal to
// platform/engine/ui; also what a renderer walks.
#include <vector>

namespace engine {
class Canvas;
class Graphic;
}  // namespace engine

namespace engine::detail {

struct DrawnGraphic {
  Graphic* graphic = nullptr;
  // The nearest enabled canvas (whose raycaster hits the graphic) and the canvas whose sorting applies
  // (the root, or the nearest nested canvas that overrides sorting).
  Canvas* canvas = nullptr;
  Canvas* sorting = nullptr;
  int depth = 0;
};

// Every enabled graphic on an active object under an enabled root canvas, in drawing order; `depth`
// is the position in the list. Computed on each call.
std::vector<DrawnGraphic> BuildDrawOrder();

}  // namespace engine::detail
