#pragma once
// Graphics whose picture is a set of textured quads rather than their rectangle (a skeleton shows one
// quad per attachment). The layer that defines such a graphic fills this slot at start-up with a reader
// of its quads; the renderer draws every quad a reader gives. Main thread only.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/color.h"
#include "platform/engine/math/vector2.h"

namespace engine {

class Graphic;
class Texture2D;

struct UiMeshQuad {
  // In the graphic's rect-transform space, in drawing order around the quad (any winding); `uvs`
  // match them, in normalised texture coordinates.
  std::array<Vector2, 4> positions{};
  std::array<Vector2, 4> uvs{};
  // The final colour: every tint of the graphic (its draw colour included) is already in it.
  Color color = Color::white();
  // Null, or without pixels: the quad is filled with `color`, a placeholder for art the drawing side
  // does not have.
  std::shared_ptr<const Texture2D> texture{};
};

// Appends the graphic's quads, back to front.
using UiMeshReader = std::function<void(const Graphic& graphic, std::vector<UiMeshQuad>& quads)>;

// Sets the reader of graphics whose `TypeName()` is `graphicType`, replacing an earlier one; a null
// reader removes it. Graphics without a reader fill their rectangle.
void SetUiMeshReader(std::string graphicType, UiMeshReader reader);
// The reader of that graphic type; null when none is set.
const UiMeshReader* FindUiMeshReader(std::string_view graphicType);

}  // namespace engine
