// Component queries from script code: script base classes find derived script components (except the
// scene object's generic GetComponent, which wants the exact class), host types, scopes and the
// include-inactive rules.
#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "tests/script/script_fixture.h"

namespace {

// Builds a three-level tree of objects with script components and asks the script side to query
// it. Run passes the root and the text of a query to one script method, which picks the query by
// that text and answers with type and object names. A changed tree therefore changes the expected
// answers, and a changed query text has to change in the script too.
class QueryTest : public script_testing::ScriptTest {
 protected:
  // root: BaseThing, OtherThing, Clickable
  //   child: DerivedThing            (active)
  //     grandchild: DerivedThing     (inactive)
  void SetUp() override {
    ScriptTest::SetUp();
    LoadTown();
    root_ = engine::GameObject::Create("root");
    auto* child = engine::GameObject::Create("child");
    auto* grandchild = engine::GameObject::Create("grandchild");
    child->transform()->SetParent(root_->transform());
    grandchild->transform()->SetParent(child->transform());
    AddScript(root_, "Game.Basic.BaseThing");
    AddScript(root_, "Game.Basic.OtherThing");
    AddScript(root_, "Game.Basic.Clickable");
    AddScript(child, "Game.Basic.DerivedThing");
    AddScript(grandchild, "Game.Basic.DerivedThing");
    grandchild->SetActive(false);
  }
  std::string Run(const std::string& query) {
    return CallStatic("Game.Basic.Queries", "Run", {Obj(root_), Text(query)});
  }
  engine::GameObject* root_ = nullptr;
};

TEST_F(QueryTest, AnswersAsTheEngineAndTheScriptTypesSay) {
  // Answers list components in search order: downwards from the root for children, and from the
  // starting object upwards for parents. The inactive grandchild is left out unless true is
  // passed, even when the search starts at it: the plain parent query begins with the child, the
  // one with true begins with the grandchild.
  struct Case {
    const char* query;
    const char* answer;
  } cases[] = {
      {"GameObject.GetComponent<Base> on child", "null"},
      {"Component.GetComponent<Base> on child", "DerivedThing@child"},
      {"GetComponent(typeof Base) on child", "DerivedThing@child"},
      {"GetComponent(name) on child", "DerivedThing@child"},
      {"GetComponent(unknown name)", "null"},
      {"GetComponent(null type)", "null"},
      {"GetComponents<Base> on root", "BaseThing@root"},
      {"GetComponents<MonoBehaviour> on root", "BaseThing@root,OtherThing@root,Clickable@root"},
      {"GetComponent<Transform> on root", "Transform@root"},
      {"GetComponentsInChildren<Base>", "BaseThing@root,DerivedThing@child"},
      {"GetComponentsInChildren<Base>(true)", "BaseThing@root,DerivedThing@child,DerivedThing@grandchild"},
      {"GetComponentInChildren<Derived>", "DerivedThing@child"},
      {"GetComponentInParent<Other> from grandchild", "OtherThing@root"},
      {"GetComponentsInParent<Base> from grandchild", "DerivedThing@child,BaseThing@root"},
      {"GetComponentsInParent<Base>(true) from grandchild",
       "DerivedThing@grandchild,DerivedThing@child,BaseThing@root"},
      {"GetComponents(list) clears", "1 BaseThing@root"},
      {"plural returns the script objects", "True"},
      {"interface", "Clickable@root"},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.query), c.answer) << c.query;
}

TEST_F(QueryTest, AQueryOnADestroyedObjectFailsInTheScript) {
  // The wrapper has to be fetched while the object lives. Run cannot be used below, since it would
  // read root_ after the object is gone.
  MonoObject* wrapper = Managed(root_);
  engine::Object::DestroyImmediate(root_);
  const std::string answer =
      CallStatic("Game.Basic.Queries", "Run", {interp::Arg::Object(wrapper), Text("interface")});
  EXPECT_NE(answer.find("System.NullReferenceException"), std::string::npos) << answer;
  // The script still holds a real wrapper object here, yet its null test says True, because the
  // engine object behind it is destroyed.
  EXPECT_EQ(CallStatic("Game.Basic.Util", "IsNull", {interp::Arg::Object(wrapper)}), "True");
}

}  // namespace
