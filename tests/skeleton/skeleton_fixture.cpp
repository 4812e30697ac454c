/*
 * Gives the skeleton tests one sample asset, a recorder of notices and a frame loop. The recorder
 * subscribes to a state when it is built and turns each notice into a line of text, so a test can
 * compare a whole run with a list of strings. The loop advances the state and applies it to a
 * skeleton, and also counts frames on a recorder whose counter is zero or more.
 */
#include "tests/skeleton/skeleton_fixture.h"

#include <cstdio>

#include <gtest/gtest.h>

namespace skeleton_testing {

// The keys of "show" on slot "icon" and those of "idle" stand out of time order here, and the
// reader tests expect them sorted. The truncation test needs the text to end at its closing brace.
const char* const kSampleJson = R"({
  "format": "lobby-skeleton", "version": 1,
  "bones": [{"name": "root"},
            {"name": "body", "parent": "root", "position": [0, 10]},
            {"name": "bubble", "parent": "body", "position": [5, 0], "rotation": 90, "scale": [2, 2]}],
  "slots": [{"name": "body", "bone": "body", "attachment": "body"},
            {"name": "icon", "bone": "bubble", "color": "#FF000080"},
            {"name": "icon2", "bone": "bubble", "attachment": "icon"}],
  "skins": [{"name": "default",
             "attachments": [{"slot": "body", "name": "body", "size": [40, 20], "path": "parts/body"},
                             {"slot": "icon", "name": "icon", "size": [1, 1]},
                             {"slot": "icon2", "name": "icon", "size": [1, 1]}]},
            {"name": "winter",
             "attachments": [{"slot": "body", "name": "body", "size": [44, 22], "color": [0.5, 0.5, 1, 1]}]}],
  "events": [{"name": "show_effect", "int": 7},
             {"name": "step", "string": "left"}],
  "animations": [
    {"name": "show", "duration": 1.0,
     "attachmentKeys": [{"slot": "icon", "time": 0.75, "attachment": null},
                        {"slot": "icon", "time": 0, "attachment": "icon"}],
     "eventKeys": [{"event": "show_effect", "time": 0.5}]},
    {"name": "idle", "duration": 0.5,
     "eventKeys": [{"event": "step", "time": 0.25, "int": 2, "string": "right"},
                   {"event": "step", "time": 0}]},
    {"name": "walk", "eventKeys": [{"event": "step", "time": 1.0}], "duration": 2.0},
    {"name": "blank"}],
  "mix": {"pairs": [{"from": "show", "to": "idle", "duration": 0.2}]}
})";

std::shared_ptr<skeleton::SkeletonDataAsset> SampleAsset() {
  std::string error;
  auto asset = skeleton::SkeletonDataAsset::FromJson(kSampleJson, "nuko", error);
  // This check does not stop the caller: on a refused file the test goes on with a null asset.
  EXPECT_TRUE(asset) << error;
  return asset;
}

// The listeners hold `this` and are not removed, so the log must stay in place while the state can
// still deliver notices.
NoticeLog::NoticeLog(skeleton::AnimationState& state) {
  auto name = [](skeleton::TrackEntry& e) { return e.animation().name; };
  state.Start.Add([=, this](skeleton::TrackEntry& e) { Add("start:" + name(e)); });
  state.Interrupt.Add([=, this](skeleton::TrackEntry& e) { Add("interrupt:" + name(e)); });
  state.End.Add([=, this](skeleton::TrackEntry& e) { Add("end:" + name(e)); });
  state.Dispose.Add([=, this](skeleton::TrackEntry& e) { Add("dispose:" + name(e)); });
  state.Complete.Add([=, this](skeleton::TrackEntry& e) { Add("complete:" + name(e)); });
  state.Event.Add([=, this](skeleton::TrackEntry& e, const skeleton::Event& ev) {
    char time[32];
    std::snprintf(time, sizeof time, "%g", ev.time);
    Add("event:" + name(e) + ":" + ev.name + "@" + time);
  });
}

int NoticeLog::Count(const std::string& prefix) const {
  int n = 0;
  for (const auto& line : lines)
    if (line.rfind(prefix, 0) == 0) ++n;
  return n;
}

void NoticeLog::Add(const std::string& line) {
  // The number goes at the end, so Count's prefixes match with or without it.
  lines.push_back(frame < 0 ? line : line + " #" + std::to_string(frame));
}

void RunFrames(skeleton::AnimationState& state, skeleton::Skeleton& skeleton, int frames, float dt,
               NoticeLog* log) {
  for (int i = 0; i < frames; ++i) {
    // Counted before the update, so a log set to 0 labels the first frame's notices #1.
    if (log && log->frame >= 0) ++log->frame;
    state.Update(dt);
    state.Apply(skeleton);
  }
}

}  // namespace skeleton_testing
