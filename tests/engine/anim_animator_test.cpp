// The animator: default states, state info, Play and CrossFade, speed, parameters, and the reset on
// enable.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "platform/engine/anim/animator.h"
#include "platform/engine/anim/detail/anim_json.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"

namespace {

using engine::AnimatorController;
using engine::AnimatorControllerParameterType;
using engine::GameObject;

// Drives an animator with hand-made frames and reads back its state info, its parameters and the x
// position of the object it moves. The fixture hangs a freshly built controller on a new object
// before each test, so a test starts in the default state and may change parameters freely. State
// queries answer straight after a call, while motion is read after stepping. A frame is 0.125 s,
// which binary floating point holds exactly, so eight frames make one second with no rounding.
constexpr double kFrame = 0.125;

// A delete button's states: "delete_nomarl" (the default, a 1 s loop that holds x at 0),
// "delete_show" (0.5 s, x 0 -> 10, once) and "delete_hide" (0.5 s, no motion); parameters of each type.
std::shared_ptr<AnimatorController> DeleteButton() {
  auto show = std::make_shared<engine::AnimationClip>("delete_show");
  // Linear keys make x equal to 20 times the seconds played, so 0.25 s gives 5; the tests read
  // progress from x this way.
  show->SetCurve("", "Transform", "position.x", engine::detail::LinearCurve({{0, 0}, {0.5f, 10}}));
  auto rest = std::make_shared<engine::AnimationClip>("delete_nomarl");
  // The constant curve spans 0 to 1 s, and that span gives the state its length, since the state
  // sets none itself.
  rest->SetCurve("", "Transform", "position.x", engine::AnimationCurve::Constant(0, 1, 0));
  auto controller = std::make_shared<AnimatorController>("DeleteButton");
  // The default is chosen by name and stands second in the list, so taking the first state instead
  // would fail the tests. "delete_hide" has no motion to measure, so it has to bring its own
  // length.
  controller->AddLayer({.name = "Base Layer",
                        .defaultState = "delete_nomarl",
                        .states = {{.name = "delete_show", .tag = "open", .motion = show},
                                   {.name = "delete_nomarl", .motion = rest, .loop = true},
                                   {.name = "delete_hide", .length = 0.5f}}});
  controller->AddParameter({.name = "open", .type = AnimatorControllerParameterType::Bool});
  controller->AddParameter({.name = "count", .type = AnimatorControllerParameterType::Int, .defaultInt = 3});
  controller->AddParameter({.name = "blend", .type = AnimatorControllerParameterType::Float});
  controller->AddParameter({.name = "poke", .type = AnimatorControllerParameterType::Trigger});
  return controller;
}

class AnimatorTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Step(0);
    go = GameObject::Create("ObjDelete");
    animator = go->AddComponent<engine::Animator>();
    // The default state is in place as soon as the controller is set; the first test reads it
    // without a step in between.
    animator->set_runtimeAnimatorController(DeleteButton());
  }
  float x() const { return go->transform()->localPosition().x; }
  engine::AnimatorStateInfo Current() const { return animator->GetCurrentAnimatorStateInfo(0); }

  GameObject* go = nullptr;
  engine::Animator* animator = nullptr;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndReportsIt) {
  const auto info = Current();
  EXPECT_TRUE(info.IsName("delete_nomarl"));
  // A state answers to its bare name and to the name with its layer in front. The two hashes below
  // are taken from these same two forms.
  EXPECT_TRUE(info.IsName("Base Layer.delete_nomarl"));
  EXPECT_FALSE(info.IsName("delete_show"));
  EXPECT_TRUE(info.loop);
  EXPECT_FLOAT_EQ(info.length, 1.0f);
  EXPECT_EQ(info.shortNameHash, engine::Animator::StringToHash("delete_nomarl"));
  EXPECT_EQ(info.fullPathHash, engine::Animator::StringToHash("Base Layer.delete_nomarl"));
  EXPECT_TRUE(animator->HasState(0, engine::Animator::StringToHash("delete_hide")));
  EXPECT_FALSE(animator->HasState(0, engine::Animator::StringToHash("delete_gone")));
  EXPECT_EQ(animator->layerCount(), 1);
  EXPECT_EQ(animator->GetLayerIndex("Base Layer"), 0);
  // Ten frames are 1.25 s of a 1 s loop. The whole part counts finished loops and the fraction is
  // the place in the current one, so the value is not wrapped to 0.25.
  StepFrames(10, kFrame);
  EXPECT_FLOAT_EQ(Current().normalizedTime, 1.25f);  // two whole loops would read 2
}

TEST_F(AnimatorTest, PlayShowsTheNewStateAtOnceAndHoldsTheEndOfAOnceState) {
  animator->Play("delete_show");
  EXPECT_TRUE(Current().IsName("delete_show"));
  EXPECT_TRUE(Current().IsTag("open"));
  EXPECT_FLOAT_EQ(Current().normalizedTime, 0.0f);
  // Two frames are 0.25 s, half of the 0.5 s state: x is 5 and the normalized time 0.5.
  StepFrames(2, kFrame);
  EXPECT_FLOAT_EQ(x(), 5.0f);
  EXPECT_FLOAT_EQ(Current().normalizedTime, 0.5f);
  // Six frames in all make 0.75 s, and 0.75 / 0.5 = 1.5: the time runs on although the pose stays
  // at the last key.
  StepFrames(4, kFrame);
  EXPECT_FLOAT_EQ(x(), 10.0f);
  EXPECT_FLOAT_EQ(Current().normalizedTime, 1.5f);  // past the end, holding the last pose
  EXPECT_FALSE(Current().loop);
  // The same state again without a time goes on; with one it starts there.
  animator->Play("delete_show");
  EXPECT_FLOAT_EQ(Current().normalizedTime, 1.5f);
  // Play takes its start as a share of the length, so 0.25 is read back unchanged.
  animator->Play("Base Layer.delete_show", 0, 0.25f);
  EXPECT_FLOAT_EQ(Current().normalizedTime, 0.25f);
  // Here the start is in seconds: 0.375 / 0.5 = 0.75. Layer -1 names no layer, and the state is
  // still found.
  animator->PlayInFixedTime("delete_show", -1, 0.375f);
  EXPECT_FLOAT_EQ(Current().normalizedTime, 0.75f);
}

TEST_F(AnimatorTest, SpeedScalesTimeAndTheReportedLength) {
  animator->Play("delete_show");
  // At speed 2 the 0.5 s state reports 0.25 s, and one 0.125 s frame covers half of it.
  animator->set_speed(2.0f);
  EXPECT_FLOAT_EQ(Current().length, 0.25f);
  Step(kFrame);
  EXPECT_FLOAT_EQ(Current().normalizedTime, 0.5f);
  // Speed 0 freezes the time, and the reported length falls back to the unscaled 0.5 s, as a
  // division by zero has no usable answer.
  animator->set_speed(0.0f);
  StepFrames(3, kFrame);
  EXPECT_FLOAT_EQ(Current().normalizedTime, 0.5f);
  EXPECT_FLOAT_EQ(Current().length, 0.5f);
}

TEST_F(AnimatorTest, CrossFadeReportsBothStatesUntilItEnds) {
  animator->Play("delete_show", 0, 1.0f);  // at x 10
  Step(kFrame);
  // The fade lasts 0.25 s, two frames. Until it ends the old state stays current and the target is
  // the next one; then the target becomes current and the next info no longer names it.
  animator->CrossFadeInFixedTime("delete_nomarl", 0.25f);
  EXPECT_TRUE(animator->IsInTransition(0));
  EXPECT_TRUE(Current().IsName("delete_show"));
  EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("delete_nomarl"));
  Step(kFrame);
  EXPECT_NEAR(x(), 5.0f, 1e-4f);  // halfway between 10 and 0
  Step(kFrame);
  EXPECT_FALSE(animator->IsInTransition(0));
  EXPECT_TRUE(Current().IsName("delete_nomarl"));
  EXPECT_FALSE(animator->GetNextAnimatorStateInfo(0).IsName("delete_nomarl"));
  EXPECT_NEAR(x(), 0.0f, 1e-4f);
  // Cross-fading into the state that plays changes nothing.
  animator->CrossFade("delete_nomarl", 0.1f);
  EXPECT_FALSE(animator->IsInTransition(0));
  // A normalized duration is a share of the current state's length (1 s here).
  animator->CrossFade("delete_hide", 0.5f);
  StepFrames(3, kFrame);
  EXPECT_TRUE(animator->IsInTransition(0));
  Step(kFrame);
  EXPECT_TRUE(Current().IsName("delete_hide"));
}

TEST_F(AnimatorTest, ParametersKeepTheirTypes) {
  testing_support::LogCapture log;
  EXPECT_FALSE(animator->GetBool("open"));
  EXPECT_EQ(animator->GetInteger("count"), 3);
  animator->SetBool("open", true);
  animator->SetInteger("count", 7);
  animator->SetFloat("blend", 0.25f);
  animator->SetTrigger("poke");
  EXPECT_TRUE(animator->GetBool("open"));
  EXPECT_EQ(animator->GetInteger("count"), 7);
  EXPECT_FLOAT_EQ(animator->GetFloat("blend"), 0.25f);
  // A trigger is read through GetBool and stays set until it is reset or used up.
  EXPECT_TRUE(animator->GetBool("poke"));
  animator->ResetTrigger("poke");
  EXPECT_FALSE(animator->GetBool("poke"));
  // This count has to come before the wrong calls below, which do log.
  EXPECT_EQ(log.Count(engine::LogType::Warning), 0);

  animator->SetFloat("open", 1.0f);  // a bool
  animator->SetBool("missing", true);
  EXPECT_TRUE(animator->GetBool("open"));
  EXPECT_TRUE(log.Contains("parameter 'open' is a Bool"));
  EXPECT_TRUE(log.Contains("no parameter 'missing'"));
}

TEST_F(AnimatorTest, EnablingAgainStartsOverUnlessToldToKeepTheState) {
  animator->Play("delete_show");
  animator->SetInteger("count", 9);
  go->SetActive(false);
  // Switching the object off and on drops both the state and the parameter values: "count" goes
  // back from 9 to its default 3.
  go->SetActive(true);
  EXPECT_TRUE(Current().IsName("delete_nomarl"));
  EXPECT_EQ(animator->GetInteger("count"), 3);

  // With the flag set, the same state and value have to survive, this time with the component
  // switched off rather than its object.
  animator->set_keepAnimatorStateOnDisable(true);
  animator->Play("delete_show");
  animator->SetInteger("count", 9);
  animator->set_enabled(false);
  StepFrames(2, kFrame);  // a disabled animator does not move
  animator->set_enabled(true);
  EXPECT_TRUE(Current().IsName("delete_show"));
  EXPECT_FLOAT_EQ(Current().normalizedTime, 0.0f);
  EXPECT_EQ(animator->GetInteger("count"), 9);
}

TEST_F(AnimatorTest, UnknownStatesWarnAndChangeNothing) {
  testing_support::LogCapture log;
  animator->Play("delete_gone");
  animator->CrossFade("delete_gone", 0.2f);
  // The controller has one layer, so index 3 is out of range; it is reported as a missing state
  // and the current state stays.
  animator->Play("delete_show", 3);
  EXPECT_TRUE(Current().IsName("delete_nomarl"));
  EXPECT_EQ(log.Count("no state 'delete_gone'"), 2);
  EXPECT_EQ(log.Count("no state 'delete_show'"), 1);
  // No controller: every query answers empty.
  auto* bare = GameObject::Create("bare")->AddComponent<engine::Animator>();
  EXPECT_FALSE(bare->GetCurrentAnimatorStateInfo(0).IsName(""));
  EXPECT_EQ(bare->layerCount(), 0);
  // A frame must also pass without trouble for an animator that has nothing to play.
  Step(kFrame);
}

}  // namespace
