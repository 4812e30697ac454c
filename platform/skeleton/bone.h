#pragma once
// A bone of a live skeleton: its local pose (starting from the setup pose) and, after
// Skeleton::UpdateWorldTransform, its transform in skeleton space.
#include "platform/engine/math/vector2.h"
#include "platform/skeleton/skeleton_data.h"

namespace skeleton {

class Skeleton;

class Bone {
 public:
  Bone(const BoneData& data, Bone* parent) : data_(&data), parent_(parent) { SetToSetupPose(); }

  const BoneData& data() const { return *data_; }
  // Null for a root bone.
  Bone* parent() const { return parent_; }

  // Local pose: position in the parent's space, rotation in degrees (counter-clockwise), scale.
  float x = 0.0f;
  float y = 0.0f;
  float rotation = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;

  void SetToSetupPose();

  // The world transform from the last UpdateWorldTransform: a 2x2 matrix [a b; c d] and a translation.
  float a() const { return a_; }
  float b() const { return b_; }
  float c() const { return c_; }
  float d() const { return d_; }
  float worldX() const { return world_x_; }
  float worldY() const { return world_y_; }
  // A point of this bone's space in skeleton space.
  engine::Vector2 LocalToWorld(engine::Vector2 local) const {
    return {a_ * local.x + b_ * local.y + world_x_, c_ * local.x + d_ * local.y + world_y_};
  }

 private:
  friend class Skeleton;
  // Composes the local pose with the parent's world transform (already updated), or for a root with the
  // skeleton's own position and scale.
  void UpdateWorldTransform(const Skeleton& skeleton);

  const BoneData* data_;
  Bone* parent_;
  float a_ = 1.0f;
  float b_ = 0.0f;
  float c_ = 0.0f;
  float d_ = 1.0f;
  float world_x_ = 0.0f;
  float world_y_ = 0.0f;
};

}  // namespace skeleton
