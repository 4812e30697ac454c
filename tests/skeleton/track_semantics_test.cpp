// What the tracks of an animation state do over time: setting, queuing, delays, loops, mixing,
// clearing, and the notices each step raises, frame by frame.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/skeleton.h"
#include "tests/skeleton/skeleton_fixture.h"

namespace {

using skeleton::AnimationState;
using skeleton_testing::NoticeLog;

// One scripted run: operations between frames of 0.125 s (exact in binary, so boundaries are exact).
struct Script {
  // The initialisers run in the order the members are declared, not in the order written here, so
  // state has to stay declared above log, whose initialiser dereferences it.
  explicit Script(std::shared_ptr<skeleton::SkeletonDataAsset> asset)
      : state(std::make_shared<AnimationState>(asset->stateData())),
        skeleton(asset->skeletonData()),
        log(*state) {
    // Frame 0 marks what is raised before the first frame, for example "start:show #0" from a
    // plain SetAnimation call. A frame of -1 leaves the " #n" suffix off altogether, which the
    // long-frame test below uses.
    log.frame = 0;
  }
  // Frame n ends at n x 0.125 s of unscaled time, so a key at 0.5 s is reported in frame 4 and an
  // end at 1 s in frame 8. The log is passed along so that its lines carry the number of the frame
  // that raised them.
  void Frames(int n) { skeleton_testing::RunFrames(*state, skeleton, n, 0.125f, &log); }

  std::shared_ptr<AnimationState> state;
  skeleton::Skeleton skeleton;
  NoticeLog log;
};

// One row of the table: the script drives the run and may make its own checks in the middle, and
// afterwards the log is compared with the list of notices.
struct TrackCase {
  const char* what;
  std::function<void(Script&)> script;
  std::vector<std::string> notices;  // "<notice> #<frame>"; frame 0 is before the first frame
};

class TrackSemantics : public ::testing::TestWithParam<TrackCase> {};

// The whole list is compared, so a missing notice, an extra one, a wrong order and a wrong frame
// number all fail. Several scripts run a frame or two past the last expected notice to show that
// nothing follows it.
TEST_P(TrackSemantics, RaiseTheseNoticesInThisOrder) {
  Script run(skeleton_testing::SampleAsset());
  GetParam().script(run);
  EXPECT_EQ(run.log.lines, GetParam().notices);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrackSemantics,
    ::testing::Values(
        TrackCase{"NonLoopingCompletesOnceAndHolds",
                  [](Script& r) {
                    // "show" lasts 1 s with its event at 0.5 s. Ten frames make 1.25 s of track
                    // time, while the animation time stays at its end, 1.0, and the completion is
                    // not repeated in frames 9 and 10.
                    auto e = r.state->SetAnimation(0, "show", false);
                    r.Frames(10);
                    EXPECT_EQ(r.state->GetCurrent(0), e);  // holds its last pose
                    EXPECT_TRUE(e->isComplete());
                    EXPECT_FLOAT_EQ(e->animationTime(), 1.0f);
                  },
                  {"start:show #0", "event:show:show_effect@0.5 #4", "complete:show #8"}},
        TrackCase{
            "LoopingCompletesEveryPassWithItsEventsEachPass",
            [](Script& r) {
              // "idle" lasts 0.5 s with events at 0 and 0.25. Frame 4 lands exactly on the loop
              // end, so it reports the completion first and then the event at 0 of the next pass.
              r.state->SetAnimation(0, "idle", true);
              r.Frames(9);
            },
            {"start:idle #0", "event:idle:step@0 #1", "event:idle:step@0.25 #2", "complete:idle #4",
             "event:idle:step@0 #4", "event:idle:step@0.25 #6", "complete:idle #8", "event:idle:step@0 #8"}},
        TrackCase{"QueuedEntryTakesOverAtThePreviousEndMinusTheMix",
                  [](Script& r) {
                    r.state->SetAnimation(0, "show", false);
                    auto idle = r.state->AddAnimation(0, "idle", true, 0);
                    // A delay of 0 is worked out from the previous entry: its 1 s length less the
                    // 0.2 s mix gives 0.8, so that the mix would end where "show" does.
                    EXPECT_FLOAT_EQ(idle->delay(), 1.0f - 0.2f);  // show -> idle mixes for 0.2 s
                    // The takeover falls in frame 8, whose update finds "show" at the 0.875
                    // reached in frame 7. "idle" then starts with the 0.075 it is late plus the
                    // frame's 0.125, which is 0.2, and frames 9 to 11 add the remaining 0.375.
                    r.Frames(11);
                    // Due at 0.8 of show's time, seen at 0.875: it already counts the time since then.
                    EXPECT_FLOAT_EQ(idle->trackTime(), 0.2f + 3 * 0.125f);
                  },
                  // The replaced entry still completes while mixing, fires no events, and ends when the
                  // mix is over.
                  {"start:show #0", "event:show:show_effect@0.5 #4", "interrupt:show #8", "start:idle #8",
                   "complete:show #8", "event:idle:step@0 #8", "event:idle:step@0.25 #9", "end:show #10",
                   "dispose:show #10", "complete:idle #11", "event:idle:step@0 #11"}},
        TrackCase{"PositiveDelayCountsInThePreviousEntrysTrackTime",
                  [](Script& r) {
                    r.state->SetAnimation(0, "walk", true);
                    // A positive delay is used as given. "walk" is at 0.25 after frame 2 and at
                    // 0.375 after frame 3, so the update of frame 4 is the first to find 0.3
                    // passed.
                    r.state->AddAnimation(0, "show", false, 0.3f);
                    r.Frames(5);
                  },
                  {"start:walk #0", "interrupt:walk #4", "start:show #4", "end:walk #5", "dispose:walk #5"}},
        TrackCase{"SettingOverAnAppliedEntryEndsItAtTheNextUpdate",
                  [](Script& r) {
                    r.state->SetAnimation(0, "walk", true);
                    r.Frames(1);
                    // "walk" has been applied once, so it stays on as the entry being mixed from.
                    // It is interrupted at the call, in frame 1, but its end and dispose wait for
                    // the update of frame 2.
                    r.state->SetAnimation(0, "blank", false);
                    r.Frames(1);
                  },
                  {"start:walk #0", "interrupt:walk #1", "start:blank #1", "end:walk #2", "dispose:walk #2",
                   "complete:blank #2"}},
        TrackCase{"SettingOverAnEntryNeverAppliedEndsItAtOnce",
                  [](Script& r) {
                    r.state->SetAnimation(0, "walk", true);
                    // No frame has run, so "walk" has left no pose to mix from. It ends and is
                    // disposed within the call, ahead of the start of "show", and the new entry
                    // has no mixingFrom.
                    r.state->SetAnimation(0, "show", false);
                    EXPECT_FALSE(r.state->GetCurrent(0)->mixingFrom());
                  },
                  {"start:walk #0", "interrupt:walk #0", "end:walk #0", "dispose:walk #0", "start:show #0"}},
        TrackCase{
            "SettingDropsTheQueueWithDisposeOnly",
            [](Script& r) {
              r.state->SetAnimation(0, "walk", true);
              r.Frames(1);
              // Queued entries never started, so they get a dispose without a start or an end.
              // They go in queue order, before the current entry is interrupted.
              r.state->AddAnimation(0, "show", false, 0);
              r.state->AddAnimation(0, "idle", false, 0);
              r.state->SetAnimation(0, "blank", false);
            },
            {"start:walk #0", "dispose:show #1", "dispose:idle #1", "interrupt:walk #1", "start:blank #1"}},
        TrackCase{"ClearTrackEndsCurrentAndMixingEntriesAndDisposesTheQueue",
                  [](Script& r) {
                    r.state->SetAnimation(0, "walk", true);
                    r.Frames(1);
                    r.state->SetAnimation(0, "show", false);
                    r.state->AddAnimation(0, "idle", false, 0);
                    // At this point "show" is current, "idle" is queued and "walk" is still being
                    // mixed from. They are let go in that order: current, queue, then the mixing
                    // entry. The two frames run afterwards must add no notice.
                    r.state->ClearTrack(0);
                    EXPECT_FALSE(r.state->GetCurrent(0));
                    r.Frames(2);
                  },
                  {"start:walk #0", "interrupt:walk #1", "start:show #1", "end:show #1", "dispose:show #1",
                   "dispose:idle #1", "end:walk #1", "dispose:walk #1"}},
        TrackCase{"ReachingTheTrackEndEmptiesTheTrack",
                  [](Script& r) {
                    // The track time reaches 0.25 in frame 2, and the update of frame 3 finds it
                    // there and empties the track. Nothing replaces the entry, so there is an end
                    // without an interrupt.
                    r.state->SetAnimation(0, "walk", true)->set_trackEnd(0.25f);
                    r.Frames(4);
                    EXPECT_FALSE(r.state->GetCurrent(0));
                  },
                  {"start:walk #0", "end:walk #3", "dispose:walk #3"}},
        TrackCase{"EmptyAnimationLetsThePreviousPlayOutThenEmptiesTheTrack",
                  [](Script& r) {
                    r.state->SetAnimation(0, "show", false);
                    r.Frames(2);
                    // The mix of 0.25 s takes frames 3 and 4. The update of frame 5 finds it
                    // finished and ends "show", and the empty entry itself leaves one frame later,
                    // in frame 6.
                    auto empty = r.state->SetEmptyAnimation(0, 0.25f);
                    EXPECT_TRUE(empty->isEmptyAnimation());
                    r.Frames(4);
                    EXPECT_FALSE(r.state->GetCurrent(0));
                  },
                  // show passes 0.5 while mixing out: its event is not fired.
                  {"start:show #0", "interrupt:show #2", "start:<empty> #2", "complete:<empty> #3",
                   "end:show #5", "dispose:show #5", "end:<empty> #6", "dispose:<empty> #6"}},
        TrackCase{"AddOnAnEmptyTrackStartsAtOnceAndPlaysAfterItsDelay",
                  [](Script& r) {
                    // With nothing before it the entry becomes current and reports its start at
                    // once, though it does not play yet. The delay of 0.25 uses up two frames,
                    // which shifts the events to frames 2 and 4 and the completion to frame 6.
                    auto e = r.state->AddAnimation(0, "idle", false, 0.25f);
                    EXPECT_EQ(r.state->GetCurrent(0), e);
                    r.Frames(6);
                  },
                  {"start:idle #0", "event:idle:step@0 #2", "event:idle:step@0.25 #4", "complete:idle #6"}},
        TrackCase{"NegativeDelayOnAnEmptyTrackMeansNow",
                  [](Script& r) {
                    EXPECT_FLOAT_EQ(r.state->AddAnimation(0, "idle", true, -1)->delay(), 0.0f);
                    r.Frames(1);
                  },
                  {"start:idle #0", "event:idle:step@0 #1"}},
        TrackCase{"AddEmptyAfterALoopWaitsForTheEndOfTheCurrentLoop",
                  [](Script& r) {
                    r.state->SetAnimation(0, "idle", true);
                    r.Frames(1);
                    // "idle" is 0.125 into its first pass, and the delay comes out as 0.5, the end
                    // of that pass in its track time. Frame 4 reaches 0.5 and still starts another
                    // pass; the takeover follows in frame 5.
                    EXPECT_FLOAT_EQ(r.state->AddEmptyAnimation(0, 0, 0)->delay(), 0.5f);
                    r.Frames(6);
                  },
                  {"start:idle #0", "event:idle:step@0 #1", "event:idle:step@0.25 #2", "complete:idle #4",
                   "event:idle:step@0 #4", "interrupt:idle #5", "start:<empty> #5", "complete:<empty> #5",
                   "end:idle #6", "dispose:idle #6", "end:<empty> #7", "dispose:<empty> #7"}},
        TrackCase{"TracksReportInIndexOrderAndClearTracksEndsThemAll",
                  [](Script& r) {
                    // Track 1 is set first on purpose: start notices follow the order of the
                    // calls, while ClearTracks goes by index and ends "show" on track 0 before
                    // "idle" on track 1.
                    r.state->SetAnimation(1, "idle", true);
                    r.state->SetAnimation(0, "show", false);
                    r.Frames(1);
                    r.state->ClearTracks();
                    EXPECT_EQ(r.state->trackCount(), 0);
                  },
                  {"start:idle #0", "start:show #0", "event:idle:step@0 #1", "end:show #1", "dispose:show #1",
                   "end:idle #1", "dispose:idle #1"}}),
    [](const ::testing::TestParamInfo<TrackCase>& info) { return std::string(info.param.what); });

// The two scales multiply, so frame n stands at n x 0.125 x state_scale x entry_scale. With 1 and
// 0.5 the event at 0.5 s comes in frame 8 and the end in frame 16, which is why the test runs 20
// frames.
struct ScaleCase {
  float state_scale;
  float entry_scale;
  int event_frame;     // frame of "show_effect" at 0.5 s of animation time; 0 for none within 20
  int complete_frame;  // likewise for the completion at 1 s
};

class TimeScales : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(TimeScales, MoveEventsAndCompletionInTime) {
  const ScaleCase& c = GetParam();
  Script run(skeleton_testing::SampleAsset());
  run.state->set_timeScale(c.state_scale);
  run.state->SetAnimation(0, "show", false)->set_timeScale(c.entry_scale);
  run.Frames(20);
  // Gives the frame of the first line with this prefix. A notice that never came gives 0, the same
  // value the table uses for "none", as when either scale is 0.
  auto frame_of = [&](const std::string& prefix) {
    for (const auto& line : run.log.lines)
      if (line.rfind(prefix, 0) == 0) return std::stoi(line.substr(line.find('#') + 1));
    return 0;
  };
  EXPECT_EQ(frame_of("event:show:show_effect"), c.event_frame);
  EXPECT_EQ(frame_of("complete:show"), c.complete_frame);
}

INSTANTIATE_TEST_SUITE_P(Table, TimeScales,
                         ::testing::Values(ScaleCase{1, 1, 4, 8}, ScaleCase{2, 1, 2, 4},
                                           ScaleCase{1, 2, 2, 4}, ScaleCase{1, 0.5f, 8, 16},
                                           ScaleCase{2, 0.5f, 4, 8}, ScaleCase{0, 1, 0, 0},
                                           ScaleCase{1, 0, 0, 0}));

TEST(TrackTiming, AFrameLongerThanSeveralLoopsReportsOneCompletionAndEachEventOnce) {
  Script run(skeleton_testing::SampleAsset());
  // This test steps the state by hand instead of through Frames, so the lines are compared without
  // frame numbers.
  run.log.frame = -1;
  run.state->SetAnimation(0, "idle", true);
  // 1.3 s is two full passes of 0.5 s and 0.3 s of a third. The passes in between are not reported
  // one by one: the log shows one stretch up to the loop end, one completion, and one stretch
  // after it.
  run.state->Update(1.3f);
  run.state->Apply(run.skeleton);
  EXPECT_EQ(run.log.lines,
            (std::vector<std::string>{"start:idle", "event:idle:step@0", "event:idle:step@0.25",
                                      "complete:idle", "event:idle:step@0", "event:idle:step@0.25"}));
  run.log.lines.clear();
  run.state->Update(1.3f);  // 1.3 -> 2.6: passes 0.3..0.5, wraps, then 0..0.1
  run.state->Apply(run.skeleton);
  EXPECT_EQ(run.log.lines, (std::vector<std::string>{"complete:idle", "event:idle:step@0"}));
}

TEST(TrackTiming, AnimationEndStopsThePlayedPartAndCanBeMovedOn) {
  // How a download bar plays its animation up to the progress made so far.
  Script run(skeleton_testing::SampleAsset());
  auto e = run.state->SetAnimation(0, "show", false);
  // "show" now ends at 0.25, before its event at 0.5. Four frames bring the track time to 0.5, so
  // the entry completes once, holds at 0.25 and fires nothing.
  e->set_animationEnd(e->animation().duration * 0.25f);
  run.Frames(4);
  EXPECT_FLOAT_EQ(e->animationTime(), 0.25f);
  EXPECT_EQ(run.log.Count("complete:show"), 1);
  EXPECT_EQ(run.log.Count("event:"), 0);
  e->set_animationEnd(e->animation().duration * 0.75f);
  run.Frames(1);
  EXPECT_FLOAT_EQ(e->animationTime(), 0.625f);  // track time kept running while held at the old end
  // Moving the end on lets the fifth frame jump from 0.25 to 0.625. The event at 0.5 lies in
  // between and is reported then, not lost.
  EXPECT_EQ(run.log.Count("event:show:show_effect"), 1);
}

TEST(TrackTiming, PlayingBackwardsMovesThePoseButReportsNothing) {
  Script run(skeleton_testing::SampleAsset());
  auto e = run.state->SetAnimation(0, "show", false);
  e->set_trackTime(1.0f);
  run.Frames(1);
  run.log.lines.clear();
  e->set_timeScale(-1.0f);
  // The one forward frame took the track time to 1.125 although the pose stayed at 1.0, so five
  // frames back give 1.125 - 0.625 = 0.5. Eight more take the track time below zero, where the
  // animation time is held at 0.
  run.Frames(5);
  EXPECT_FLOAT_EQ(e->animationTime(), 0.5f);
  run.Frames(8);
  EXPECT_FLOAT_EQ(e->animationTime(), 0.0f);  // clamped at the start, not negative
  EXPECT_TRUE(run.log.lines.empty());

  auto loop = run.state->SetAnimation(1, "idle", true);
  // A looping entry at track time 0 goes to -0.125, which wraps to 0.5 - 0.125 = 0.375. The log is
  // no longer checked here, since setting this second entry reports a start.
  loop->set_timeScale(-1.0f);
  run.Frames(1);
  EXPECT_FLOAT_EQ(loop->animationTime(), 0.375f);  // wraps backwards
}

TEST(TrackTiming, ZeroLengthLoopCompletesOnce) {
  Script run(skeleton_testing::SampleAsset());
  // "blank" has no length, so there is no pass to count. Looping must not turn that into a
  // completion in each of the five frames.
  run.state->SetAnimation(0, "blank", true);
  run.Frames(5);
  EXPECT_EQ(run.log.Count("complete:blank"), 1);
}

}  // namespace
