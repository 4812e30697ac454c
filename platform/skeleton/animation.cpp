/*
 * Looks up the attachment key in effect at a time and hands out one shared empty animation.
 */
#include "platform/skeleton/animation.h"

namespace skeleton {

const AttachmentKey* Animation::KeyAt(const AttachmentTimeline& timeline, float time) {
  const AttachmentKey* found = nullptr;
  for (const auto& key : timeline.keys) {
    // A key exactly at `time` still counts. Stopping early relies on sorted keys.
    if (key.time > time) break;
    found = &key;
  }
  return found;
}

const std::shared_ptr<const Animation>& EmptyAnimation() {
  static const auto empty = std::make_shared<const Animation>(Animation{"<empty>", 0.0f, {}, {}});
  return empty;
}

}  // namespace skeleton
