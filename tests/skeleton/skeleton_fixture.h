#pragma once
// Sample skeleton data for the suite, and a recorder of animation-state notices.
#include <memory>
#include <string>
#include <vector>

#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/skeleton_data_asset.h"

namespace skeleton_testing {

// A companion-like skeleton. Animations:
//   "show"   1.0 s  "show_effect" at 0.5 (int 7); slot "icon" shows "icon" from 0, empty from 0.75
//   "idle"   0.5 s  "step" at 0 (string "left") and at 0.25 (int 2, string "right")
//   "walk"   2.0 s  "step" at 1.0
//   "blank"  0 s    no keys
// Mix: show -> idle 0.2 s, default 0.
extern const char* const kSampleJson;

std::shared_ptr<skeleton::SkeletonDataAsset> SampleAsset();

// Every notice of a state as "<kind>:<animation>" ("event:idle:step@0.25"), in delivery order, prefixed
// with the frame number when `frame` is set by the caller.
class NoticeLog {
 public:
  explicit NoticeLog(skeleton::AnimationState& state);
  std::vector<std::string> lines;
  int frame = -1;

  // Lines that start with `prefix`.
  int Count(const std::string& prefix) const;

 private:
  void Add(const std::string& line);
};

// Runs `frames` frames of `dt` seconds: Update then Apply, as the components do.
void RunFrames(skeleton::AnimationState& state, skeleton::Skeleton& skeleton, int frames, float dt,
               NoticeLog* log = nullptr);

}  // namespace skeleton_testing
