/*
 * Looks up parts of the skeleton data by exact name, scanning each list from the front, so the
 * first of any duplicates wins. The pointers returned lead into the data's own vectors and hold
 * only while the data lives and those vectors are unchanged; a skin comes back as a shared pointer
 * and can outlive the data.
 */
#include "platform/skeleton/skeleton_data.h"

namespace skeleton {
namespace {

template <typename T>
int IndexByName(const std::vector<T>& items, std::string_view name) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace

const BoneData* SkeletonData::FindBone(std::string_view name) const {
  const int i = IndexByName(bones, name);
  return i < 0 ? nullptr : &bones[i];
}

const SlotData* SkeletonData::FindSlot(std::string_view name) const {
  const int i = IndexByName(slots, name);
  return i < 0 ? nullptr : &slots[i];
}

int SkeletonData::FindSlotIndex(std::string_view name) const {
  return IndexByName(slots, name);
}

std::shared_ptr<const Skin> SkeletonData::FindSkin(std::string_view name) const {
  // Skins are held by pointer and name themselves through a method, so IndexByName does not fit
  // them.
  for (const auto& skin : skins)
    if (skin->name() == name) return skin;
  return nullptr;
}

const EventData* SkeletonData::FindEvent(std::string_view name) const {
  const int i = IndexByName(events, name);
  return i < 0 ? nullptr : &events[i];
}

const Animation* SkeletonData::FindAnimation(std::string_view name) const {
  const int i = IndexByName(animations, name);
  return i < 0 ? nullptr : &animations[i];
}

int SkeletonData::FindAnimationIndex(std::string_view name) const {
  return IndexByName(animations, name);
}

}  // namespace skeleton
