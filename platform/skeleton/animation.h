#pragma once
// An animation of skeleton data: a duration, the attachment changes of slots over time and the events it
// fires. Immutable once read.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace skeleton {

// From `time` (seconds) on, the slot shows the attachment named `attachment`; nullopt empties the slot.
struct AttachmentKey {
  float time = 0.0f;
  std::optional<std::string> attachment{};
};

// One slot's attachment keys, sorted by time (keys at the same time keep their order: the last wins).
struct AttachmentTimeline {
  int slotIndex = 0;
  std::vector<AttachmentKey> keys{};
};

// An event fired when the animation passes `time`; the values are the key's own or the event's defaults.
struct EventKey {
  float time = 0.0f;
  int eventIndex = 0;
  int intValue = 0;
  float floatValue = 0.0f;
  std::string stringValue{};
};

struct Animation {
  std::string name{};
  // Seconds; every key lies within it.
  float duration = 0.0f;
  std::vector<AttachmentTimeline> attachmentTimelines{};
  // Sorted by time.
  std::vector<EventKey> eventKeys{};

  // The attachment key in effect at `time` of `timeline`, or null before its first key.
  static const AttachmentKey* KeyAt(const AttachmentTimeline& timeline, float time);
};

// The animation of no length and no keys that empty track entries play ("<empty>").
const std::shared_ptr<const Animation>& EmptyAnimation();

}  // namespace skeleton
