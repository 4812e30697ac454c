#pragma once
// Paints the quads of a mesh graphic (ui_mesh.h). Internal to platform/engine/render.
//
// Each quad is drawn as its two triangles (corners 0-1-2 and 0-2-3) with its texture sampled at the
// interpolated texture coordinates and multiplied by the quad's colour, or filled with the colour when
// it has no readable texture. Unlike rectangles, quads keep their rotation.
#include <vector>

#include "platform/engine/math/color.h"
#include "platform/engine/render/detail/raster.h"
#include "platform/engine/render/ui_mesh.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace engine::detail {

// `colour_scale` multiplies every quad's colour (1 for none).
void PaintMesh(Raster& raster, const PixelBox& clip, const Transform& space, const Camera* cam,
               const std::vector<UiMeshQuad>& quads, Color colour_scale);

}  // namespace engine::detail
