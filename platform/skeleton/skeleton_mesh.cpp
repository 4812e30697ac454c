/*
 * Flattens a posed skeleton into coloured quads, walking the slots in the order the skeleton gives
 * them.
 */
#include "platform/skeleton/skeleton_mesh.h"

namespace skeleton {

void BuildMesh(const Skeleton& skeleton, engine::Color tint, SkeletonMesh& mesh) {
  mesh.quads.clear();
  const engine::Color base = tint * skeleton.color;
  for (const Slot& slot : skeleton.slots()) {
    // Empty slots and attachments of other kinds both give null here and add no quad.
    auto region = std::dynamic_pointer_cast<const RegionAttachment>(slot.attachment());
    if (!region) continue;
    MeshQuad quad;
    quad.slotIndex = slot.data().index;
    const auto local = region->LocalCorners();
    for (std::size_t i = 0; i < local.size(); ++i) quad.positions[i] = slot.bone().LocalToWorld(local[i]);
    quad.uvs = region->UvCorners();
    quad.color = base * slot.color * region->color;
    // Moved last, because the corners and colour above still read it.
    quad.region = std::move(region);
    mesh.quads.push_back(std::move(quad));
  }
  ++mesh.version;
}

}  // namespace skeleton
