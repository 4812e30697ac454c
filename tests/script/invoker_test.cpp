// Timed calls of script methods: the global scheduler on game time, its order, cancelling from inside a
// batch, and a town's calls going with its domain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "script/ILInvoker.h"
#include "tests/common/log_capture.h"
#include "tests/script/script_fixture.h"

namespace {

using NV::Plugin::IL::ILBehaviourAdapter;
using NV::Plugin::IL::ILInvoker;

// Schedules methods of the script component Game.Timers.Timed and checks which of them ran, and
// when. A test makes components with Timed, has the script schedule calls through Later and Every,
// moves the clock with Step, then reads the script's record with Heard, names joined by "|". Heard
// also empties that record, so each read shows only what ran since the last one. Pending calls of
// all components sit in the one scheduler behind ILInvoker::Global(), so its size counts them
// together.
class InvokerTest : public script_testing::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    LoadTown("invoke");
    // The engine's first frame has no time step; start the clock.
    Step();
  }
  void TearDown() override {
    // The time scale is static engine state that a test here sets to 0. Putting it back at this
    // point also covers a test that ends before its own reset.
    engine::Time::set_timeScale(1);
    ScriptTest::TearDown();
  }
  // A script component of Game.Timers.Timed whose calls are written with `tag` in front.
  MonoObject* Timed(const std::string& tag = "") {
    auto* go = engine::GameObject::Create("timed " + tag);
    ILBehaviourAdapter* adapter = AddScript(go, "Game.Timers.Timed");
    EXPECT_TRUE(adapter);
    MonoObject* self = adapter->ILInstance();
    SetField(self, "label", interp::NewString(tag));
    return self;
  }
  void Later(MonoObject* t, const std::string& method, float delay) {
    EXPECT_EQ(CallOn(t, "Later", {Text(method), interp::Arg::Float(delay)}), "(null)");
  }
  // `delay` is the time to the first call and `rate` the interval after it. A rate of zero or less
  // gives a single call.
  void Every(MonoObject* t, const std::string& method, float delay, float rate) {
    EXPECT_EQ(CallOn(t, "Every", {Text(method), interp::Arg::Float(delay), interp::Arg::Float(rate)}),
              "(null)");
  }
  std::string Heard() { return CallStatic("Game.Timers.Timed", "Take"); }
};

TEST_F(InvokerTest, CallsBecomeDueOnGameTimeOnly) {
  MonoObject* t = Timed();
  Later(t, "Once", 0);
  EXPECT_EQ(Heard(), "") << "a call with no delay waits for the next update";
  Step(0.125);
  EXPECT_EQ(Heard(), "Once");

  // At scale 0, four frames of 0.5 s add no game time, so a call due in 0.25 s stays pending. Back
  // at scale 1, two steps of 0.125 s reach 0.25 exactly, and it runs on the second.
  engine::Time::set_timeScale(0);
  Later(t, "A", 0.25f);
  StepFrames(4, 0.5);
  EXPECT_EQ(Heard(), "");
  engine::Time::set_timeScale(1);
  Step(0.125);
  EXPECT_EQ(Heard(), "");
  Step(0.125);
  EXPECT_EQ(Heard(), "A");
}

// A call scheduled in Start is timed from the time Start saw, whether Start runs before or after the
// scheduler's own update of that frame.
TEST_F(InvokerTest, ACallScheduledInStartIsTimedFromTheTimeStartSaw) {
  for (int frames_before = 0; frames_before < 3; ++frames_before) {
    SCOPED_TRACE(frames_before);
    StepFrames(frames_before, 1.0 / 60.0);
    ASSERT_TRUE(AddScript(engine::GameObject::Create("starts timed"), "Game.Timers.StartsTimed"));
    std::string fired;
    // Sixty frames make one second, twice the delay, so a call that never fires ends in the
    // assertion below and not in an endless loop.
    for (int i = 0; i < 60 && fired.empty(); ++i) {
      Step(1.0 / 60.0);
      fired = CallStatic("Game.Timers.StartsTimed", "Take");
    }
    // Due at 0.5 s, run by the first update at or after it: never earlier, at most a frame later.
    ASSERT_FALSE(fired.empty());
    EXPECT_GE(std::stod(fired), 0.4995);
    EXPECT_LE(std::stod(fired), 0.5 + 1.0 / 60.0 + 0.0005);
  }
}

TEST_F(InvokerTest, RepeatingCallsRunOnTheirInterval) {
  struct Case {
    float delay, rate;
    std::vector<double> steps;
    std::vector<std::string> heard;
  };
  // In the first row calls fall due at 0.5, 1.5 and 2.5 s, so only steps one, three and five hear
  // a tick. In the last row one step of 1 s passes 0.25, 0.5, 0.75 and 1 s; the first tick runs in
  // that step and the other three in the zero-length steps after it.
  const Case cases[] = {
      {0.5f, 1, {0.5, 0.5, 0.5, 0.5, 0.5}, {"Tick1", "", "Tick2", "", "Tick3"}},
      {0.5f, 0, {0.5, 1, 1}, {"Tick1", "", ""}},
      {0.5f, -1, {0.5, 1, 1}, {"Tick1", "", ""}},
      // Several intervals behind: one call per update until it has caught up.
      {0.25f, 0.25f, {1, 0, 0, 0, 0}, {"Tick1", "Tick2", "Tick3", "Tick4", ""}},
  };
  for (const Case& c : cases) {
    MonoObject* t = Timed();
    Every(t, "Tick", c.delay, c.rate);
    std::vector<std::string> heard;
    for (double s : c.steps) {
      Step(s);
      heard.push_back(Heard());
    }
    EXPECT_EQ(heard, c.heard) << "delay " << c.delay << " rate " << c.rate;
    // Without this, the first case's call, next due at 3.5 s on its own clock, would tick into the
    // second case's record.
    CallOn(t, "CancelAll");
  }
}

TEST_F(InvokerTest, CallsOfOneDueTimeRunInTheOrderScheduled) {
  MonoObject* t = Timed();
  Later(t, "B", 1);
  Later(t, "A", 1);
  // Scheduled last but due first, so it leads the batch. B and A share a due time and keep the
  // order in which they were scheduled, not that of their names.
  Later(t, "C", 0.5f);
  Step(1);
  EXPECT_EQ(Heard(), "C|B|A");
}

TEST_F(InvokerTest, ACallCancelledEarlierInItsBatchIsNeitherRunNorPutBack) {
  MonoObject* x = Timed("x:");
  MonoObject* y = Timed("y:");
  SetField(x, "other", y);
  // x has to be scheduled first: both calls are due at 1 s, and in the other order y would tick
  // before x cancels it.
  Every(x, "CancelOther", 1, 1);
  Every(y, "Tick", 1, 1);
  Step(1);
  EXPECT_EQ(Heard(), "x:CancelOther");
  // A repeating call is normally scheduled again for its next interval; this shows that the
  // cancelled one was not, and the second step confirms it.
  EXPECT_EQ(CallOn(y, "Asks", {Text("Tick")}), "False");
  Step(1);
  EXPECT_EQ(Heard(), "x:CancelOther");
}

TEST_F(InvokerTest, ARepeatingCallSeesItselfScheduledAndCanCancelItself) {
  MonoObject* t = Timed();
  MonoObject* other = Timed("other");
  Every(t, "AskSelf", 0.5f, 0.5f);
  Every(t, "StopSelf", 0.5f, 0.5f);
  EXPECT_EQ(CallOn(t, "Asks", {Text("AskSelf")}), "True");
  // Method names are matched by exact case, and the next line shows that a scheduled name belongs
  // to one component only.
  EXPECT_EQ(CallOn(t, "Asks", {Text("askself")}), "False");
  EXPECT_EQ(CallOn(other, "Asks", {Text("AskSelf")}), "False");
  StepFrames(2, 0.5);
  // Both run in the first step, where StopSelf cancels itself, so the second step adds only
  // AskSelf. Its "True" means that a repeating call still counts as scheduled while it runs.
  EXPECT_EQ(Heard(), "AskSelf True|StopSelf|AskSelf True");
  CallOn(t, "Cancel", {Text("AskSelf")});
  Step(0.5);
  EXPECT_EQ(Heard(), "");
  EXPECT_EQ(ILInvoker::Global().size(), 0u);
}

TEST_F(InvokerTest, AThrowingCallIsLoggedAndTheBatchGoesOn) {
  MonoObject* t = Timed();
  Later(t, "Throws", 0.5f);
  Later(t, "A", 0.5f);
  testing_support::LogCapture log;
  Step(0.5);
  // The failing method records its name before it throws, so the record proves that it ran and
  // that A followed it.
  EXPECT_EQ(Heard(), "Throws|A");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].type, engine::LogType::Exception);
  EXPECT_NE(log.lines()[0].text.find("timed failure"), std::string::npos) << log.lines()[0].text;
}

TEST_F(InvokerTest, CallsEndWithTheirComponentAndWithTheTown) {
  MonoObject* gone = Timed("gone");
  Every(gone, "Tick", 0.5f, 0.5f);
  engine::Object::DestroyImmediate(Domain().objects().FromManaged(gone));
  // Not a script component: ignored when due.
  auto* plain = engine::GameObject::Create("plain");
  // Scheduled from C++ because a transform has no script to do it. The entry does not belong to
  // the town, so it still counts after the domain is cleared.
  ILInvoker::Global().InvokeRepeating(plain->transform(), "Tick", 0.5f, 0.5f);
  Step(0.5);
  EXPECT_EQ(Heard(), "");
  // The one entry left is the transform's; the destroyed component's call went with it.
  EXPECT_EQ(ILInvoker::Global().size(), 1u);

  MonoObject* kept = Timed("kept");
  Every(kept, "Tick", 0.5f, 0.5f);
  EXPECT_EQ(ILInvoker::Global().size(), 2u);
  NV::Plugin::IL::ILGlobal::Clear();
  EXPECT_EQ(ILInvoker::Global().size(), 1u) << "only the town's calls go";
}

TEST_F(InvokerTest, ANameStandsForTheMethodFoundOnItsFirstCall) {
  MonoObject* t = Timed();
  auto* adapter = dynamic_cast<ILBehaviourAdapter*>(Domain().objects().FromManaged(t));
  ASSERT_TRUE(adapter);
  ILInvoker::TypeInvoker* invoker = ILInvoker::GetTypeInvoker(*adapter);
  ASSERT_TRUE(invoker);
  // The miss has to come first: TakesOne needs one argument, so looking it up with none finds
  // nothing, and that result is kept for the name. The later call with a fitting argument then
  // runs nothing, though both report ok.
  EXPECT_TRUE(invoker->Invoke(*adapter, "TakesOne", {}).ok());
  const interp::Arg one[] = {interp::Arg::Int32(1)};
  EXPECT_TRUE(invoker->Invoke(*adapter, "TakesOne", one).ok());
  EXPECT_EQ(Heard(), "") << "recorded as missing for this type";
  EXPECT_EQ(invoker->Find("TakesOne", 1), nullptr);
}

}  // namespace
