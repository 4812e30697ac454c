/*
 * Installs the reader that turns a skeleton graphic's latest mesh into quads for the UI renderer,
 * copying positions, UVs and colour from each one. Nothing is posed or rebuilt here.
 */
#include "platform/skeleton/skeleton_drawing.h"

#include "platform/engine/render/ui_mesh.h"
#include "platform/skeleton/skeleton_graphic.h"

namespace skeleton {

void RegisterSkeletonDrawing() {
  engine::SetUiMeshReader("SkeletonGraphic",
                          [](const engine::Graphic& graphic, std::vector<engine::UiMeshQuad>& quads) {
                            const auto* skeleton = dynamic_cast<const SkeletonGraphic*>(&graphic);
                            // The cast gives null for a graphic of another type, and `quads` is
                            // then left as it came.
                            if (!skeleton) return;
                            for (const MeshQuad& q : skeleton->mesh().quads) {
                              engine::UiMeshQuad out;
                              out.positions = q.positions;
                              out.uvs = q.uvs;
                              out.color = q.color;
                              if (q.region) out.texture = q.region->texture;
                              quads.push_back(std::move(out));
                            }
                          });
}

}  // namespace skeleton
