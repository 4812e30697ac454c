// Tweeners over frames: delays, loops, callbacks, controls by handle, id and target, time sources,
// destroyed targets and engine resets.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/tween/control.h"
#include "platform/tween/engine_tweens.h"
#include "platform/tween/tweener.h"
#include "tests/common/log_capture.h"
#include "tests/tween/tween_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using tween::Ease;
using tween::LoopType;
using tween_testing::kFrame;

class TweenerTest : public tween_testing::TweenTest {
 protected:
  // A linear float tween of `value` to `end` over `duration`.
  tween::Tweener Linear(float end, float duration) {
    // The lambdas reach the value through the fixture, so the tween can outlive this call but not
    // the test. Tests that run several of these at once have them all writing to the same field.
    return tween::To<float>([this] { return value; }, [this](float v) { value = v; }, end, duration)
        .SetEase(Ease::Linear);
  }
  float value = 0.0f;
};

TEST_F(TweenerTest, ReachesItsEndAndIsKilledUnlessAutoKillIsOff) {
  tween::Tweener t = Linear(10.0f, 0.5f);
  EXPECT_TRUE(t.IsPlaying());
  StepFrames(2, kFrame);
  EXPECT_FLOAT_EQ(value, 5.0f);
  EXPECT_FLOAT_EQ(t.Elapsed(), 0.25f);
  StepFrames(2, kFrame);
  EXPECT_FLOAT_EQ(value, 10.0f);
  // A killed tween's handle still answers whether it completed, even though it is no longer
  // active.
  EXPECT_TRUE(t.IsComplete());
  EXPECT_FALSE(t.IsActive());

  // Starts from the 10 left by the first tween. Two frames finish it, and the third shows that a
  // finished tween without auto-kill stays at its end, active but not playing.
  tween::Tweener kept = Linear(0.0f, 0.25f).SetAutoKill(false);
  StepFrames(3, kFrame);
  EXPECT_FLOAT_EQ(value, 0.0f);
  EXPECT_TRUE(kept.IsActive());
  EXPECT_TRUE(kept.IsComplete());
  EXPECT_FALSE(kept.IsPlaying());
  // The recorded start is written back during the call itself, not in the next frame. One more
  // frame is half of 0.25 s, so the value goes from 10 to 5.
  kept.Restart();
  EXPECT_FLOAT_EQ(value, 10.0f);  // back at its start value at once
  Step(kFrame);
  EXPECT_FLOAT_EQ(value, 5.0f);
}

TEST_F(TweenerTest, DelayHoldsTheStartAndTheStartValueIsReadWhenItEnds) {
  tween::Tweener t = Linear(10.0f, 0.5f).SetDelay(0.25f).OnStart(Mark("start"));
  Step(kFrame);
  value = 2.0f;  // changed during the delay: the tween starts from here
  EXPECT_TRUE(trace.empty());
  // No time is left over on this frame, so the start value is read and the start callback runs,
  // but the value has not moved yet.
  Step(kFrame);  // the delay ends exactly on this frame
  EXPECT_EQ(trace, std::vector<std::string>{"start"});
  EXPECT_FLOAT_EQ(value, 2.0f);
  Step(kFrame);
  // A quarter of the way from 2 to 10: 2 + 8 * 0.125 / 0.5 = 4.
  EXPECT_FLOAT_EQ(value, 4.0f);
  // Time left over from the delay counts: a 0.1875 s delay crossed by a 0.25 s frame leaves 0.0625 s.
  float other = 0.0f;
  // The carried-over 0.0625 s of a 1 s tween from 0 to 1 gives 0.0625. Starting from zero on the
  // next frame would lose that time.
  tween::To<float>([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f)
      .SetEase(Ease::Linear)
      .SetDelay(0.1875f);
  Step(0.25);
  EXPECT_FLOAT_EQ(other, 0.0625f);
  EXPECT_FLOAT_EQ(t.Delay(), 0.25f);
}

TEST_F(TweenerTest, LoopKindsTable) {
  struct Row {
    const char* name;
    int loops;
    LoopType type;
    std::vector<float> values;  // after each 1/8 s frame of a 1/4 s tween from 0 to 8
    int step_completes;
  };
  // Each loop takes two frames. Incremental begins its second loop at 8 and adds the same distance
  // again, to 16. The fifth frame shows finished tweens at rest, except in the last row, whose
  // third loop is then halfway and not yet counted.
  const std::vector<Row> rows = {
      {"restart", 2, LoopType::Restart, {4, 8, 4, 8, 8}, 2},
      {"yoyo", 2, LoopType::Yoyo, {4, 8, 4, 0, 0}, 2},
      {"incremental", 2, LoopType::Incremental, {4, 8, 12, 16, 16}, 2},
      {"yoyo three", 3, LoopType::Yoyo, {4, 8, 4, 0, 4}, 2},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Clears anything an earlier row left running: it would go on writing to the shared value and
    // counting into that row's own counter, which no longer exists.
    tween::KillAll();
    value = 0.0f;
    int steps = 0;
    tween::Tweener t = Linear(8.0f, 0.25f).SetLoops(r.loops, r.type).OnStepComplete([&] { ++steps; });
    std::vector<float> seen;
    for (std::size_t i = 0; i < r.values.size(); ++i) {
      Step(kFrame);
      seen.push_back(value);
    }
    EXPECT_EQ(seen, r.values);
    EXPECT_EQ(steps, r.step_completes);
    EXPECT_EQ(t.Loops(), r.loops);
  }
}

TEST_F(TweenerTest, EndlessLoopsKeepGoingAndCompleteEndsTheCurrentLoop) {
  int completes = 0;
  tween::Tweener t = Linear(8.0f, 0.25f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completes; });
  // 40 frames are 5 s, or 20 loops of 0.25 s. An even count leaves the yoyo back at 0.
  StepFrames(40, kFrame);
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_EQ(t.CompletedLoops(), 20);
  EXPECT_EQ(t.Duration(), std::numeric_limits<float>::infinity());
  Step(kFrame);  // halfway through loop 21, a forward one
  EXPECT_FLOAT_EQ(value, 4.0f);
  // With no final loop to jump to, Complete goes to the end of the current one. That loop runs
  // forward, so it rests at 8; a backward one would end at 0. The completion callback runs once
  // and auto-kill follows.
  t.Complete();
  EXPECT_FLOAT_EQ(value, 8.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenerTest, CallbacksRunInOrder) {
  Linear(8.0f, 0.25f)
      .SetLoops(2)
      .OnStart(Mark("start"))
      .OnUpdate(Mark("update"))
      .OnStepComplete(Mark("step"))
      .OnComplete(Mark("complete"))
      .OnKill(Mark("kill"));
  // Two loops need four frames, and the fifth shows that nothing runs after the kill. On a loop's
  // last frame the update comes before the step, and complete and kill close the final one.
  StepFrames(5, kFrame);
  EXPECT_EQ(trace, (std::vector<std::string>{"start", "update", "update", "step", "update", "update", "step",
                                             "complete", "kill"}));
}

TEST_F(TweenerTest, CallbacksMayKillOrReplaceThemselves) {
  tween::Tweener t;
  // The handle is declared before it is assigned because the callback refers to it. Replacing the
  // update callback from inside it takes effect from the next frame.
  t = Linear(8.0f, 1.0f).OnUpdate([&] {
    trace.push_back("update");
    t.OnUpdate([&] { trace.push_back("replaced"); });
  });
  Step(kFrame);
  Step(kFrame);
  tween::Tweener killer;
  // Killing itself from its update runs the kill callback but not the completion. The first tween
  // carries on, which is why "replaced" appears on either side of "killed".
  killer =
      Linear(8.0f, 1.0f).OnUpdate([&] { killer.Kill(); }).OnComplete(Mark("never")).OnKill(Mark("killed"));
  Step(kFrame);
  Step(kFrame);
  EXPECT_EQ(trace, (std::vector<std::string>{"update", "replaced", "replaced", "killed", "replaced"}));
}

TEST_F(TweenerTest, KillAndCompleteByIdAndTarget) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  float va = 0, vb = 0, vc = 0;
  // The accessors refer to the caller's variable, not to the parameter itself, so they stay valid
  // after make returns.
  auto make = [&](float& v, const std::string& tag) {
    return tween::To<float>([&v] { return v; }, [&v](float x) { v = x; }, 8.0f, 1.0f)
        .SetEase(Ease::Linear)
        .OnComplete(Mark(tag + " complete"))
        .OnKill(Mark(tag + " kill"));
  };
  // Two tweens share id 7 and differ by target, while the third has a text id and no target. Each
  // lookup below can then be told apart by its count.
  make(va, "a").SetTarget(a).SetId(7);
  make(vb, "b").SetTarget(b).SetId(7);
  make(vc, "c").SetId("named");
  StepFrames(2, kFrame);  // all at 2

  EXPECT_EQ(tween::Kill(a), 1);
  EXPECT_EQ(trace, std::vector<std::string>{"a kill"});
  EXPECT_FLOAT_EQ(va, 2.0f);                        // left where it was
  // Asking for completion moves the tween to its end first, so the complete callback comes before
  // the kill callback.
  EXPECT_EQ(tween::Kill(7, /*complete=*/true), 1);  // only b is left with id 7
  EXPECT_FLOAT_EQ(vb, 8.0f);
  EXPECT_EQ(tween::Complete(std::string_view("other")), 0);
  EXPECT_TRUE(tween::IsTweening("named"));
  // Completing a tween that auto-kills also kills it, hence both of c's entries in the trace.
  EXPECT_EQ(tween::Complete("named"), 1);
  EXPECT_FLOAT_EQ(vc, 8.0f);
  EXPECT_EQ(trace, (std::vector<std::string>{"a kill", "b complete", "b kill", "c complete", "c kill"}));
  EXPECT_EQ(tween::TotalActiveTweens(), 0);
  // The cast passes the null as an object pointer, and a null target matches no tween.
  EXPECT_EQ(tween::Kill(static_cast<const engine::Object*>(nullptr)), 0);
}

TEST_F(TweenerTest, CompleteByTargetKeepsTweensThatDoNotAutoKill) {
  GameObject* go = GameObject::Create("go");
  tween::Tweener t = Linear(8.0f, 1.0f).SetTarget(go).SetAutoKill(false);
  Step(kFrame);
  EXPECT_EQ(tween::Complete(go), 1);
  EXPECT_FLOAT_EQ(value, 8.0f);
  EXPECT_TRUE(t.IsActive());
  // Being active is enough for this query. A tween kept after completion still counts unless only
  // playing ones are asked for.
  EXPECT_TRUE(tween::IsTweening(go));
  EXPECT_FALSE(tween::IsTweening(go, /*onlyPlaying=*/true));
}

TEST_F(TweenerTest, PauseRewindGotoAndTimeScales) {
  tween::Tweener t = Linear(8.0f, 1.0f);
  Step(kFrame);
  t.Pause();
  // Time that passes while paused is not made up later: after Play the value goes from 1 to 2, one
  // frame's worth.
  StepFrames(2, kFrame);
  EXPECT_FLOAT_EQ(value, 1.0f);
  t.Play();
  Step(kFrame);
  EXPECT_FLOAT_EQ(value, 2.0f);
  t.Rewind();
  EXPECT_FLOAT_EQ(value, 0.0f);
  Step(kFrame);
  EXPECT_FLOAT_EQ(value, 0.0f);  // rewound tweens stay paused
  // Jumps to 0.5 s at once, which is 4, and takes the tween out of the pause that Rewind left it
  // in.
  t.Goto(0.5f, /*andPlay=*/true);
  EXPECT_FLOAT_EQ(value, 4.0f);
  t.set_timeScale(2.0f);
  // At double speed a frame counts as 0.25 s and adds 2.
  Step(kFrame);
  EXPECT_FLOAT_EQ(value, 6.0f);
  // The global scale multiplies the tween's own, 0.5 * 2 = 1, so the next frame adds just 1.
  tween::SetTimeScale(0.5f);
  Step(kFrame);
  EXPECT_FLOAT_EQ(value, 7.0f);
  EXPECT_EQ(tween::PauseAll(), 1);
  Step(kFrame);
  EXPECT_FLOAT_EQ(value, 7.0f);
}

TEST_F(TweenerTest, RealTimeTweensRunUnderTimeScaleZero) {
  float game = 0.0f;
  float real = 0.0f;
  tween::To<float>([&] { return game; }, [&](float v) { game = v; }, 8.0f, 1.0f).SetEase(Ease::Linear);
  tween::To<float>([&] { return real; }, [&](float v) { real = v; }, 8.0f, 1.0f)
      .SetEase(Ease::Linear)
      .SetUpdate(true);
  engine::Time::set_timeScale(0.0f);
  // Four frames are 0.5 s of real time, so the real-time tween reaches 4 while the other stands
  // still.
  StepFrames(4, kFrame);
  EXPECT_FLOAT_EQ(game, 0.0f);
  EXPECT_FLOAT_EQ(real, 4.0f);
  engine::Time::set_timeScale(2.0f);
  // At scale 2 the game tween advances 0.25 s and reaches 2, while the real-time one advances
  // 0.125 s as before.
  Step(kFrame);
  EXPECT_FLOAT_EQ(game, 2.0f);
  EXPECT_FLOAT_EQ(real, 5.0f);
}

// Records a transform's x in its LateUpdate, and can start a tween from its Update.
struct Probe : engine::MonoBehaviour {
  std::vector<float> late_x;
  std::function<void()> on_update;
  void Update() override {
    // The function is taken out of the field before it is called, so it runs in a single Update
    // and may itself set a new one.
    if (on_update) std::exchange(on_update, nullptr)();
  }
  void LateUpdate() override { late_x.push_back(transform()->localPosition().x); }
};

TEST_F(TweenerTest, NormalTweensMoveBeforeLateUpdateAndLateOnesAfter) {
  GameObject* normal = GameObject::Create("normal");
  GameObject* late = GameObject::Create("late");
  auto* pn = normal->AddComponent<Probe>();
  auto* pl = late->AddComponent<Probe>();
  tween::LocalMoveTo(normal->transform(), {8, 0, 0}, 1.0f).SetEase(Ease::Linear);
  tween::LocalMoveTo(late->transform(), {8, 0, 0}, 1.0f)
      .SetEase(Ease::Linear)
      .SetUpdate(tween::UpdateType::Late);
  // The normal tween has already moved when LateUpdate records it, giving 1 and 2. The late one
  // moves afterwards, so its probe sees the position of the frame before.
  StepFrames(2, kFrame);
  EXPECT_EQ(pn->late_x, (std::vector<float>{1, 2}));
  EXPECT_EQ(pl->late_x, (std::vector<float>{0, 1}));
  EXPECT_FLOAT_EQ(late->transform()->localPosition().x, 2.0f);
}

TEST_F(TweenerTest, ATweenMadeInsideAFrameStartsCountingInTheNextOne) {
  GameObject* go = GameObject::Create("go");
  auto* probe = go->AddComponent<Probe>();
  Step(kFrame);  // Start runs
  // Started from Update, in the middle of a frame. That frame's 0.125 s must not count, so x is
  // still 0 after it and 1 after the following one.
  probe->on_update = [go] { tween::LocalMoveTo(go->transform(), {8, 0, 0}, 1.0f).SetEase(Ease::Linear); };
  Step(kFrame);
  EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 0.0f);
  Step(kFrame);
  EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 1.0f);
}

TEST_F(TweenerTest, DestroyedTargetKillsItsTweenBeforeItMoves) {
  GameObject* go = GameObject::Create("mover");
  tween::Tweener t = tween::LocalMoveTo(go->transform(), {8, 0, 0}, 1.0f).OnKill(Mark("kill"));
  GameObject* later = GameObject::Create("later");
  tween::Tweener u = tween::LocalMoveTo(later->transform(), {8, 0, 0}, 1.0f).OnKill(Mark("kill later"));
  Step(kFrame);
  engine::Object::DestroyImmediate(go);
  engine::Object::Destroy(later);  // at the end of the next frame
  // The first object is already gone, so its tween dies here. The second is destroyed only as this
  // frame ends, which keeps its tween active until the next Step notices.
  Step(kFrame);
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(u.IsActive());
  Step(kFrame);
  EXPECT_FALSE(u.IsActive());
  EXPECT_EQ(trace, (std::vector<std::string>{"kill", "kill later"}));
  EXPECT_EQ(tween::Kill(static_cast<const engine::Object*>(go)), 0);
}

TEST_F(TweenerTest, AThrowingSetterIsLoggedAndItsTweenKilled) {
  testing_support::LogCapture log;
  tween::Tweener t =
      tween::To<float>([] { return 0.0f; }, [](float) { throw std::runtime_error("boom"); }, 1.0f, 1.0f);
  // Made after the throwing tween, it shows that the exception does not cut the frame short for
  // the others.
  tween::Tweener fine = Linear(8.0f, 1.0f);
  Step(kFrame);
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(fine.IsActive());
  EXPECT_FLOAT_EQ(value, 1.0f);
  EXPECT_EQ(log.Count(engine::LogType::Exception), 1);
  EXPECT_TRUE(log.Contains("boom"));
}

TEST_F(TweenerTest, EngineResetDropsTweensAndTheNextOnesStillRun) {
  bool killed = false;
  tween::Tweener old = Linear(8.0f, 1.0f).OnKill([&] { killed = true; });
  // Set away from 1 so that the check after the reset shows the global scale going back to its
  // default too.
  tween::SetTimeScale(3.0f);
  Step(kFrame);
  engine::EngineSettings settings;
  settings.clock = std::make_shared<engine::ManualClock>();
  engine::Engine::Reset(settings);
  EXPECT_FALSE(old.IsActive());
  EXPECT_FALSE(killed);  // dropped like a routine, without callbacks
  EXPECT_FLOAT_EQ(tween::TimeScale(), 1.0f);

  // The old tween had already moved the value, and the new one reads its start from it.
  value = 0.0f;
  Linear(8.0f, 1.0f);
  // As in the fixture's set-up, the new engine runs its first frame without advancing time. The
  // Step after it then counts in full, 8 * 0.125 = 1.
  Step(0);
  Step(kFrame);
  EXPECT_FLOAT_EQ(value, 1.0f);
}

TEST_F(TweenerTest, DelayedCallRunsOnceOnRealTime) {
  engine::Time::set_timeScale(0.0f);
  tween::DelayedCall(0.25f, Mark("called"));
  Step(kFrame);
  EXPECT_TRUE(trace.empty());
  // The call is due on the first of these frames, and the other two show that it does not repeat.
  // The zero time scale does not hold it back.
  StepFrames(3, kFrame);
  EXPECT_EQ(trace, std::vector<std::string>{"called"});
}

TEST_F(TweenerTest, VirtualFloatAndSnapping) {
  std::vector<float> seen;
  tween::Float(10.0f, 0.0f, 0.5f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
  // There is no getter: the start is the 10 given to the call. The setter first runs with the
  // first frame's 7.5, so the start value itself is never reported.
  StepFrames(4, kFrame);
  EXPECT_EQ(seen, (std::vector<float>{7.5f, 5.0f, 2.5f, 0.0f}));
  float snapped = 0.0f;
  tween::To<float>([&] { return snapped; }, [&](float v) { snapped = v; }, 1.0f, 1.0f)
      .SetEase(Ease::Linear)
      .SetSnapping();
  // Only the written value is rounded. Progress still follows the time, so a setter that receives
  // 0 for three frames gets 1 on the fourth.
  StepFrames(3, kFrame);
  EXPECT_FLOAT_EQ(snapped, 0.0f);  // 0.375 rounds down
  Step(kFrame);
  EXPECT_FLOAT_EQ(snapped, 1.0f);  // 0.5 rounds up
}

TEST_F(TweenerTest, EmptyHandlesAcceptEveryCall) {
  testing_support::LogCapture log;
  tween::Tweener none = tween::LocalMoveTo(nullptr, {1, 1, 1}, 1.0f);
  EXPECT_FALSE(none);
  // Each setter on an empty handle has to return a handle so that chains keep working without a
  // check for a missing object.
  none.SetDelay(1).SetLoops(3).OnComplete([] {}).Kill(true);
  none.Restart();
  EXPECT_FALSE(none.IsActive());
  EXPECT_EQ(none.Duration(), 0.0f);
  EXPECT_TRUE(log.Contains("[tween] LocalMoveTo: no object to tween"));
}

}  // namespace
