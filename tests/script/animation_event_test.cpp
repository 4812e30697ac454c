// Animation events addressed to script methods through "Method$argument".
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/game_object.h"
#include "tests/common/log_capture.h"
#include "tests/script/script_fixture.h"

namespace {

using testing_support::LogCapture;

// Sends hand-made animation events to one script component and compares what the script wrote
// about them. The fixture loads the town, puts the component on an object of its own and keeps a
// second object as the reference argument. Event builds the managed event, the adapter calls the
// script method, and TakeLog returns and empties the script's record, so each check sees just its
// own event.
class AnimationEventTest : public script_testing::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    LoadTown();
    target_ = engine::GameObject::Create("target");
    adapter_ = AddScript(engine::GameObject::Create("animated"), "Game.Basic.Anim");
    ASSERT_TRUE(adapter_);
  }
  // An Engine.AnimationEvent with these parameters.
  MonoObject* Event(const char* text, int number, float real, engine::Object* reference) {
    MonoObject* e = NewApiObject("Engine.AnimationEvent");
    // Null text leaves the field untouched, which keeps an event without a string apart from one
    // with an empty string.
    if (text) SetField(e, "m_StringParameter", interp::NewString(text));
    SetField(e, "m_IntParameter", &number);
    SetField(e, "m_FloatParameter", &real);
    if (reference) SetField(e, "m_ObjectReferenceParameter", Managed(reference));
    return e;
  }
  engine::GameObject* target_ = nullptr;
  NV::Plugin::IL::ILBehaviourAdapter* adapter_ = nullptr;
};

TEST_F(AnimationEventTest, CallsTheNamedMethodWithTheArgumentItsParameterTakes) {
  struct Case {
    const char* packed;
    int number;
    float real;
    bool with_target;
    const char* logged;
  } cases[] = {
      {"OnText$3", 9, 0, false, "Text 3"},
      {"OnText$", 0, 0, false, "Text "},
      {"OnText$a$b", 0, 0, false, "Text a$b"},
      {"OnNumber$ignored", 5, 0, false, "Number 5"},
      {"OnFloat$ignored", 0, 1.5f, false, "Float 1.5"},
      {"OnObject$", 0, 0, true, "Object target"},
      // The engine's base object class itself is no match: the parameterless form runs.
      {"OnBase$", 0, 0, true, "Base none"},
      {"OnEvent$payload", 0, 0, false, "Event OnEvent payload"},
      {"OnNothing$x", 0, 0, false, "Nothing"},
  };
  for (const auto& c : cases) {
    // The packed text splits at its first dollar: "OnText$a$b" names OnText and leaves "a$b". The
    // parameter's type then picks the argument, so OnText hears its 3 and not the number 9, and
    // OnNumber hears 5 and not "ignored".
    adapter_->ILFUNC_OnAnimationEvent(Event(c.packed, c.number, c.real, c.with_target ? target_ : nullptr));
    EXPECT_EQ(TakeLog(), c.logged) << c.packed;
  }
}

TEST_F(AnimationEventTest, AnObjectOfAnotherTypeArrivesAsNull) {
  // The target itself is accepted in the table above, but its transform is not: the method still
  // runs, with null in place of the reference.
  adapter_->ILFUNC_OnAnimationEvent(Event("OnObject$", 0, 0, target_->transform()));
  EXPECT_EQ(TakeLog(), "Object null");
}

TEST_F(AnimationEventTest, AMissingMethodIsWrittenAndNothingCalled) {
  LogCapture log;
  adapter_->ILFUNC_OnAnimationEvent(Event("$x", 4, 0.25f, nullptr));
  adapter_->ILFUNC_OnAnimationEvent(Event("Nope$y", 0, 0, target_));
  EXPECT_EQ(TakeLog(), "");
  // The first event has an empty name before its dollar and no reference, so both places stay
  // blank in the report.
  EXPECT_TRUE(
      log.Contains("[ILBehaviour]OnAnimationEvent Missing: \n\n methodType -1\nstring x\nint     4\n"
                   "float   0.25\nobject  "));
  EXPECT_TRUE(
      log.Contains("[ILBehaviour]OnAnimationEvent Missing: Nope\n\n methodType -1\nstring y\nint     0\n"
                   "float   0\nobject  target (Engine.GameObject)"));
}

TEST_F(AnimationEventTest, WithoutADollarNoMethodIsCalled) {
  LogCapture log;
  adapter_->ILFUNC_OnAnimationEvent(Event("OnNothing", 0, 0, nullptr));
  adapter_->ILFUNC_OnAnimationEvent(Event("", 0, 0, nullptr));
  adapter_->ILFUNC_OnAnimationEvent(Event(nullptr, 0, 0, nullptr));
  EXPECT_EQ(TakeLog(), "");
  EXPECT_EQ(log.Count("[ILBehaviour]OnAnimationEvent without a \"$\""), 3);
}

}  // namespace
