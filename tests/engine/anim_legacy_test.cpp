// Legacy animation: playing, stopping at the end, speed, wrap modes, cross-fades, state lookup and the
// default clip.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/anim/animation.h"
#include "platform/engine/anim/detail/anim_json.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math/animation_curve.h"
#include "platform/engine/transform.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"

namespace {

using engine::Animation;
using engine::AnimationClip;
using engine::GameObject;
using engine::WrapMode;

// Plays position clips on one object and reads the result back from its local x. The fixture's
// "slide" clip goes from 0 to 8 in one second, so a frame of 0.25 s at normal speed moves x by 2
// and the expected numbers can be worked out by counting frames. The tests change speed, wrap
// mode, layer or weight through the state looked up by name, step, and then compare x, the state's
// time and whether it still plays.
constexpr double kFrame = 0.25;

// A clip that moves the local x from `from` to `to` over `length` seconds in a straight line.
std::shared_ptr<AnimationClip> Slide(const char* name, float from, float to, float length = 1.0f) {
  auto clip = std::make_shared<AnimationClip>(name);
  // The empty path targets the animated object itself. No length is set on the clip; it comes from
  // the last key, so the default gives a 1 s clip.
  clip->SetCurve("", "Transform", "position.x", engine::detail::LinearCurve({{0.0f, from}, {length, to}}));
  return clip;
}

class LegacyAnimationTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Step(0);
    go = GameObject::Create("Mover");
    anim = go->AddComponent<Animation>();
    // Carries no wrap mode of its own, so the mode can come from the state or from the animation.
    anim->AddClip(Slide("slide", 0, 8), "slide");
  }
  float x() const { return go->transform()->localPosition().x; }

  GameObject* go = nullptr;
  Animation* anim = nullptr;
};

TEST_F(LegacyAnimationTest, AOnceClipPlaysToItsEndThenStopsAndRewinds) {
  EXPECT_FALSE(anim->isPlaying());
  ASSERT_TRUE(anim->Play("slide"));
  EXPECT_TRUE(anim->isPlaying());
  EXPECT_TRUE(anim->IsPlaying("slide"));
  // Three frames reach 0.25, 0.5 and 0.75 s, a quarter of the way each, with the state still
  // playing.
  for (float expected : {2.0f, 4.0f, 6.0f}) {
    Step(kFrame);
    EXPECT_FLOAT_EQ(x(), expected);
    EXPECT_TRUE(anim->isPlaying());
  }
  Step(kFrame);
  EXPECT_FLOAT_EQ(x(), 8.0f);  // the last pose is written before the state stops
  EXPECT_FALSE(anim->isPlaying());
  // Only the time goes back to 0; the object keeps its last pose at 8.
  EXPECT_FLOAT_EQ((*anim)["slide"]->time(), 0.0f);
}

TEST_F(LegacyAnimationTest, SpeedScalesTimeAndZeroHoldsWhilePlaying) {
  struct Row {
    float speed;
    int frames;
    float x;
    bool playing;
  };
  // Time is frames × 0.25 × speed: 1 frame at 2 gives 0.5 s and x 4, 2 frames at 0.5 give 0.25 s
  // and x 2, and 2 frames at 2 reach the end and stop. Speed 0 never gets there, so it counts as
  // playing.
  for (const Row& r : {Row{2.0f, 1, 4.0f, true}, Row{0.5f, 2, 2.0f, true}, Row{0.0f, 3, 0.0f, true},
                       Row{2.0f, 2, 8.0f, false}}) {
    SCOPED_TRACE(r.speed);
    anim->Stop();
    // Stopping leaves the object where it was, so x is put back to keep a row from passing on the
    // value of the row before.
    go->transform()->set_localPosition({0, 0, 0});
    anim->Play("slide");
    (*anim)["slide"]->set_speed(r.speed);
    StepFrames(r.frames, kFrame);
    EXPECT_FLOAT_EQ(x(), r.x);
    EXPECT_EQ(anim->isPlaying(), r.playing);
  }
}

TEST_F(LegacyAnimationTest, PausingEveryStateAndResumingGoesOnWhereItWas) {
  anim->Play("slide");
  Step(kFrame);
  // Speed 0 pauses without losing the time: the state stays at 0.25 s and still counts as playing,
  // where Stop would end it.
  for (auto* s : anim->states()) s->set_speed(0.0f);
  StepFrames(2, kFrame);
  EXPECT_FLOAT_EQ(x(), 2.0f);
  EXPECT_TRUE(anim->isPlaying());
  for (auto* s : anim->states()) s->set_speed(1.0f);
  // The two paused frames add nothing, so this one goes from 0.25 to 0.5 s and x from 2 to 4.
  Step(kFrame);
  EXPECT_FLOAT_EQ(x(), 4.0f);
}

TEST_F(LegacyAnimationTest, WrapModesTable) {
  struct Row {
    WrapMode mode;
    int frames;
    float x;
    bool playing;
    float normalized;
  };
  // Normalized time counts on past 1 while the pose wraps: 1.25 is 0.25 into the second loop (x
  // 2), or 0.75 on the way back down (x 6). Clamping holds x at 8 while the time runs on to 1.5.
  // Once ends in the fourth frame, so the fifth finds it stopped and rewound.
  const std::vector<Row> rows = {
      {WrapMode::Loop, 5, 2.0f, true, 1.25f},
      {WrapMode::PingPong, 5, 6.0f, true, 1.25f},
      {WrapMode::ClampForever, 6, 8.0f, true, 1.5f},
      {WrapMode::Once, 5, 8.0f, false, 0.0f},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.mode));
    // Each row has to start from 0; going on from the 1.25 of the row before would shift every
    // expected value.
    anim->Stop();
    (*anim)["slide"]->set_wrapMode(r.mode);
    anim->Play("slide");
    StepFrames(r.frames, kFrame);
    EXPECT_FLOAT_EQ(x(), r.x);
    EXPECT_EQ(anim->isPlaying(), r.playing);
    EXPECT_FLOAT_EQ((*anim)["slide"]->normalizedTime(), r.normalized);
  }
}

TEST_F(LegacyAnimationTest, TheClipsOwnWrapModeAndThenTheAnimationsApply) {
  auto looping = Slide("looping", 0, 8);
  looping->set_wrapMode(WrapMode::Loop);
  anim->AddClip(looping, "looping");
  // Set after both clips were added, and still used by the state that has no mode.
  anim->set_wrapMode(WrapMode::ClampForever);
  anim->Play("looping");
  StepFrames(5, kFrame);
  // 1.25 s wraps to 0.25 and x 2; under the animation's ClampForever it would be 8.
  EXPECT_FLOAT_EQ(x(), 2.0f);
  anim->Play("slide");  // no mode of its own: the animation's ClampForever
  StepFrames(6, kFrame);
  EXPECT_FLOAT_EQ(x(), 8.0f);
  // Once would also leave x at 8, so it is the playing state that tells the two modes apart.
  EXPECT_TRUE(anim->IsPlaying("slide"));
  EXPECT_FALSE(anim->IsPlaying("looping"));
}

TEST_F(LegacyAnimationTest, CrossFadeBlendsAndStopsTheStateItLeaves) {
  auto left = std::make_shared<AnimationClip>("left");
  // Both curves are flat, so x depends only on the weights and not on the time within either clip.
  left->SetCurve("", "Transform", "position.x", engine::AnimationCurve::Constant(0, 2, 0.0f));
  auto right = std::make_shared<AnimationClip>("right");
  right->SetCurve("", "Transform", "position.x", engine::AnimationCurve::Constant(0, 2, 10.0f));
  anim->AddClip(left, "left");
  anim->AddClip(right, "right");
  anim->Play("left");
  Step(kFrame);
  EXPECT_FLOAT_EQ(x(), 0.0f);
  anim->CrossFade("right", 0.5f);
  // Half of the 0.5 s fade has passed: 0.5 × 0 + 0.5 × 10 = 5. The next frame completes it,
  // leaving weight 1 on "right" and "left" stopped.
  Step(kFrame);
  EXPECT_NEAR((*anim)["right"]->weight(), 0.5f, 1e-5f);
  EXPECT_NEAR(x(), 5.0f, 1e-4f);
  Step(kFrame);
  EXPECT_NEAR(x(), 10.0f, 1e-4f);
  EXPECT_FALSE(anim->IsPlaying("left"));
  EXPECT_TRUE(anim->IsPlaying("right"));
}

TEST_F(LegacyAnimationTest, PlayStopsTheOthersOfItsLayerStopRewindAndSample) {
  anim->AddClip(Slide("back", 8, 0), "back");
  anim->Play("slide");
  Step(kFrame);
  anim->Play("back");
  EXPECT_FALSE(anim->IsPlaying("slide"));
  EXPECT_FLOAT_EQ((*anim)["slide"]->time(), 0.0f);
  (*anim)["slide"]->set_layer(1);
  anim->Play("slide");  // another layer: "back" plays on
  EXPECT_TRUE(anim->IsPlaying("back"));
  // The plain Play above spared "back" on its own layer; StopAll reaches across layers.
  anim->Play("slide", engine::PlayMode::StopAll);
  EXPECT_FALSE(anim->IsPlaying("back"));
  // Playing a state that already plays does not rewind it.
  Step(kFrame);
  anim->Play("slide");
  EXPECT_FLOAT_EQ((*anim)["slide"]->time(), 0.25f);
  // Sample writes the pose at the current time without moving it.
  (*anim)["slide"]->set_normalizedTime(0.75f);
  anim->Sample();
  EXPECT_FLOAT_EQ(x(), 6.0f);
  EXPECT_FLOAT_EQ((*anim)["slide"]->time(), 0.75f);
  // Rewinding moves the time only; the state goes on playing.
  anim->Rewind("slide");
  EXPECT_FLOAT_EQ((*anim)["slide"]->time(), 0.0f);
  EXPECT_TRUE(anim->isPlaying());
  anim->Stop();
  EXPECT_FALSE(anim->isPlaying());
}

TEST_F(LegacyAnimationTest, StatesByNameAndTheDefaultClip) {
  EXPECT_EQ(anim->GetClipCount(), 1);
  EXPECT_EQ((*anim)["missing"], nullptr);
  EXPECT_FLOAT_EQ((*anim)["slide"]->length(), 1.0f);
  EXPECT_EQ(anim->GetClip("slide")->name(), "slide");
  // Adding a clip by name, as the fixture did, does not make it the default.
  EXPECT_FALSE(anim->Play());  // no default clip yet

  GameObject* idle = GameObject::Create("Idle");
  // Kept inactive while the clip is set, so that activation finds a default clip to play.
  idle->SetActive(false);
  auto* auto_anim = idle->AddComponent<Animation>();
  auto_anim->set_clip(Slide("bob", 0, 4));
  // Setting the default clip also adds it as a state under the clip's own name.
  EXPECT_EQ(auto_anim->GetClipCount(), 1);
  idle->SetActive(true);  // plays automatically once enabled
  EXPECT_TRUE(auto_anim->IsPlaying("bob"));
  Step(kFrame);
  EXPECT_FLOAT_EQ(idle->transform()->localPosition().x, 1.0f);
  // Removing a clip that plays takes its state away and so ends the playing.
  auto_anim->RemoveClip("bob");
  EXPECT_EQ(auto_anim->GetClipCount(), 0);
  EXPECT_FALSE(auto_anim->isPlaying());
}

TEST_F(LegacyAnimationTest, UnknownStatesAndBrokenCurvesWarn) {
  testing_support::LogCapture log;
  EXPECT_FALSE(anim->Play("nope"));
  EXPECT_TRUE(log.Contains("no state 'nope' to play"));
  auto broken = std::make_shared<AnimationClip>("broken");
  // Three faults, one for each lookup step: the object path, the component on that object and the
  // field of that component.
  broken->SetCurve("Missing/Child", "Transform", "position.x", engine::detail::LinearCurve({{0, 0}, {1, 1}}));
  broken->SetCurve("", "CanvasGroup", "alpha", engine::detail::LinearCurve({{0, 0}, {1, 1}}));
  broken->SetCurve("", "Transform", "nothing", engine::detail::LinearCurve({{0, 0}, {1, 1}}));
  anim->AddClip(broken, "broken");
  anim->Play("broken");
  // Three frames reach 0.75 s, so the clip plays in all of them and could repeat each warning.
  StepFrames(3, kFrame);
  // Each broken curve is reported once, however many frames it is skipped.
  EXPECT_EQ(log.Count("no object at path 'Missing/Child'"), 1);
  EXPECT_EQ(log.Count("no component 'CanvasGroup'"), 1);
  EXPECT_EQ(log.Count("has no field 'nothing'"), 1);
}

}  // namespace
