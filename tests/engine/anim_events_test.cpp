// Animation events: each fires once at its time with its parameters, once per loop, into every receiver
// on the animated object, from legacy animations and animators alike.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/anim/animation.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/anim/detail/anim_events.h"
#include "platform/engine/game_object.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/text_asset.h"
#include "platform/engine/time.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"

namespace {

using engine::AnimationClip;
using engine::AnimationEvent;
using engine::GameObject;
using engine::WrapMode;

// Drives clips through simulated frames and compares what the receivers recorded with the events
// whose times were passed. The fixture puts a component that receives nothing, two recording
// receivers and a legacy Animation on one object; a test then adds a clip, plays it and steps.
// Frames last 0.125 s or 0.25 s, which binary floating point holds exactly, so a play head can
// land right on 0.5 or 1. One test skips the frames and asks CollectEvents for a time span
// directly.
constexpr double kFrame = 0.125;

// Records every event it receives, with the frame it came in.
struct Receiver : engine::MonoBehaviour, engine::IAnimationEventReceiver {
  struct Seen {
    AnimationEvent event;
    int frame = 0;
  };
  std::vector<Seen> seen;
  std::function<void(const AnimationEvent&)> then;
  void OnAnimationEvent(const AnimationEvent& e) override {
    // Stored as a copy before the hook runs, so an event still counts as received when the hook
    // throws.
    seen.push_back({e, engine::Time::frameCount()});
    // Most tests leave the hook empty, and calling an empty std::function would throw.
    if (then) then(e);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& s : seen) out.push_back(s.event.functionName);
    return out;
  }
};

// Shares the object with the receivers but lacks the receiver interface, so delivery has to pass
// it over.
struct NotAReceiver : engine::MonoBehaviour {};

AnimationEvent Event(float time, std::string name) {
  AnimationEvent e;
  e.time = time;
  e.functionName = std::move(name);
  return e;
}

// A 1 s clip with events at its start, at 0.3, at 0.5 and at its end.
std::shared_ptr<AnimationClip> Clip(WrapMode mode) {
  auto clip = std::make_shared<AnimationClip>("steps");
  // The clip has no curves to take a length from, so it is set by hand; the event at 1.0 sits
  // exactly on the end.
  clip->set_length(1.0f);
  clip->set_wrapMode(mode);
  // Added as 0.5, 0, 1, 0.3, while the tests expect start, third, half, end: firing order follows
  // the times, not the order of adding.
  clip->AddEvent(Event(0.5f, "half"));
  clip->AddEvent(Event(0.0f, "start"));
  clip->AddEvent(Event(1.0f, "end"));
  clip->AddEvent(Event(0.3f, "third"));
  return clip;
}

class AnimEventsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // This zero-length frame runs before the object exists, so it can't advance or fire anything
    // on it.
    Step(0);
    go = GameObject::Create("Animated");
    go->AddComponent<NotAReceiver>();
    // Added before the second receiver; the test with a throwing receiver relies on this one being
    // there to fail while the other still gets its event.
    first = go->AddComponent<Receiver>();
    second = go->AddComponent<Receiver>();
    anim = go->AddComponent<engine::Animation>();
  }
  GameObject* go = nullptr;
  Receiver* first = nullptr;
  Receiver* second = nullptr;
  engine::Animation* anim = nullptr;
};

TEST_F(AnimEventsTest, EachEventFiresOnceInTheFrameThePlayHeadPassesIt) {
  anim->AddClip(Clip(WrapMode::Once), "steps");
  anim->Play("steps");
  // Read after Play and before any step, so the first animated frame is start + 1.
  const int start = engine::Time::frameCount();
  // 12 frames make 1.5 s, half a second past the end, so an event that fired again after the end
  // would show up as an extra name.
  StepFrames(12, kFrame);
  // Has to stop the test on a mismatch, because the loop below indexes seen by position.
  ASSERT_EQ(first->names(), (std::vector<std::string>{"start", "third", "half", "end"}));
  // 0 in the first frame, 0.3 in the frame ending at 0.375, 0.5 exactly at 0.5, the end at 1.
  const std::vector<int> frames = {start + 1, start + 3, start + 4, start + 8};
  for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(first->seen[i].frame, frames[i]) << i;
  EXPECT_EQ(second->names(), first->names());
  EXPECT_TRUE(first->seen[0].event.isFiredByLegacy);
  EXPECT_EQ(first->seen[0].event.animationState, (*anim)["steps"]);
}

TEST_F(AnimEventsTest, ParametersTravelWithTheEvent) {
  auto clip = std::make_shared<AnimationClip>("params");
  clip->set_length(0.5f);
  AnimationEvent e = Event(0.25f, "OnStep");
  e.stringParameter = "left foot";
  e.floatParameter = 1.5f;
  e.intParameter = 7;
  e.objectReferenceParameter = std::make_shared<engine::TextAsset>("note", "hello");
  clip->AddEvent(e);
  anim->AddClip(clip, "params");
  anim->Play("params");
  // Four frames cover exactly the clip's 0.5 s, so the event at 0.25 is passed once, in the second
  // frame.
  StepFrames(4, kFrame);
  ASSERT_EQ(first->seen.size(), 1u);
  const AnimationEvent& got = first->seen[0].event;
  EXPECT_FLOAT_EQ(got.time, 0.25f);
  EXPECT_EQ(got.stringParameter, "left foot");
  EXPECT_FLOAT_EQ(got.floatParameter, 1.5f);
  EXPECT_EQ(got.intParameter, 7);
  // Compares pointers: the receiver gets the very same asset object, not a copy of it.
  EXPECT_EQ(got.objectReferenceParameter, e.objectReferenceParameter);
}

TEST_F(AnimEventsTest, LoopsFireEveryEventOncePerLoopAndPingPongTurnsOnce) {
  struct Row {
    WrapMode mode;
    int frames;  // of 1/4 s
    std::vector<std::string> names;
  };
  // Nine frames of 0.25 s end at 2.25 s. Looping passes 1.0 and 2.0, each giving "end" and then
  // "start", and stops short of the next "third" at 2.3. Ping-pong comes down through 0.5 at 1.5 s
  // and 0.3 at 1.7 s, and turns at 2.0 s.
  const std::vector<Row> rows = {
      // Loop: at each boundary the end of one loop and the start of the next.
      {WrapMode::Loop, 9, {"start", "third", "half", "end", "start", "third", "half", "end", "start"}},
      // Ping-pong: back down from the end, the turning points once each.
      {WrapMode::PingPong, 9, {"start", "third", "half", "end", "half", "third", "start"}},
      // Clamp forever: the end once, however long it holds.
      {WrapMode::ClampForever, 9, {"start", "third", "half", "end"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.mode));
    // Ends the row before, since each row adds a new clip under the same name and has to start
    // from time 0.
    anim->Stop();
    // The receiver outlives the rows, so names from the row before would otherwise be counted
    // again.
    first->seen.clear();
    anim->AddClip(Clip(r.mode), "steps");
    anim->Play("steps");
    StepFrames(r.frames, 0.25);
    EXPECT_EQ(first->names(), r.names);
  }
}

TEST_F(AnimEventsTest, OneLongFrameFiresEveryPassedEventInOrder) {
  auto clip = Clip(WrapMode::Loop);
  // Holds pointers rather than copies, so the clip has to outlive this list.
  std::vector<const AnimationEvent*> passed;
  // From 0.75 to 2.4 the span crosses the ends at 1.0 and 2.0. It takes in "third" at 1.3 and 2.3
  // and "half" at 1.5, but not the next "half" at 2.5.
  engine::detail::CollectEvents(*clip, WrapMode::Loop, 0.75, 2.4, false, passed);
  std::vector<std::string> names;
  for (const auto* e : passed) names.push_back(e->functionName);
  EXPECT_EQ(names, (std::vector<std::string>{"end", "start", "third", "half", "end", "start", "third"}));
  // Backward play meets them in reverse.
  passed.clear();
  // The start lies after the end, which means backward play: 0.5 is met before 0.3, and 0 is
  // outside the span.
  engine::detail::CollectEvents(*clip, WrapMode::Once, 0.6, 0.2, false, passed);
  ASSERT_EQ(passed.size(), 2u);
  EXPECT_EQ(passed[0]->functionName, "half");
  EXPECT_EQ(passed[1]->functionName, "third");
}

TEST_F(AnimEventsTest, AnimatorStatesFireTheirClipsEventsWithTheirStateInfo) {
  auto controller = std::make_shared<engine::AnimatorController>("c");
  controller->AddLayer(
      {.name = "Base Layer", .states = {{.name = "walk", .motion = Clip(WrapMode::Loop), .loop = true}}});
  // The object stays inactive until the controller is set, so the animator first becomes active
  // with a controller in place.
  go->SetActive(false);
  auto* animator = go->AddComponent<engine::Animator>();
  animator->set_runtimeAnimatorController(controller);
  go->SetActive(true);
  // 1.25 s: one whole loop plus the "start" of the second. The legacy Animation on the object
  // plays nothing, so these events come from the animator.
  StepFrames(5, 0.25);
  EXPECT_EQ(first->names(), (std::vector<std::string>{"start", "third", "half", "end", "start"}));
  EXPECT_TRUE(first->seen.back().event.isFiredByAnimator);
  EXPECT_TRUE(first->seen.back().event.animatorStateInfo.IsName("walk"));
}

TEST_F(AnimEventsTest, AnEventWithoutReceiversWarnsOnceAndAReceiverMayDestroyTheObject) {
  testing_support::LogCapture log;
  GameObject* lonely = GameObject::Create("Lonely");
  auto* lonely_anim = lonely->AddComponent<engine::Animation>();
  lonely_anim->AddClip(Clip(WrapMode::Loop), "steps");
  lonely_anim->Play("steps");
  // "start" is passed at 0, 1 and 2 s, yet a single warning is expected.
  StepFrames(9, 0.25);
  EXPECT_EQ(log.Count("AnimationEvent 'start'"), 1);
  EXPECT_TRUE(log.Contains("has no receiver"));

  // Kept outside the receiver, which goes away with the object in the middle of the test.
  std::vector<std::string> got;
  first->then = [this, &got](const AnimationEvent& e) {
    got.push_back(e.functionName);
    engine::Object::DestroyImmediate(go);
  };
  anim->AddClip(Clip(WrapMode::Once), "steps");
  anim->Play("steps");
  // 0.75 s would also pass "third" and "half", so a lone "start" shows that destroying the object
  // ended the delivery.
  StepFrames(3, 0.25);
  // Only "start": the object, its other receiver and its animation went with it.
  EXPECT_EQ(got, std::vector<std::string>{"start"});
  EXPECT_EQ(GameObject::Find("Animated"), nullptr);
}

TEST_F(AnimEventsTest, AThrowingReceiverIsLoggedAndTheNextStillRuns) {
  testing_support::LogCapture log;
  first->then = [](const AnimationEvent&) { throw std::runtime_error("receiver failed"); };
  anim->AddClip(Clip(WrapMode::Once), "steps");
  anim->Play("steps");
  // One frame reaches 0.125 and passes only "start", hence one event for each receiver.
  Step(kFrame);
  EXPECT_EQ(first->seen.size(), 1u);
  EXPECT_EQ(second->seen.size(), 1u);
  EXPECT_TRUE(log.Contains("receiver failed"));
}

}  // namespace
