#pragma once
// A slot of a live skeleton: the attachment it shows now and its colour.
#include <memory>

#include "platform/engine/math/color.h"
#include "platform/skeleton/attachment.h"
#include "platform/skeleton/skeleton_data.h"

namespace skeleton {

class Bone;
class Skeleton;

class Slot {
 public:
  Slot(const SlotData& data, Bone& bone, Skeleton& skeleton)
      : data_(&data), bone_(&bone), skeleton_(&skeleton) {}

  const SlotData& data() const { return *data_; }
  Bone& bone() const { return *bone_; }
  Skeleton& skeleton() const { return *skeleton_; }

  engine::Color color = engine::Color::white();

  // Null when the slot shows nothing.
  const std::shared_ptr<const Attachment>& attachment() const { return attachment_; }
  // Shows `attachment` (null: nothing). Any attachment may be placed, also one made in code.
  void set_attachment(std::shared_ptr<const Attachment> attachment) { attachment_ = std::move(attachment); }

  // Setup colour and the setup attachment, looked up through the skeleton's skins.
  void SetToSetupPose();

 private:
  const SlotData* data_;
  Bone* bone_;
  Skeleton* skeleton_;
  std::shared_ptr<const Attachment> attachment_;
};

}  // namespace skeleton
