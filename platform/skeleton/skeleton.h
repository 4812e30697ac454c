#pragma once
// A live skeleton made from skeleton data: bones, slots (in draw order), the current skin, a colour and
// a placement. Animation states pose it (animation_state.h); the components draw it (skeleton_mesh.h).
//
// Bones and slots keep their addresses for the skeleton's life. Main thread only.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/math/color.h"
#include "platform/skeleton/bone.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/skeleton/slot.h"

namespace skeleton {

class Skeleton {
 public:
  // Made in the setup pose, without a skin (attachments come from the default skin).
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);
  Skeleton(const Skeleton&) = delete;
  Skeleton& operator=(const Skeleton&) = delete;

  const SkeletonData& data() const { return *data_; }
  const std::shared_ptr<const SkeletonData>& sharedData() const { return data_; }

  std::vector<Bone>& bones() { return bones_; }
  const std::vector<Bone>& bones() const { return bones_; }
  // Back to front.
  std::vector<Slot>& slots() { return slots_; }
  const std::vector<Slot>& slots() const { return slots_; }

  // Null, or -1, when there is none of that name.
  Bone* FindBone(std::string_view name);
  Slot* FindSlot(std::string_view name);
  int FindSlotIndex(std::string_view name) const { return data_->FindSlotIndex(name); }

  // The current skin; null means the default skin alone.
  const std::shared_ptr<const Skin>& skin() const { return skin_; }
  // Changes the skin. Slots that show an attachment of the old skin switch to the new skin's attachment
  // of the same name (when it has one); without an old skin, slots whose setup attachment the new skin
  // has take it. An empty name removes the skin. False, with an error line, for a name the data lacks.
  bool SetSkin(std::string_view name);
  void SetSkin(std::shared_ptr<const Skin> skin);

  // The attachment of that name for the slot: from the current skin, else from the default skin.
  std::shared_ptr<const Attachment> GetAttachment(int slotIndex, std::string_view name) const;
  // Shows the named attachment in the named slot; an empty name empties the slot. False, with an error
  // line, when the slot or the attachment does not exist (the slot is left as it was).
  bool SetAttachment(std::string_view slotName, std::string_view attachmentName);

  void SetToSetupPose();
  void SetBonesToSetupPose();
  void SetSlotsToSetupPose();

  // Recomputes every bone's world transform from the local poses. Call after changing bones or the
  // placement below, before reading world positions.
  void UpdateWorldTransform();

  // Multiplied into every slot's colour when drawn.
  engine::Color color = engine::Color::white();
  // The root bones' placement in the owner's space.
  float x = 0.0f;
  float y = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
  std::shared_ptr<const Skin> skin_;
};

}  // namespace skeleton
