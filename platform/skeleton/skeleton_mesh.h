#pragma once
// What a skeleton component draws: one textured quad per slot that shows a region attachment, back to
// front, in the component's own space.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/math/color.h"
#include "platform/engine/math/vector2.h"
#include "platform/skeleton/attachment.h"
#include "platform/skeleton/skeleton.h"

namespace skeleton {

struct MeshQuad {
  int slotIndex = 0;
  std::shared_ptr<const RegionAttachment> region{};
  // Clockwise from the lower left, matching `uvs`.
  std::array<engine::Vector2, 4> positions{};
  std::array<engine::Vector2, 4> uvs{};
  // The owner's tint x the skeleton's colour x the slot's colour x the attachment's colour.
  engine::Color color = engine::Color::white();
};

struct SkeletonMesh {
  std::vector<MeshQuad> quads{};
  // Counts rebuilds, so that a view can tell a new mesh from the one it drew.
  std::uint64_t version = 0;
};

// Rebuilds `mesh` from the skeleton's current attachments and bone world transforms (call
// Skeleton::UpdateWorldTransform first when bones moved).
void BuildMesh(const Skeleton& skeleton, engine::Color tint, SkeletonMesh& mesh);

}  // namespace skeleton
