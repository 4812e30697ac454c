// The everyday engine calls of town scripts, end to end through a compiled fixture town: rotations and
// moves, the engine's random numbers, scene-wide finds, required components, the inspector marks and
// the tween shortcuts with DOKill, each checked by its effect on the host's objects.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <mono/metadata/object.h>

#include "lobby/AnimationScriptCalls.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/interp/invoke.h"
#include "platform/interp/text.h"
#include "platform/tween/control.h"
#include "script/ILGlobal.h"
#include "script/ScriptBindings.h"
#include "script/ScriptDomain.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"
#include "tests/lobby/script_town_fixture.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

constexpr const char* kProbe = "Game.Facade.Probe";

class FacadeScriptTest : public lobby_testing::ScriptTownTest<testing_support::EngineTest> {
 protected:
  void SetUp() override {
    ScriptTownTest::SetUp();
    NV::GameLobby::OfferAnimationScriptCalls();
    // The facade town loads as a real town does: without the suites' harness lines.
    NV::Plugin::IL::ILGlobal::Configure({.api_assembly = LOBBY_SCRIPTAPI_DLL});
    Load();
    Step();  // the first frame has no length
  }
  void Load() { LoadTown("facade"); }

  std::string Call(const std::string& method, std::vector<interp::Arg> args = {}) {
    return ScriptTownTest::Call(kProbe, method, std::move(args));
  }
  interp::Arg Obj(engine::Object* o) { return interp::Arg::Object(Domain().objects().ToManaged(o)); }
  static interp::Arg Int(int v) { return interp::Arg::Int32(v); }
  static interp::Arg Bool(bool v) { return interp::Arg::Bool(v); }
};

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST_F(FacadeScriptTest, TheTownPassesTheSandboxAndEveryNewCallIsBound) {
  NV::Plugin::IL::ILGlobal::Clear();
  testing_support::LogCapture log;
  Load();
  EXPECT_FALSE(log.Contains("internal call ")) << "an unbound call of the facade";
  for (const std::string& call : NV::Plugin::IL::ScriptBindings::NotOffered()) {
    EXPECT_NE(call.rfind("Tweening.", 0), 0u) << call;
    EXPECT_NE(call.rfind("Engine.ComponentQuery", 0), 0u) << call;
  }
}

// Each call from a known pose; the expected axes follow from turning by hand (a positive quarter turn
// about y takes forward to right, about x takes forward to down, about z takes right to up).
TEST_F(FacadeScriptTest, RotateAndTranslateTurnAndMoveInTheSpaceAsked) {
  struct Case {
    int how;
    const char* what;
    Vector3 startEuler;  // of the child; the parent is turned a quarter about y when `underTurnedParent`
    bool underTurnedParent;
    Vector3 forward, up, position;
  };
  const Vector3 o{0, 0, 0};
  const Case cases[] = {
      // Turned a quarter about z first: right is up, up is left.
      {0, "Rotate(eulers)", {0, 0, 90}, false, {0, 1, 0}, {-1, 0, 0}, o},
      {1, "Rotate(eulers, World)", {0, 0, 90}, false, {1, 0, 0}, {0, 0, 1}, o},
      {2, "Rotate(x, y, z)", {0, 0, 90}, false, {1, 0, 0}, {0, 0, 1}, o},
      {4, "Rotate(axis, angle)", {0, 0, 90}, false, {0, 1, 0}, {-1, 0, 0}, o},
      {5, "Rotate(axis, angle, World)", {0, 0, 90}, false, {1, 0, 0}, {0, 0, 1}, o},
      // Under a parent turned a quarter about y, the child's own axes and the world's differ.
      {2, "Rotate(x, y, z) under a parent", {0, 0, 0}, true, {0, -1, 0}, {1, 0, 0}, o},
      {3, "Rotate(x, y, z, World) under a parent", {0, 0, 0}, true, {1, 0, 0}, {0, 0, 1}, o},
      {6, "RotateAround", {0, 0, 0}, false, {1, 0, 0}, {0, 1, 0}, {1, 0, 1}},
      // Translate goes along the object's own forward unless told World.
      {7, "Translate(forward)", {0, 90, 0}, false, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}},
      {8, "Translate(x, y, z, World)", {0, 90, 0}, false, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {9, "LookAt", {30, 40, 0}, false, {0, 0, -1}, {0, 1, 0}, o},
  };
  for (const Case& c : cases) {
    auto* parent = engine::GameObject::Create("parent");
    auto* child = engine::GameObject::Create("child");
    if (c.underTurnedParent) {
      parent->transform()->set_localRotation(Quaternion::Euler(0, 90, 0));
      child->transform()->SetParent(parent->transform(), false);
    }
    child->transform()->set_localRotation(Quaternion::Euler(c.startEuler));
    ASSERT_EQ(Call("Turn", {Obj(child->transform()), Int(c.how)}), "(null)") << c.what;
    ExpectNear(child->transform()->forward(), c.forward, std::string(c.what) + ": forward");
    ExpectNear(child->transform()->up(), c.up, std::string(c.what) + ": up");
    ExpectNear(child->transform()->position(), c.position, std::string(c.what) + ": position");
    engine::Object::DestroyImmediate(parent);
    engine::Object::DestroyImmediate(child);
  }
  EXPECT_NE(Call("Turn", {Obj(engine::GameObject::Create("x")->transform()), Int(99)}).find("no call 99"),
            std::string::npos);
}

TEST_F(FacadeScriptTest, RandomRepeatsItsSequenceAfterInitState) {
  const std::string first = Call("Sequence", {Int(42), Int(20)});
  ASSERT_EQ(first.rfind("error", 0), std::string::npos) << first;
  EXPECT_EQ(Call("Sequence", {Int(42), Int(20)}), first);
  EXPECT_NE(Call("Sequence", {Int(43), Int(20)}), first);
  // Seed 0 must not leave the generator stuck on one value.
  const std::string zero = Call("Sequence", {Int(0), Int(2)});
  EXPECT_NE(zero.substr(0, zero.find(';')), zero.substr(zero.find(';') + 1, zero.find(';')));
}

TEST_F(FacadeScriptTest, RandomRangeKeepsTheEngineRulesAtItsEnds) {
  struct Case {
    int min, max;
    const char* lowestAndHighest;
  };
  // Whole numbers: the maximum is excluded; equal ends give that number; reversed ends give (max, min].
  const Case cases[] = {
      {0, 10, "0 9"}, {-3, 3, "-3 2"}, {5, 5, "5 5"}, {7, 8, "7 7"}, {10, 0, "1 10"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Call("IntRange", {Int(c.min), Int(c.max), Int(5000)}), c.lowestAndHighest)
        << c.min << ".." << c.max;
  // The widest range neither overflows nor leaves its ends.
  std::istringstream wide(Call("IntRange", {Int(INT32_MIN), Int(INT32_MAX), Int(5000)}));
  long long lo = 0, hi = 0;
  wide >> lo >> hi;
  EXPECT_LT(lo, -1000000000LL);
  EXPECT_GT(hi, 1000000000LL);
  EXPECT_LT(hi, INT32_MAX);

  // value in [0, 1], Range(2, 3) in [2, 3], the circle's points inside radius 1 and reaching its rim.
  std::istringstream floats(Call("FloatRanges", {Int(20000)}));
  float vlo, vhi, rlo, rhi, clo, chi;
  floats >> vlo >> vhi >> rlo >> rhi >> clo >> chi;
  ASSERT_FALSE(floats.fail());
  EXPECT_GE(vlo, 0.0f);
  EXPECT_LT(vlo, 0.001f);
  EXPECT_LE(vhi, 1.0f);
  EXPECT_GT(vhi, 0.999f);
  EXPECT_GE(rlo, 2.0f);
  EXPECT_LE(rhi, 3.0f);
  EXPECT_LT(clo, 0.05f);
  EXPECT_LE(chi, 1.0f);
  EXPECT_GT(chi, 0.99f);
}

TEST_F(FacadeScriptTest, FindObjectOfTypeFindsLiveActiveComponentsOnly) {
  auto* a = engine::GameObject::Create("a");
  auto* b = engine::GameObject::Create("b");
  auto* sleeping = engine::GameObject::Create("sleeping");
  auto* special = engine::GameObject::Create("special");
  for (engine::GameObject* go : {a, b, sleeping})
    ASSERT_EQ(Call("AddBeacon", {Obj(go), Bool(false)}), "(null)");
  ASSERT_EQ(Call("AddBeacon", {Obj(special), Bool(true)}), "(null)");
  sleeping->SetActive(false);
  EXPECT_EQ(Call("Find", {Bool(false)}), "a [a b special ] none 1") << "a derived script class counts";
  EXPECT_EQ(Call("Find", {Bool(true)}), "a [a b sleeping special ] none 1");

  // A destroyed component is gone once the frame has ended; a host type is found as well.
  engine::Object::Destroy(a);
  Step();
  auto* picture = engine::GameObject::Create("picture", std::make_unique<engine::RectTransform>());
  picture->AddComponent<engine::Image>();
  EXPECT_EQ(Call("Find", {Bool(false)}), "b [b special ] picture 1");
  engine::Object::DestroyImmediate(b);
  engine::Object::DestroyImmediate(special);
  EXPECT_EQ(Call("Find", {Bool(false)}), "none [] picture 0");
}

TEST_F(FacadeScriptTest, FindWithTagSkipsInactiveAndDestroyedObjects) {
  auto tagged = [this](const char* tag) {
    return Call(
        "Tagged",
        {interp::Arg::Object(reinterpret_cast<MonoObject*>(mono_string_new(Domain().interp().mono(), tag)))});
  };
  auto* asleep = engine::GameObject::Create("asleep");
  auto* first = engine::GameObject::Create("first");
  auto* second = engine::GameObject::Create("second");
  for (engine::GameObject* go : {asleep, first, second}) go->set_tag("Kite");
  asleep->SetActive(false);
  EXPECT_EQ(tagged("Kite"), "first 2");
  engine::Object::Destroy(first);
  Step();
  EXPECT_EQ(tagged("Kite"), "second 1");
  EXPECT_EQ(tagged("Boat"), "none 0");
  EXPECT_NE(Call("Tagged", {interp::Arg::Object(nullptr)}).find("ArgumentNullException"), std::string::npos);
}

TEST_F(FacadeScriptTest, RequireComponentAddsWhatIsMissingBeforeTheComponent) {
  auto* go = engine::GameObject::Create("painted", std::make_unique<engine::RectTransform>());
  // Awake saw the image; a second Painted adds no second image; two components needing each other are
  // one of each.
  EXPECT_EQ(Call("Require", {Obj(go)}), "True 1 2 1 1");
  EXPECT_NE(go->GetComponent<engine::Image>(), nullptr);
}

TEST_F(FacadeScriptTest, TransformShortcutsReachTheirEndValuesOnTheClock) {
  auto* mover = engine::GameObject::Create("mover");
  mover->transform()->set_position({0, 0, 7});
  ASSERT_EQ(Call("Move", {Obj(mover->transform())}), "(null)");
  StepFrames(30, 1.0 / 60);
  // Two axes at once, linear: half way on each; the third axis untouched.
  ExpectNear(mover->transform()->position(), {2.5f, -1.0f, 7.0f}, "half way");
  StepFrames(31, 1.0 / 60);
  ExpectNear(mover->transform()->position(), {5.0f, -2.0f, 7.0f}, "at the end");

  auto* parent = engine::GameObject::Create("parent");
  parent->transform()->set_position({10, 0, 0});
  auto* local = engine::GameObject::Create("local");
  local->transform()->SetParent(parent->transform(), false);
  ASSERT_EQ(Call("LocalAndScale", {Obj(local->transform())}), "(null)");
  StepFrames(31, 1.0 / 60);
  ExpectNear(local->transform()->localPosition(), {0, 0, 3}, "DOLocalMoveZ");
  ExpectNear(local->transform()->localScale(), {1, 2, 1}, "DOScaleY");
  ExpectNear(local->transform()->right(), {0, 1, 0}, "DOLocalRotate");
  StepFrames(30, 1.0 / 60);
  ExpectNear(local->transform()->position(), {11, 1, 3}, "DOLocalMove after its delay");
}

TEST_F(FacadeScriptTest, GraphicShortcutsReachTheirEndValues) {
  auto* go = engine::GameObject::Create("picture", std::make_unique<engine::RectTransform>());
  auto* image = go->AddComponent<engine::Image>();
  auto* rect = static_cast<engine::RectTransform*>(go->transform());
  ASSERT_EQ(Call("Ui", {Obj(image), Obj(rect)}), "(null)");
  StepFrames(31, 1.0 / 60);
  EXPECT_NEAR(image->color().a, 0.25f, 1e-4f);
  EXPECT_NEAR(image->fillAmount(), 0.5f, 1e-4f);
  EXPECT_NEAR(rect->anchoredPosition().x, 40.0f, 1e-4f);
  StepFrames(40, 1.0 / 60);
  EXPECT_NEAR(image->color().r, 1.0f, 1e-4f);
  EXPECT_NEAR(image->color().g, 0.0f, 1e-4f);
  EXPECT_NEAR(image->color().a, 1.0f, 1e-4f) << "DOColor sets the alpha too";
}

TEST_F(FacadeScriptTest, ACanvasGroupIsReachableAndFades) {
  auto* go = engine::GameObject::Create("panel", std::make_unique<engine::RectTransform>());
  EXPECT_EQ(Call("Group", {Obj(go)}), "1 False True");
  auto* group = go->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_FALSE(group->interactable());
  StepFrames(31, 1.0 / 60);
  EXPECT_NEAR(group->alpha(), 0.0f, 1e-5f);
}

TEST_F(FacadeScriptTest, PunchAndShakeSwingAndEndWhereTheyStarted) {
  auto* go = engine::GameObject::Create("button");
  go->transform()->set_localPosition({3, 4, 0});
  ASSERT_EQ(Call("Bounce", {Obj(go->transform())}), "(null)");
  // Four half swings over 0.5 s: out at 1/16 s, back (by half the elasticity) at 3/16 s.
  StepFrames(4, 1.0 / 64);
  const Vector3 out = go->transform()->localScale();
  EXPECT_GT(out.x, 1.2f);
  EXPECT_NEAR(out.x, out.y, 1e-5f);
  EXPECT_NEAR(out.z, 1.0f, 1e-5f) << "no punch on z";
  StepFrames(8, 1.0 / 64);
  const Vector3 back = go->transform()->localScale();
  EXPECT_LT(back.x, 1.0f);
  EXPECT_GT(back.x, 1.0f - (out.x - 1.0f) * 0.5f) << "the swing back is smaller than the swing out";
  const Vector3 shaken = go->transform()->localPosition();
  EXPECT_GT(std::abs(shaken.x - 3) + std::abs(shaken.y - 4), 0.01f) << "the shake moves the object";
  StepFrames(40, 1.0 / 64);
  ExpectNear(go->transform()->localScale(), {1, 1, 1}, "the punch ends on the start");
  ExpectNear(go->transform()->localPosition(), {3, 4, 0}, "the shake ends on the start");
  EXPECT_EQ(tween::TotalActiveTweens(), 0);
}

TEST_F(FacadeScriptTest, DOKillStopsTheObjectsTweensWhereTheyAre) {
  auto* mover = engine::GameObject::Create("mover");
  auto* other = engine::GameObject::Create("other");
  ASSERT_EQ(Call("Move", {Obj(mover->transform())}), "(null)");
  ASSERT_EQ(Call("Move", {Obj(other->transform())}), "(null)");
  StepFrames(30, 1.0 / 60);
  EXPECT_EQ(Call("Kill", {Obj(mover->transform()), Bool(false)}), "2") << "both axes' tweens";
  EXPECT_EQ(Call("LastActive"), "True") << "the other object's tween plays on";
  const Vector3 stopped = mover->transform()->position();
  EXPECT_NEAR(stopped.x, 2.5f, 1e-3f);
  StepFrames(60, 1.0 / 60);
  ExpectNear(mover->transform()->position(), stopped, "killed where it was");
  ExpectNear(other->transform()->position(), {5, -2, 0}, "untouched by the kill");
  // Nothing left to kill; no target kills nothing and throws nothing.
  EXPECT_EQ(Call("Kill", {Obj(mover->transform()), Bool(false)}), "0");
  EXPECT_EQ(Call("Kill", {interp::Arg::Object(nullptr), Bool(false)}), "0");
  EXPECT_EQ(tween::TotalActiveTweens(), 0);
}

TEST_F(FacadeScriptTest, DOKillCompletingSendsTheTweensToTheirEnd) {
  auto* mover = engine::GameObject::Create("mover");
  ASSERT_EQ(Call("Move", {Obj(mover->transform())}), "(null)");
  StepFrames(6, 1.0 / 60);
  EXPECT_EQ(Call("Kill", {Obj(mover->transform()), Bool(true)}), "2");
  ExpectNear(mover->transform()->position(), {5, -2, 0}, "completed at once");
  EXPECT_EQ(Call("LastActive"), "False");
  EXPECT_EQ(tween::TotalActiveTweens(), 0);
}

}  // namespace
