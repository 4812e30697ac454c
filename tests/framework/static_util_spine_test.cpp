// StaticUtil's skeleton helpers driving a live skeleton graphic (or skeleton animation) frame by frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/StaticUtil.h"
#include "platform/engine/game_object.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/skeleton/skeleton_data_asset.h"
#include "platform/skeleton/skeleton_graphic.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"

namespace {

using RLFramework::StaticUtil;

// "show" lasts 1 s, "idle" 0.5 s, "loading1" 2 s.
constexpr const char* kSkeleton = R"({
  "format": "lobby-skeleton", "version": 1,
  "bones": [{"name": "root"}],
  "slots": [{"name": "body", "bone": "root", "attachment": "body"}],
  "skins": [{"name": "default", "attachments": [{"slot": "body", "name": "body", "size": [10, 10]}]}],
  "animations": [{"name": "show", "duration": 1.0}, {"name": "idle", "duration": 0.5},
                 {"name": "loading1", "duration": 2.0}]
})";

// Loads the small skeleton above anew for each test and steps the engine by chosen times, so the
// expected animation times can be worked out by hand.
class StaticUtilSpineTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::string error;
    asset_ = skeleton::SkeletonDataAsset::FromJson(kSkeleton, "button", error);
    ASSERT_TRUE(asset_) << error;
    // The engine's first frame has no length; the tests count time from the second.
    Step();
  }
  template <typename T>
  T* Make(const std::string& name = "spine") {
    // The asset has to be set before Initialize, which builds the skeleton from it. The component
    // belongs to its game object, so the returned pointer is not to be deleted.
    auto* go = engine::GameObject::Create(name);
    auto* s = go->AddComponent<T>();
    s->skeletonDataAsset = asset_;
    s->Initialize(true);
    return s;
  }
  // Null when nothing plays on track 0. It is looked up anew each time because starting another
  // animation replaces the entry.
  skeleton::TrackEntry* Track0(skeleton::SkeletonPlayer* s) {
    return s->animationState()->GetCurrent(0).get();
  }

  std::shared_ptr<skeleton::SkeletonDataAsset> asset_;
  int ends_ = 0;
  StaticUtil::SpineEndCallback Counter() {
    return [this] { ++ends_; };
  }
};

TEST_F(StaticUtilSpineTest, EndCallbackRunsOnceWhenTheEntryFirstCompletes) {
  auto* once = Make<skeleton::SkeletonGraphic>();
  StaticUtil::PlaySpineBySkeletonGraphic(once, "show", false, Counter());
  // 50 frames reach 0.9 s of the 1 s animation, 10 more reach 1.08 s and pass the end, and the
  // last 60 reach 2.16 s, where a second call would have shown up.
  StepFrames(50, 0.018);  // 0.9 s
  EXPECT_EQ(ends_, 0);
  StepFrames(10, 0.018);
  EXPECT_EQ(ends_, 1);
  StepFrames(60, 0.018);
  EXPECT_EQ(ends_, 1);

  // A looping entry completes every 0.5 s; only the first completion calls back.
  ends_ = 0;
  auto* looping = Make<skeleton::SkeletonGraphic>("looping");
  StaticUtil::PlaySpineBySkeletonGraphic(looping, "idle", true, Counter());
  // 120 frames make 2 s, enough for four rounds of the 0.5 s loop, yet the callback runs once.
  StepFrames(120, 1.0 / 60);
  EXPECT_EQ(ends_, 1);
  EXPECT_TRUE(Track0(looping)->loop());
  EXPECT_EQ(looping->timeScale, 1.0f);
}

TEST_F(StaticUtilSpineTest, MissingAnimationCallsBackAtOnceAndLeavesTheTrack) {
  auto* s = Make<skeleton::SkeletonGraphic>();
  StaticUtil::PlaySpineBySkeletonGraphic(s, "idle", true);
  // Without an animation there is no end to wait for, so the callback runs inside this call,
  // before any frame. The looping "idle" is left as it was.
  StaticUtil::PlaySpineBySkeletonGraphic(s, "no_such_animation", false, Counter());
  EXPECT_EQ(ends_, 1);
  EXPECT_EQ(Track0(s)->animation().name, "idle");
  StepFrames(30);
  EXPECT_EQ(ends_, 1);
}

TEST_F(StaticUtilSpineTest, NullSkeletonsAreLoggedByEveryForm) {
  testing_support::LogCapture log;
  StaticUtil::PlaySpineBySkeletonGraphic(nullptr, "show", false, Counter());
  StaticUtil::PlaySpineBySkeletonAnimation(nullptr, "show", false, Counter());
  StaticUtil::PlaySpinePauseOnFirstFrame(nullptr, "show");
  StaticUtil::PlaySpineByProgress(nullptr, "show");
  // The second argument picks the form: a name starts an animation, a number moves to a fraction
  // of it. Only the latter reports failure through its result.
  EXPECT_FALSE(StaticUtil::PlaySpineByProgress(nullptr, 0.5f));
  // Five calls give five lines with the same text, also from the form for SkeletonAnimation.
  // Unlike a missing animation, a null skeleton does not run the callback.
  EXPECT_EQ(log.Count("SkeletonGraphic is null!"), 5);
  EXPECT_EQ(ends_, 0);
}

TEST_F(StaticUtilSpineTest, ByGoPrefersTheGraphicThenTheSkeletonAnimation) {
  auto* graphic = Make<skeleton::SkeletonGraphic>("graphic");
  // Both components sit on one object; only the graphic may start playing, so the other's track 0
  // stays empty.
  auto* animation = graphic->gameObject()->AddComponent<skeleton::SkeletonAnimation>();
  animation->skeletonDataAsset = asset_;
  animation->Initialize(true);
  StaticUtil::PlaySpineByGo(graphic->gameObject(), "show");
  EXPECT_EQ(Track0(graphic)->animation().name, "show");
  EXPECT_EQ(Track0(animation), nullptr);

  auto* only = Make<skeleton::SkeletonAnimation>("only");
  StaticUtil::PlaySpineByGo(only->gameObject(), "idle", true, Counter());
  EXPECT_EQ(Track0(only)->animation().name, "idle");

  // No skeleton at all, or no object: nothing, not even the callback.
  StaticUtil::PlaySpineByGo(engine::GameObject::Create("plain"), "show", false, Counter());
  StaticUtil::PlaySpineByGo(nullptr, "show", false, Counter());
  EXPECT_EQ(ends_, 0);
}

TEST_F(StaticUtilSpineTest, BackplayRunsFromTheEndToTheStartAndThenCallsBack) {
  auto* s = Make<skeleton::SkeletonGraphic>();
  // The last argument asks for backward play. It starts at the end, 1.0 s, and a time scale of -1
  // moves it to 0.75 s after 0.25 s and to 0.25 s after another 0.5 s.
  StaticUtil::PlaySpineBySkeletonGraphic(s, "show", false, Counter(), true);
  EXPECT_EQ(s->timeScale, -1.0f);
  Step(0.25);
  EXPECT_NEAR(Track0(s)->animationTime(), 0.75f, 1e-4f);
  EXPECT_EQ(ends_, 0);
  Step(0.5);
  EXPECT_NEAR(Track0(s)->animationTime(), 0.25f, 1e-4f);
  EXPECT_EQ(ends_, 0);
  // 0.3 s is more than the 0.25 s left, so the time stops at exactly 0 rather than going below,
  // and the callback runs then.
  Step(0.3);
  EXPECT_EQ(Track0(s)->animationTime(), 0.0f);
  EXPECT_EQ(ends_, 1);
  StepFrames(30);
  EXPECT_EQ(ends_, 1);

  // Replaced before it reached the start: its callback never runs.
  ends_ = 0;
  StaticUtil::PlaySpineBySkeletonGraphic(s, "show", false, Counter(), true);
  Step(0.25);
  // Replaces the backward entry at about 0.75 s. The new animation must not set off the old
  // callback.
  StaticUtil::PlaySpineBySkeletonGraphic(s, "idle", true);
  StepFrames(90);
  EXPECT_EQ(ends_, 0);
}

TEST_F(StaticUtilSpineTest, ProgressHoldsTheAnimationThenPlaysItUpToTheFraction) {
  auto* s = Make<skeleton::SkeletonGraphic>();
  // Starting by name holds the animation at its first frame by setting the skeleton's speed to 0;
  // the calls with a fraction then let it move.
  StaticUtil::PlaySpineByProgress(s, "loading1");
  EXPECT_EQ(s->timeScale, 0.0f);
  EXPECT_FALSE(Track0(s)->loop());
  StepFrames(30);
  EXPECT_EQ(Track0(s)->animationTime(), 0.0f);

  struct Case {
    float progress;
    float shown;  // animation time once it has settled
  };
  // The animation lasts 2 s, so the expected time is twice the fraction: 0.9 gives 1.8 s. The
  // fractions rise, so each case plays on from where the last one stopped.
  for (const Case c : {Case{0.25f, 0.5f}, Case{0.5f, 1.0f}, Case{0.9f, 1.8f}, Case{1.0f, 2.0f}}) {
    ASSERT_TRUE(StaticUtil::PlaySpineByProgress(s, c.progress));
    EXPECT_EQ(s->timeScale, 1.0f);
    // 150 frames make 2.5 s, longer than the whole animation, so it has surely come to rest at the
    // fraction.
    StepFrames(150, 1.0 / 60);
    EXPECT_NEAR(Track0(s)->animationTime(), c.shown, 1e-4f) << c.progress;
  }
  // Going back down jumps back to the smaller fraction.
  ASSERT_TRUE(StaticUtil::PlaySpineByProgress(s, 0.5f));
  // A single frame is enough to get from 2.0 s to 1.0 s, because going down jumps and does not
  // play backward.
  Step();
  EXPECT_NEAR(Track0(s)->animationTime(), 1.0f, 1e-4f);
}

TEST_F(StaticUtilSpineTest, ProgressWithoutAnEntryOnTrackZeroFailsClearly) {
  testing_support::LogCapture log;
  auto* s = Make<skeleton::SkeletonGraphic>();
  // Set to 0 so that a changed speed would show: a successful call sets it to 1, a failed one must
  // leave it alone.
  s->timeScale = 0.0f;
  EXPECT_FALSE(StaticUtil::PlaySpineByProgress(s, 0.5f));
  EXPECT_TRUE(log.Contains("PlaySpineByProgress"));
  EXPECT_EQ(s->timeScale, 0.0f);
  EXPECT_EQ(Track0(s), nullptr);

  // Cleared after a play: the same.
  StaticUtil::PlaySpineByProgress(s, "loading1");
  // After the clear there is again no entry to move, so the call must fail as it did before the
  // first play.
  s->animationState()->ClearTrack(0);
  EXPECT_FALSE(StaticUtil::PlaySpineByProgress(s, 0.5f));
}

TEST_F(StaticUtilSpineTest, PauseOnFirstFrameHoldsTheEntryNotTheSkeleton) {
  auto* s = Make<skeleton::SkeletonGraphic>();
  s->timeScale = 0.0f;
  StaticUtil::PlaySpinePauseOnFirstFrame(s, "show");
  EXPECT_EQ(s->timeScale, 1.0f);
  ASSERT_NE(Track0(s), nullptr);
  // The hold sits on the track entry while the skeleton itself is back at normal speed, so it
  // lasts only as long as that entry. The progress form does the opposite and stops the skeleton.
  EXPECT_EQ(Track0(s)->timeScale(), 0.0f);
  StepFrames(60);
  EXPECT_EQ(Track0(s)->animationTime(), 0.0f);

  // An unknown name still sets the skeleton's speed back, and leaves the track.
  s->timeScale = 0.0f;
  // The speed is reset even when the name is not found, and "show" stays on the track.
  StaticUtil::PlaySpinePauseOnFirstFrame(s, "nothing");
  EXPECT_EQ(s->timeScale, 1.0f);
  EXPECT_EQ(Track0(s)->animation().name, "show");
}

}  // namespace
