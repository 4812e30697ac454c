// Listeners of track entries and animation states: order, changes while a notice is delivered,
// operations called from listeners, faults in listeners, and lifetimes.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/notice.h"
#include "platform/skeleton/skeleton.h"
#include "tests/common/log_capture.h"
#include "tests/skeleton/skeleton_fixture.h"

namespace {

using skeleton::AnimationState;
using skeleton::TrackEntry;

class NoticesTest : public ::testing::Test {
 protected:
  void Frames(int n) { skeleton_testing::RunFrames(*state, skel, n, 0.125f); }

  std::shared_ptr<skeleton::SkeletonDataAsset> asset = skeleton_testing::SampleAsset();
  std::shared_ptr<AnimationState> state = std::make_shared<AnimationState>(asset->stateData());
  skeleton::Skeleton skel{asset->skeletonData()};
};

TEST_F(NoticesTest, RemovalDuringANoticeStopsLaterCallsAndAdditionsWaitForTheNextNotice) {
  std::vector<std::string> calls;
  skeleton::Notice<TrackEntry&>::Token second = 0;
  skeleton::Notice<TrackEntry&>::Token self = 0;
  self = state->Complete.Add([&](TrackEntry&) {
    calls.push_back("first");
    state->Complete.Remove(second);  // later in this delivery: not called
    state->Complete.Remove(self);    // itself: this call still finishes
    state->Complete.Add([&](TrackEntry&) { calls.push_back("added"); });
  });
  second = state->Complete.Add([&](TrackEntry&) { calls.push_back("second"); });
  EXPECT_EQ(state->Complete.Add(nullptr), 0u);

  state->SetAnimation(0, "idle", true);
  Frames(4);  // the first completion
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  Frames(4);  // the second
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
  EXPECT_FALSE(state->Complete.Remove(self));
  EXPECT_EQ(state->Complete.size(), 1u);
}

TEST_F(NoticesTest, EntryListenersRunBeforeStateListeners) {
  std::vector<std::string> order;
  state->Complete.Add([&](TrackEntry&) { order.push_back("state"); });
  auto e = state->SetAnimation(0, "blank", false);
  e->Complete.Add([&](TrackEntry&) { order.push_back("entry"); });
  Frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"entry", "state"}));
}

TEST_F(NoticesTest, EventNoticesCarryTheKeysValues) {
  std::vector<skeleton::Event> events;
  state->SetAnimation(0, "idle", false)->Event.Add([&](TrackEntry&, const skeleton::Event& e) {
    events.push_back(e);
  });
  Frames(3);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "step");
  EXPECT_EQ(events[0].stringValue, "left");  // the event's default
  EXPECT_EQ(events[1].intValue, 2);          // the key's own
  EXPECT_EQ(events[1].stringValue, "right");
  EXPECT_FLOAT_EQ(events[1].time, 0.25f);
}

// The welcome screen's pattern: on completion of "show", stop listening and set "idle" on the same track.
TEST_F(NoticesTest, AListenerMaySetTheNextAnimationAndRemoveItselfWhileCompleting) {
  skeleton_testing::NoticeLog log(*state);
  auto show = state->SetAnimation(0, "show", false);
  int completions = 0;
  auto token = std::make_shared<skeleton::Notice<TrackEntry&>::Token>();
  *token = show->Complete.Add([&, token](TrackEntry& e) {
    ++completions;
    e.Complete.Remove(*token);
    state->SetAnimation(0, "idle", true);
  });
  Frames(8);
  EXPECT_EQ(completions, 1);
  ASSERT_TRUE(state->GetCurrent(0));
  EXPECT_EQ(state->GetCurrent(0)->animation().name, "idle");
  Frames(3);
  // The notices the listener caused come after the completion, in the same delivery; the replaced
  // entry ends once its mix into "idle" (0.2 s) is over.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"start:show", "event:show:show_effect@0.5", "complete:show",
                                                 "interrupt:show", "start:idle", "event:idle:step@0",
                                                 "event:idle:step@0.25", "end:show", "dispose:show"}));
}

TEST_F(NoticesTest, AThrowingListenerIsLoggedAndTheOthersStillRun) {
  testing_support::LogCapture log;
  int after = 0;
  auto e = state->SetAnimation(0, "blank", false);
  e->Complete.Add([](TrackEntry&) { throw std::runtime_error("listener fault"); });
  e->Complete.Add([&](TrackEntry&) { ++after; });
  state->Complete.Add([&](TrackEntry&) { ++after; });
  Frames(1);
  EXPECT_EQ(after, 2);
  EXPECT_EQ(log.Count(engine::LogType::Exception), 1);
  EXPECT_TRUE(log.Contains("listener fault"));
  state->SetAnimation(0, "idle", true);  // the state still works
  Frames(1);
  EXPECT_EQ(state->GetCurrent(0)->animation().name, "idle");
}

TEST_F(NoticesTest, DisposeDropsListenersSoAnEntryHeldByItsOwnListenerIsFreed) {
  std::weak_ptr<TrackEntry> weak;
  {
    auto e = state->SetAnimation(0, "show", false);
    e->Complete.Add([e](TrackEntry&) {});  // holds the entry it listens to
    weak = e;
  }
  state->ClearTrack(0);
  EXPECT_TRUE(weak.expired());

  // Entries still playing when the state goes are freed with it, without notices.
  int ends = 0;
  {
    auto e = state->SetAnimation(0, "walk", true);
    e->End.Add([e, &ends](TrackEntry&) { ++ends; });
    weak = e;
  }
  state.reset();
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(ends, 0);
}

TEST_F(NoticesTest, AListenerMayDestroyTheStateItListensTo) {
  auto holder = std::make_shared<std::shared_ptr<AnimationState>>(state);
  std::weak_ptr<AnimationState> weak = state;
  state.reset();
  int later = 0;
  (*holder)->SetAnimation(0, "blank", false)->Complete.Add([holder](TrackEntry&) { holder->reset(); });
  (*holder)->Complete.Add([&](TrackEntry&) { ++later; });
  auto* raw = holder->get();
  raw->Update(0.125f);
  raw->Apply(skel);
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(later, 1);  // the delivery finished first
}

TEST_F(NoticesTest, BadTracksAndUnknownAnimationsAreRefusedWithAnError) {
  testing_support::LogCapture log;
  EXPECT_FALSE(state->SetAnimation(-1, "show", false));
  EXPECT_FALSE(state->SetAnimation(AnimationState::kMaxTracks, "show", false));
  EXPECT_FALSE(state->AddAnimation(1000000000, "show", false, 0));
  EXPECT_FALSE(state->SetAnimation(0, "nope", false));
  EXPECT_FALSE(state->AddAnimation(0, "nope", false, 0));
  EXPECT_FALSE(state->SetEmptyAnimation(-3, 0.1f));
  EXPECT_EQ(log.Count(engine::LogType::Error), 6);
  EXPECT_TRUE(log.Contains("no animation 'nope' in skeleton 'nuko'"));
  EXPECT_TRUE(log.Contains("track -1 is outside 0..63"));
  EXPECT_EQ(state->trackCount(), 0);  // nothing was made for the refused tracks

  EXPECT_FALSE(state->GetCurrent(-1));
  EXPECT_FALSE(state->GetCurrent(7));
  state->ClearTrack(-1);
  state->ClearTrack(99);
  EXPECT_EQ(log.Count(engine::LogType::Error), 6);
}

}  // namespace
