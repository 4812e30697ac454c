#pragma once
// Skeleton data: the setup pose (bones, slots in draw order), skins, events, animations and mix times
// of one skeleton, as read from its data file (skeleton_json.h). Immutable once read and shared by every
// skeleton made from it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/color.h"
#include "platform/skeleton/animation.h"
#include "platform/skeleton/event_data.h"
#include "platform/skeleton/skin.h"

namespace skeleton {

// A bone's setup pose, relative to its parent: position, rotation (degrees, counter-clockwise), scale.
struct BoneData {
  std::string name{};
  int index = 0;
  int parent = -1;  // index of an earlier bone; -1 for a root
  float x = 0.0f;
  float y = 0.0f;
  float rotation = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
};

// A slot's setup pose: the bone it follows, its colour and the attachment it shows (empty: none).
struct SlotData {
  std::string name{};
  int index = 0;
  int boneIndex = 0;
  engine::Color color = engine::Color::white();
  std::string attachmentName{};
};

// The mix time from one animation to another, by animation index.
struct MixData {
  int from = 0;
  int to = 0;
  float duration = 0.0f;
};

struct SkeletonData {
  std::string name{};
  std::vector<BoneData> bones{};
  std::vector<SlotData> slots{};  // draw order, back to front
  std::vector<std::shared_ptr<const Skin>> skins{};
  std::shared_ptr<const Skin> defaultSkin{};  // the skin named "default", when there is one
  std::vector<EventData> events{};
  std::vector<Animation> animations{};
  float defaultMix = 0.0f;
  std::vector<MixData> mixes{};

  // Null, or -1 for the index forms, when there is none of that name.
  const BoneData* FindBone(std::string_view name) const;
  const SlotData* FindSlot(std::string_view name) const;
  int FindSlotIndex(std::string_view name) const;
  std::shared_ptr<const Skin> FindSkin(std::string_view name) const;
  const EventData* FindEvent(std::string_view name) const;
  const Animation* FindAnimation(std::string_view name) const;
  int FindAnimationIndex(std::string_view name) const;
};

}  // namespace skeleton
