// Script routines: started by method name (with or without an argument) or by enumerator, the waits
// they yield, nesting, stopping by name and by handle, and failures.
#include <gtest/gtest.h>

#include <array>

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "tests/common/log_capture.h"
#include "tests/script/script_fixture.h"

namespace {

using testing_support::LogCapture;

// Every test here drives one Game.Basic.Routines component that SetUp places on a new object once
// the town is loaded. Do and CallOn start or stop routines through the script's own methods, and
// Step or StepFrames then advances them. TakeLog hands over what the script has written since the
// last call, joined by "|", so each comparison covers just the steps before it. The adapter's
// namedCoroutines is checked beside the log, because it shows which routines are still remembered
// by name.
class RoutineTest : public script_testing::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    LoadTown();
    go_ = engine::GameObject::Create("routines");
    adapter_ = AddScript(go_, "Game.Basic.Routines");
    ASSERT_TRUE(adapter_);
  }
  std::string Do(const std::string& method, const std::string& arg) {
    return CallOn(adapter_->ILInstance(), method, {Text(arg)});
  }
  engine::GameObject* go_ = nullptr;
  NV::Plugin::IL::ILBehaviourAdapter* adapter_ = nullptr;
};

TEST_F(RoutineTest, ByNameRunsAtOnceThenOnceAFrame) {
  Do("ByName", "Steps");
  EXPECT_EQ(TakeLog(), "step 0");
  EXPECT_EQ(adapter_->namedCoroutines().size(), 1u);
  Step();
  EXPECT_EQ(TakeLog(), "step 1");
  // Two frames add a single entry: step 2 is the routine's last, so the spare frame has nothing to
  // run.
  Step();
  Step();
  EXPECT_EQ(TakeLog(), "step 2");
  // A routine that ends by itself keeps its entry.
  EXPECT_EQ(adapter_->namedCoroutines().size(), 1u);
}

TEST_F(RoutineTest, ByNameWithAnArgument) {
  EXPECT_EQ(CallOn(adapter_->ILInstance(), "ByNameWith", {Text("WithArg"), interp::Arg::Int32(3)}), "(null)");
  EXPECT_EQ(TakeLog(), "arg 3");
}

TEST_F(RoutineTest, AMethodThatIsNoRoutineStartsNothing) {
  Do("ByName", "NotARoutine");
  Do("ByName", "Missing");
  EXPECT_EQ(CallOn(adapter_->ILInstance(), "LastIsNull"), "True");
  EXPECT_TRUE(adapter_->namedCoroutines().empty());
}

// The game-time wait starts at 0.0 and the frames add 0.5, 0.4 and 0.2. At 0.9 it is still
// waiting; at 1.1 it ends, hence "waited 1.1".
TEST_F(RoutineTest, WaitsForGameSecondsFramesAndConditions) {
  // The first frame starts the clock (its delta is 0).
  Step();
  Do("ByName", "Seconds");
  Do("ByName", "Until");
  Do("ByName", "EndOfFrame");
  EXPECT_EQ(TakeLog(), "wait 0.0");
  Step(0.5);
  EXPECT_EQ(TakeLog(), "end of frame");
  Step(0.4);
  EXPECT_EQ(TakeLog(), "");
  // Ready is a static script field, so Mono needs the class's vtable to reach it. The temporary
  // array supplies the address of a one-byte boolean and lives until the call returns.
  mono_field_static_set_value(
      mono_class_vtable(Domain().interp().mono(), Domain().FindScriptClass("Game.Basic.Routines")),
      mono_class_get_field_from_name(Domain().FindScriptClass("Game.Basic.Routines"), "Ready"),
      std::array<MonoBoolean, 1>{1}.data());
  Step(0.2);
  EXPECT_EQ(TakeLog(), "waited 1.1|ready");
}

// An inner enumerator starts within the same call as its outer one, and the outer resumes in the
// frame where the inner ends, with no frame lost between them.
TEST_F(RoutineTest, NestedEnumeratorsAndRoutinesAreWaitedFor) {
  Do("ByName", "Outer");
  EXPECT_EQ(TakeLog(), "outer start|inner 1");
  Step();
  EXPECT_EQ(TakeLog(), "inner 2|outer end");
  Do("ByName", "WaitForOther");
  EXPECT_EQ(TakeLog(), "step 0");
  StepFrames(2);
  EXPECT_EQ(TakeLog(), "step 1|step 2|other done");
}

TEST_F(RoutineTest, StopsByNameEveryRoutineOfThatName) {
  Do("ByName", "Forever");
  Do("ByName", "Forever");
  Do("ByName", "Steps");
  EXPECT_EQ(TakeLog(), "tick 0|tick 0|step 0");
  Do("Stop", "Forever");
  StepFrames(2);
  EXPECT_EQ(TakeLog(), "step 1|step 2");
  // The entry left belongs to Steps, which has finished but was not stopped.
  EXPECT_EQ(adapter_->namedCoroutines().size(), 1u);
}

TEST_F(RoutineTest, StopsByHandleAndAll) {
  Do("ByEnumerator", "Forever");
  EXPECT_EQ(TakeLog(), "tick 0");
  EXPECT_EQ(CallOn(adapter_->ILInstance(), "LastIsNull"), "False");
  Step();
  CallOn(adapter_->ILInstance(), "StopLast");
  Step();
  EXPECT_EQ(TakeLog(), "tick 1");
  // One routine has a name and the other only an enumerator. StopAll must end both, so the log
  // holds just the tick each wrote when started.
  Do("ByName", "Forever");
  Do("ByEnumerator", "Forever");
  CallOn(adapter_->ILInstance(), "StopAll");
  Step();
  EXPECT_EQ(TakeLog(), "tick 0|tick 0");
  EXPECT_TRUE(adapter_->namedCoroutines().empty());
}

// Deactivating the object ends the routine for good; activating it again does not resume it.
TEST_F(RoutineTest, StopsWithItsObject) {
  Do("ByName", "Forever");
  go_->SetActive(false);
  go_->SetActive(true);
  StepFrames(2);
  EXPECT_EQ(TakeLog(), "tick 0");
}

TEST_F(RoutineTest, AFailingRoutineIsReportedAndEnds) {
  LogCapture log;
  Do("ByName", "Failing");
  Do("ByName", "Forever");
  StepFrames(3);
  // The failure ends only its own routine. Forever ticks once at its start and once in each of the
  // three frames, giving 0 to 3.
  EXPECT_EQ(TakeLog(), "before failure|tick 0|tick 1|tick 2|tick 3");
  ASSERT_EQ(log.Count(engine::LogType::Exception), 1);
  const auto line = log.lines()[0];
  EXPECT_NE(line.text.find("routine of [IL][Runtime]Game.Basic.Routines: System.InvalidOperationException: "
                           "routine failure"),
            std::string::npos)
      << line.text;
  EXPECT_NE(line.stack.find("Routines.cs:"), std::string::npos) << line.stack;
}

// A transform is a component without script routines. The start call returns null, and the three
// calls together log three lines.
TEST_F(RoutineTest, ByNameOnAHostComponentIsAnError) {
  LogCapture log;
  EXPECT_EQ(NV::Plugin::IL::RedirectMonoBehaviour::StartCoroutine(go_->transform(), "Steps"), nullptr);
  NV::Plugin::IL::RedirectMonoBehaviour::StopCoroutine(go_->transform(), "Steps");
  NV::Plugin::IL::RedirectMonoBehaviour::StopAllCoroutines(go_->transform());
  EXPECT_EQ(log.Count("[IL]StartCoroutine: it is not a MonoBehaviourAdapter"), 3);
  EXPECT_EQ(TakeLog(), "");
}

}  // namespace
