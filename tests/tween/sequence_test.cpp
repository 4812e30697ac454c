// Sequences: placement and timing, loops, callbacks on the time line, control by id, destroyed targets
// and refused additions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/tween/control.h"
#include "platform/tween/engine_tweens.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tweener.h"
#include "tests/common/log_capture.h"
#include "tests/tween/tween_fixture.h"

namespace {

using engine::GameObject;
using tween::Ease;
using tween::LoopType;
using tween_testing::kFrame;

class SequenceTest : public tween_testing::TweenTest {
 protected:
  // The lambdas keep a reference to the caller's variable, so it has to outlive every frame in
  // which the tween or its sequence runs. The linear ease lets the tests read values straight off
  // the time.
  tween::Tweener Linear(float& v, float end, float duration) {
    return tween::To<float>([&v] { return v; }, [&v](float x) { v = x; }, end, duration)
        .SetEase(Ease::Linear);
  }
};

TEST_F(SequenceTest, AppendJoinInsertIntervalsAndCallbacksTiming) {
  float a = 0, b = 0, c = 0, d = 0;
  // Join starts with the last appended tween, and Append goes to the current end. The intervals
  // take part in the length: 1 + 0.5 + 0.5 = 2, and the prepended 0.25 shifts all of it to 2.25.
  tween::Sequence s = tween::NewSequence();
  s.Append(Linear(a, 8, 1.0f))                  // [0, 1]
      .Join(Linear(b, 4, 0.5f))                 // [0, 0.5]
      .AppendInterval(0.5f)                     // length 1.5
      .Append(Linear(c, 8, 0.5f))               // [1.5, 2]
      .Insert(0.25f, Linear(d, 2, 0.25f))       // [0.25, 0.5]
      .InsertCallback(1.25f, Mark("callback"))  //
      .AppendCallback(Mark("appended"))         // at 2
      .PrependInterval(0.25f)                   // everything 0.25 s later
      .OnComplete(Mark("complete"));
  EXPECT_FLOAT_EQ(s.Duration(), 2.25f);

  struct Row {
    float a, b, c, d;
    std::vector<std::string> trace;
  };
  // Each row is the state after one more 0.25 s, with the trace accumulated so far. On the third
  // frame, at 0.75, the unshifted time is 0.5: a is halfway at 4, while b and d have just ended.
  // The callback placed at 1.25 fires at 1.5.
  const std::vector<Row> rows = {
      /*0.25*/ {0, 0, 0, 0, {}},
      /*0.50*/ {2, 2, 0, 0, {}},
      /*0.75*/ {4, 4, 0, 2, {}},
      /*1.00*/ {6, 4, 0, 2, {}},
      /*1.25*/ {8, 4, 0, 2, {}},
      /*1.50*/ {8, 4, 0, 2, {"callback"}},
      /*1.75*/ {8, 4, 0, 2, {"callback"}},
      /*2.00*/ {8, 4, 4, 2, {"callback"}},
      /*2.25*/ {8, 4, 8, 2, {"callback", "appended", "complete"}},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    Step(0.25);
    EXPECT_FLOAT_EQ(a, rows[i].a);
    EXPECT_FLOAT_EQ(b, rows[i].b);
    EXPECT_FLOAT_EQ(c, rows[i].c);
    EXPECT_FLOAT_EQ(d, rows[i].d);
    EXPECT_EQ(trace, rows[i].trace);
  }
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, PrependPlacesATweenFirstAndNestedDelaysBecomePlaces) {
  float a = 0, b = 0;
  tween::Sequence s = tween::NewSequence();
  // Prepending b moves a back by b's delay plus its duration, 0.25 + 0.25. At 0.375 b is halfway
  // through its own part, and at 0.75 a is halfway through its half second.
  s.Append(Linear(a, 8, 0.5f)).Prepend(Linear(b, 8, 0.25f).SetDelay(0.25f));  // b [0.25, 0.5], a [0.5, 1]
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  Step(0.375);
  EXPECT_FLOAT_EQ(b, 4.0f);
  EXPECT_FLOAT_EQ(a, 0.0f);
  Step(0.375);
  EXPECT_FLOAT_EQ(b, 8.0f);
  EXPECT_FLOAT_EQ(a, 4.0f);
}

TEST_F(SequenceTest, TweensReadTheirStartWhenThePlayHeadReachesThem) {
  float x = 0;
  tween::Sequence s = tween::NewSequence();
  // Both tweens drive x. The second must start from the 10 the first one left, so at 0.75 it is
  // halfway from 10 to 20. A start read at creation would be 0 and give 10.
  s.Append(Linear(x, 10, 0.5f)).Append(Linear(x, 20, 0.5f));
  Step(0.75);
  EXPECT_FLOAT_EQ(x, 15.0f);
  // One long frame runs the first tween to its end before the second takes over.
  float y = 0;
  tween::NewSequence().Append(Linear(y, 10, 0.25f)).Append(Linear(y, 20, 0.25f));
  // 0.375 s covers all of the first tween and half of the second. The first still has to write its
  // final 10, or the second would start from 0 and y would be 10.
  Step(0.375);
  EXPECT_FLOAT_EQ(y, 15.0f);
}

TEST_F(SequenceTest, RestartLoopsRewindTheItemsAndRunTheirCallbacksAgain) {
  float a = 0;
  int steps = 0;
  tween::NewSequence()
      .Append(Linear(a, 8, 0.5f))
      .InsertCallback(0.25f, Mark("cb"))
      .SetLoops(2, LoopType::Restart)
      .OnStepComplete([&] { ++steps; });
  std::vector<float> seen;
  for (int i = 0; i < 8; ++i) {
    Step(kFrame);
    seen.push_back(a);
  }
  // A loop is four frames. The frame that lands on the boundary shows the end value 8, and the
  // jump back to the start shows only as the 2 one frame later.
  EXPECT_EQ(seen, (std::vector<float>{2, 4, 6, 8, 2, 4, 6, 8}));
  EXPECT_EQ(trace, (std::vector<std::string>{"cb", "cb"}));
  // The last loop counts as a step too, so two loops give two calls.
  EXPECT_EQ(steps, 2);
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimeLineBackwardAndPassCallbacksBothWays) {
  float a = 0;
  tween::NewSequence()
      .Append(Linear(a, 8, 0.5f))
      .InsertCallback(0.25f, [&] { trace.push_back("cb@" + std::to_string(static_cast<int>(a))); })
      .SetLoops(2, LoopType::Yoyo);
  std::vector<float> seen;
  for (int i = 0; i < 8; ++i) {
    Step(kFrame);
    seen.push_back(a);
  }
  // The second loop runs the time line from its end to its start, so the sequence finishes with a
  // back at 0.
  EXPECT_EQ(seen, (std::vector<float>{2, 4, 6, 8, 6, 4, 2, 0}));
  // The callback sits at 0.25, where a is 4 in both directions. Recording a's value shows that the
  // tween has been moved to that moment before the callback runs, backward as well as forward.
  EXPECT_EQ(trace, (std::vector<std::string>{"cb@4", "cb@4"}));
}

TEST_F(SequenceTest, EndlessGuideShakeCompletedAndKilledRestsInPlace) {
  GameObject* button = GameObject::Create("btn_video");
  // A start away from the origin separates returning to the start position from being reset to
  // zero.
  button->transform()->set_localPosition({100, 50, 0});
  tween::Sequence s = tween::NewSequence();
  s.Append(tween::ShakePosition(button->transform(), 0.3f, {30, 0, 0},
                                {.vibrato = 30, .randomness = 0, .snapping = false, .fadeOut = true}))
      .AppendInterval(1.0f)
      .SetLoops(-1);
  StepFrames(3, 1.0 / 16);  // in the middle of the shake
  EXPECT_NE(button->transform()->localPosition().x, 100.0f);
  // An endless sequence has no last loop, so Complete finishes the current one, which puts the
  // shake at its resting position. Kill alone would leave the object displaced, so the order of
  // the two calls matters.
  s.Complete();
  s.Kill();
  EXPECT_FALSE(s.IsActive());
  EXPECT_FLOAT_EQ(button->transform()->localPosition().x, 100.0f);
  EXPECT_FLOAT_EQ(button->transform()->localPosition().y, 50.0f);
  // More frames confirm that no further loop begins and moves the button again.
  StepFrames(3, 1.0 / 16);
  EXPECT_FLOAT_EQ(button->transform()->localPosition().x, 100.0f);
}

TEST_F(SequenceTest, KillByIdStopsOneSequenceWithoutCompletingIt) {
  float a = 0, b = 0;
  tween::NewSequence()
      .Append(Linear(a, 8, 1.0f))
      .SetId(41)
      .OnComplete(Mark("41 complete"))
      .OnKill(Mark("41 kill"));
  tween::NewSequence().Append(Linear(b, 8, 0.5f)).SetId(42).OnComplete(Mark("42 complete"));
  Step(kFrame);
  // The return value counts the tweens that were killed. Sequence 41 stops after one frame with a
  // at 8 * 0.125 = 1 and runs its kill callback but not its complete callback.
  EXPECT_EQ(tween::Kill(41), 1);
  StepFrames(4, kFrame);
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(b, 8.0f);
  EXPECT_EQ(trace, (std::vector<std::string>{"41 kill", "42 complete"}));
}

TEST_F(SequenceTest, NestedTweensAreDrivenOnlyByTheirSequence) {
  float a = 0;
  tween::Tweener inner = Linear(a, 8, 1.0f).SetId(5);
  tween::Sequence s = tween::NewSequence();
  s.Append(inner);
  EXPECT_TRUE(inner.IsNested());
  Step(kFrame);
  // While a tween is nested, its own handle cannot stop or pause it, and lookups by id skip it, so
  // the count below is 0. The value still reaches 2 after two frames.
  inner.Kill();
  inner.Pause();
  EXPECT_EQ(tween::Kill(5), 0);
  Step(kFrame);
  EXPECT_FLOAT_EQ(a, 2.0f);
  s.Kill();
  // The sequence owns its items, so killing it also ends them and the old handle turns inactive.
  EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, ADestroyedNestedTargetKillsTheSequence) {
  GameObject* left = GameObject::Create("left");
  GameObject* right = GameObject::Create("right");
  tween::Sequence s = tween::NewSequence();
  s.Append(tween::LocalMoveTo(left->transform(), {8, 0, 0}, 1.0f))
      .Join(tween::LocalMoveTo(right->transform(), {8, 0, 0}, 1.0f))
      .OnKill(Mark("kill"))
      .OnComplete(Mark("complete"));
  Step(kFrame);
  // The position is read back rather than computed because these tweens keep the default ease.
  const float right_x = right->transform()->localPosition().x;
  engine::Object::DestroyImmediate(left);
  // The lost target has to be noticed before any item moves. The right object keeps last frame's
  // position although its own target is alive, and the kill runs without a completion.
  Step(kFrame);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(trace, std::vector<std::string>{"kill"});
  EXPECT_FLOAT_EQ(right->transform()->localPosition().x, right_x);
}

TEST_F(SequenceTest, ACallbackMayKillItsSequence) {
  float a = 0, b = 0;
  tween::Sequence s = tween::NewSequence();
  s.Append(Linear(a, 8, 0.25f)).AppendCallback([&] { s.Kill(); }).Append(Linear(b, 8, 0.25f));
  // One frame spans the whole time line. The kill at 0.25 has to stop the rest of that same frame,
  // which leaves b untouched at 0.
  Step(0.5);
  EXPECT_FLOAT_EQ(a, 8.0f);
  EXPECT_FLOAT_EQ(b, 0.0f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, RefusedAdditionsWarnAndChangeNothing) {
  // Has to exist before the refused calls, because the counts below are taken from the messages it
  // captures.
  testing_support::LogCapture log;
  float a = 0, b = 0;
  tween::Tweener t = Linear(a, 8, 0.5f);
  tween::Sequence first = tween::NewSequence();
  first.Append(t);
  tween::Sequence second = tween::NewSequence();
  second.Append(t);  // already nested
  second.Append(second);
  EXPECT_FLOAT_EQ(second.Duration(), 0.0f);
  // Starts the first sequence, and from then on its time line is closed to additions.
  Step(kFrame);
  first.Append(Linear(b, 8, 0.5f));  // started
  EXPECT_FLOAT_EQ(first.Duration(), 0.5f);
  EXPECT_EQ(log.Count("already in a sequence"), 1);
  EXPECT_EQ(log.Count("can't hold itself"), 1);
  EXPECT_EQ(log.Count("the sequence has started"), 1);
  // The tween refused by the started sequence is still a top-level tween of its own.
  Step(kFrame);
  // The tween was made between two frames, so it has run for a single one: 8 * 0.125 / 0.5 = 2.
  EXPECT_FLOAT_EQ(b, 2.0f);
}

TEST_F(SequenceTest, AnEmptySequenceCompletesInItsFirstFrame) {
  tween::Sequence s = tween::NewSequence().OnStart(Mark("start")).OnComplete(Mark("complete"));
  // With a duration of 0 the start and the end fall in one frame, and both callbacks still run, in
  // that order.
  Step(kFrame);
  EXPECT_EQ(trace, (std::vector<std::string>{"start", "complete"}));
  EXPECT_FALSE(s.IsActive());
}

}  // namespace
