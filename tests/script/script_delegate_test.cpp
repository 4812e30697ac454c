// Script lambdas held and called back by host code, with each argument shape host callbacks take
// (values, texts, engine objects, the engine's float structs) and with results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/math/vector4.h"
#include "platform/engine/transform.h"
#include "script/ScriptDelegate.h"
#include "tests/script/script_fixture.h"

namespace {

using NV::Plugin::IL::ScriptDelegate;

// Loads the msg town for each test, has a static script factory make a managed delegate, wraps it
// in a ScriptDelegate and invokes it from C++. Engine structs are boxed before they go in as
// arguments. What a lambda received comes back as text through Heard, so Heard is read after
// Invoke, while return values arrive as boxed objects that Unboxed copies out. Delegates depend on
// the loaded domain, which the last test clears while it still holds one.
class ScriptDelegateTest : public script_testing::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    LoadTown("msg");
  }
  // The callback a static factory of Game.Msgs.Callbacks returns.
  ScriptDelegate Callback(const std::string& factory) {
    // The factory is looked up with zero parameters. EXPECT is used because a fatal ASSERT cannot
    // return from a function that yields a value.
    MonoClass* k = Domain().FindScriptClass("Game.Msgs.Callbacks");
    interp::InvokeResult r = interp::Invoke(Domain().interp().FindMethod(k, factory, 0), nullptr);
    EXPECT_TRUE(r.ok()) << r.error;
    return ScriptDelegate(Domain(), r.value);
  }
  std::string Heard() { return CallStatic("Game.Msgs.Callbacks", "Take"); }
  template <class T>
  interp::Arg Boxed(const std::string& cls, T value) {
    // mono_value_box copies as many bytes from value as the managed class takes, so T needs the
    // same field layout as the class named by cls.
    MonoClass* k = Domain().interp().FindHostClass(cls);
    return interp::Arg::Object(mono_value_box(Domain().interp().mono(), k, &value));
  }
  template <class T>
  static T Unboxed(const interp::InvokeResult& r) {
    // The cast is unchecked, so T must be the exact boxed type. A null result is recorded as a
    // failure and yields T{}, because there would be nothing to unbox.
    EXPECT_TRUE(r.ok() && r.value) << r.error;
    return r.value ? *static_cast<T*>(mono_object_unbox(r.value)) : T{};
  }
};

TEST_F(ScriptDelegateTest, ScriptCallbacksOfEveryShapeRunFromTheHost) {
  auto* go = engine::GameObject::Create("carried");
  struct Case {
    const char* factory;
    std::vector<interp::Arg> args;
    const char* heard;
  };
  // 1e-300 is below the range of a float and would become 0 if narrowed, so its row shows that a
  // double stays a double. One SceneObject row passes null, which the lambda must receive as an
  // ordinary argument.
  const Case cases[] = {
      {"None", {}, "none"},
      {"Int", {interp::Arg::Int32(-3)}, "int -3"},
      {"Bool", {interp::Arg::Bool(true)}, "bool True"},
      {"Float", {interp::Arg::Float(0.125f)}, "float 0.125"},
      {"Double", {interp::Arg::Double(1e-300)}, "double 1E-300"},
      {"Text", {Text("hi")}, "text hi"},
      {"Obj", {Text("any")}, "object any"},
      {"EngineObject", {Obj(go)}, "engine carried"},
      {"SceneObject", {Obj(go)}, "scene carried"},
      {"SceneObject", {interp::Arg::Object(nullptr)}, "scene null"},
      {"IntInt", {interp::Arg::Int32(1), interp::Arg::Int32(2)}, "ints 1,2"},
      {"BoolScene", {interp::Arg::Bool(false), Obj(go)}, "bool+scene False,carried"},
      {"TextTextEngine", {Text("a"), Text("b"), Obj(go)}, "texts+engine ab,carried"},
      {"TransformObject", {Obj(go->transform()), Text("x")}, "transform carried,x"},
      {"Vec3", {Boxed("Engine.Vector3", engine::Vector3{1.5f, -2, 0.25f})}, "vector3 (1.5, -2, 0.25)"},
      {"Vec2", {Boxed("Engine.Vector2", engine::Vector2{3, 4})}, "vector2 3,4"},
      {"Vec4", {Boxed("Engine.Vector4", engine::Vector4{1, 2, 3, 4})}, "vector4 1,2,3,4"},
      {"Colour", {Boxed("Engine.Color", engine::Color{0.5f, 0.25f, 1, 0})}, "color 0.5,0.25,1,0"},
  };
  for (const Case& c : cases) {
    ScriptDelegate callback = Callback(c.factory);
    ASSERT_TRUE(callback) << c.factory;
    EXPECT_EQ(callback.ParameterCount(), static_cast<int>(c.args.size())) << c.factory;
    interp::InvokeResult r = callback.Invoke(c.args);
    EXPECT_TRUE(r.ok()) << c.factory << ": " << r.error;
    // Each row expects its own text alone, so nothing heard in an earlier row may carry over.
    EXPECT_EQ(Heard(), c.heard) << c.factory;
  }
}

TEST_F(ScriptDelegateTest, ResultsComeBackInTheirOwnTypes) {
  EXPECT_EQ(Unboxed<float>(Callback("GetFloat").Invoke()), 0.5f);
  EXPECT_EQ(Unboxed<double>(Callback("GetDouble").Invoke()), 0.25);
  const auto v = Unboxed<engine::Vector3>(Callback("GetVec3").Invoke());
  EXPECT_EQ(v.x, 1);
  EXPECT_EQ(v.y, 2);
  EXPECT_EQ(v.z, 3);
  const auto c = Unboxed<engine::Color>(Callback("GetColour").Invoke());
  EXPECT_EQ(c.r, 0.25f);
  EXPECT_EQ(c.b, 0.75f);
  EXPECT_EQ(c.a, 1);

  auto* wanted = engine::GameObject::Create("wanted");
  auto* other = engine::GameObject::Create("other");
  // One delegate is invoked twice with different objects, so the second answer must not depend on
  // the first call.
  ScriptDelegate predicate = Callback("IsNamed");
  const interp::Arg yes[] = {Obj(wanted)}, no[] = {Obj(other)};
  EXPECT_TRUE(Unboxed<MonoBoolean>(predicate.Invoke(yes)));
  EXPECT_FALSE(Unboxed<MonoBoolean>(predicate.Invoke(no)));
}

TEST_F(ScriptDelegateTest, FailuresAreResultsNotCrashes) {
  interp::InvokeResult thrown = Callback("Throws").Invoke();
  EXPECT_NE(thrown.error.find("callback failed"), std::string::npos) << thrown.error;
  // Arguments that do not fit are refused before the script runs.
  const interp::Arg wrong[] = {Text("not an int")};
  EXPECT_FALSE(Callback("Int").Invoke(wrong).ok());
  // An empty text shows that the lambda's body never recorded anything.
  EXPECT_EQ(Heard(), "");
  // Not a delegate: an empty callback.
  EXPECT_FALSE(ScriptDelegate(Domain(), reinterpret_cast<MonoObject*>(interp::NewString("x"))));

  ScriptDelegate kept = Callback("None");
  // The fixture's TearDown calls Clear again, so clearing twice must be harmless. A delegate that
  // outlives the domain turns false and reports a failed result when invoked.
  NV::Plugin::IL::ILGlobal::Clear();
  EXPECT_FALSE(kept);
  EXPECT_FALSE(kept.Invoke().ok());
}

}  // namespace
