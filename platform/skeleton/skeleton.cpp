/*
 * Keeps the live pose of a skeleton over its shared, constant data. Setup values are copied into
 * bones and slots, callers change those local values, and UpdateWorldTransform then turns them
 * into world matrices; nothing else here refreshes the matrices after a change. Attachments are
 * looked up by slot index and name, in the current skin first and the default skin second, and
 * both the setup pose and SetAttachment go through that lookup.
 */
#include "platform/skeleton/skeleton.h"

#include <cmath>
#include <numbers>
#include <string>

#include "platform/engine/log.h"

namespace skeleton {

void Bone::SetToSetupPose() {
  x = data_->x;
  y = data_->y;
  rotation = data_->rotation;
  scaleX = data_->scaleX;
  scaleY = data_->scaleY;
}

// The world matrix is the parent's times the local one, with (a_, c_) as the image of the local x
// axis and (b_, d_) as that of the y axis. The parent must already be updated this pass, since its
// matrix is read as it stands.
void Bone::UpdateWorldTransform(const Skeleton& skeleton) {
  const float radians = rotation * std::numbers::pi_v<float> / 180.0f;
  const float cos = std::cos(radians);
  const float sin = std::sin(radians);
  const float la = cos * scaleX;
  const float lb = -sin * scaleY;
  const float lc = sin * scaleX;
  const float ld = cos * scaleY;
  if (!parent_) {
    // A root takes the skeleton's placement in place of a parent. The scale acts after the bone's
    // rotation, along the owner's axes: with scaleX = -1 and skeleton x = 10, a root at x = 3
    // lands at 7.
    a_ = skeleton.scaleX * la;
    b_ = skeleton.scaleX * lb;
    c_ = skeleton.scaleY * lc;
    d_ = skeleton.scaleY * ld;
    world_x_ = x * skeleton.scaleX + skeleton.x;
    world_y_ = y * skeleton.scaleY + skeleton.y;
    return;
  }
  const Bone& p = *parent_;
  a_ = p.a_ * la + p.b_ * lc;
  b_ = p.a_ * lb + p.b_ * ld;
  c_ = p.c_ * la + p.d_ * lc;
  d_ = p.c_ * lb + p.d_ * ld;
  // Under a parent turned by 90 degrees at unit scale (a_ = 0, b_ = -1, c_ = 1, d_ = 0), a child
  // at (2, 0) lies 2 above the parent's origin.
  world_x_ = p.a_ * x + p.b_ * y + p.world_x_;
  world_y_ = p.c_ * x + p.d_ * y + p.world_y_;
}

void Slot::SetToSetupPose() {
  color = data_->color;
  attachment_ =
      data_->attachmentName.empty() ? nullptr : skeleton_->GetAttachment(data_->index, data_->attachmentName);
}

// The data must not be null. Slots are made after the bones they refer to, and the world pass
// comes last because it reads the setup pose.
Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  // Reserved up front: bones point at their parents and slots at their bones.
  bones_.reserve(data_->bones.size());
  // A parent index must be lower than the bone's own, as only earlier bones exist at this point.
  for (const BoneData& b : data_->bones) bones_.emplace_back(b, b.parent >= 0 ? &bones_[b.parent] : nullptr);
  slots_.reserve(data_->slots.size());
  for (const SlotData& s : data_->slots) slots_.emplace_back(s, bones_[s.boneIndex], *this);
  SetToSetupPose();
  UpdateWorldTransform();
}

Bone* Skeleton::FindBone(std::string_view name) {
  for (Bone& b : bones_)
    if (b.data().name == name) return &b;
  return nullptr;
}

Slot* Skeleton::FindSlot(std::string_view name) {
  for (Slot& s : slots_)
    if (s.data().name == name) return &s;
  return nullptr;
}

bool Skeleton::SetSkin(std::string_view name) {
  if (name.empty()) {
    SetSkin(std::shared_ptr<const Skin>());
    return true;
  }
  auto skin = data_->FindSkin(name);
  if (!skin) {
    engine::Debug::LogError("Skeleton '" + data_->name + "': no skin '" + std::string(name) + "'");
    return false;
  }
  SetSkin(std::move(skin));
  return true;
}

void Skeleton::SetSkin(std::shared_ptr<const Skin> skin) {
  if (skin == skin_) return;
  if (skin) {
    for (Slot& slot : slots_) {
      const int index = slot.data().index;
      if (skin_) {
        // Only attachments that came from the old skin follow the change; others (set in code) stay.
        const auto& current = slot.attachment();
        // Compares the attachment object, not just its name, so one from the default skin or from
        // code with the same name is left alone.
        if (current && skin_->GetAttachment(index, current->name()) == current)
          if (auto replacement = skin->GetAttachment(index, current->name()))
            slot.set_attachment(replacement);
      } else if (!slot.data().attachmentName.empty()) {
        // With no old skin to compare against, the slot takes the new skin's version of its setup
        // attachment, whatever it shows now.
        if (auto attachment = skin->GetAttachment(index, slot.data().attachmentName))
          slot.set_attachment(std::move(attachment));
      }
    }
  }
  // Stored last because the loop compares against the old skin. Removing the skin skips the loop,
  // so slots go on showing what they had.
  skin_ = std::move(skin);
}

std::shared_ptr<const Attachment> Skeleton::GetAttachment(int slotIndex, std::string_view name) const {
  if (skin_)
    if (auto a = skin_->GetAttachment(slotIndex, name)) return a;
  return data_->defaultSkin ? data_->defaultSkin->GetAttachment(slotIndex, name) : nullptr;
}

bool Skeleton::SetAttachment(std::string_view slotName, std::string_view attachmentName) {
  Slot* slot = FindSlot(slotName);
  if (!slot) {
    engine::Debug::LogError("Skeleton '" + data_->name + "': no slot '" + std::string(slotName) + "'");
    return false;
  }
  if (attachmentName.empty()) {
    slot->set_attachment(nullptr);
    return true;
  }
  auto attachment = GetAttachment(slot->data().index, attachmentName);
  if (!attachment) {
    engine::Debug::LogError("Skeleton '" + data_->name + "': no attachment '" + std::string(attachmentName) +
                            "' for slot '" + std::string(slotName) + "'");
    return false;
  }
  slot->set_attachment(std::move(attachment));
  return true;
}

void Skeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
  for (Bone& b : bones_) b.SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
  for (Slot& s : slots_) s.SetToSetupPose();
}

void Skeleton::UpdateWorldTransform() {
  // Parents come before their children in the data, so one pass in order suffices.
  for (Bone& b : bones_) b.UpdateWorldTransform(*this);
}

}  // namespace skeleton
