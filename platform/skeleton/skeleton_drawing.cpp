/*
 * Installs a reader that turns the last mesh of a SkeletonGraphic into the UI renderer's quads,
 * resolving art paths at drawing time through the skeleton's asset.
 */
#include "platform/skeleton/skeleton_drawing.h"

#include "platform/engine/render/ui_mesh.h"
#include "platform/skeleton/skeleton_data_asset.h"
#include "platform/skeleton/skeleton_graphic.h"

namespace skeleton {

void RegisterSkeletonDrawing() {
  engine::SetUiMeshReader(
      "SkeletonGraphic", [](const engine::Graphic& graphic, std::vector<engine::UiMeshQuad>& quads) {
        const auto* skeleton = dynamic_cast<const SkeletonGraphic*>(&graphic);
        if (!skeleton) return;
        SkeletonDataAsset* asset = skeleton->skeletonDataAsset.get();
        for (const MeshQuad& q : skeleton->mesh().quads) {
          engine::UiMeshQuad out;
          out.positions = q.positions;
          out.uvs = q.uvs;
          out.color = q.color;
          if (q.region) out.texture = q.region->texture;
          // A texture carried by the region wins over its path, and a skeleton without an asset
          // looks nothing up.
          if (q.region && !q.region->texture && !q.region->path.empty() && asset) {
            if (auto art = asset->FindArt(q.region->path)) {
              out.texture = art->texture;
              // Maps coordinates within the art to coordinates in its texture: with x 0.25 and
              // width 0.5, u 0.5 becomes 0.5 and u 1 becomes 0.75.
              for (engine::Vector2& uv : out.uvs)
                uv = {art->uvs.x + uv.x * art->uvs.width, art->uvs.y + uv.y * art->uvs.height};
            }
          }
          quads.push_back(std::move(out));
        }
      });
}

}  // namespace skeleton
