// Script components: which callbacks reach a script, with which arguments, in which order; failures in
// script code; components placed in scenes; adding components at run time; text forms.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/log.h"
#include "platform/engine/prefab.h"
#include "platform/engine/scene_document.h"
#include "platform/engine/transform.h"
#include "script/ILBehaviour.h"
#include "script/ILBehaviourAdapter.h"
#include "tests/common/log_capture.h"
#include "tests/script/script_fixture.h"

namespace {

using NV::Plugin::IL::ILBehaviour;
using NV::Plugin::IL::ILBehaviourAdapter;
using script_testing::ScriptTest;
using testing_support::LogCapture;

// Runs script components inside the engine and compares what their scripts wrote with the expected
// text. A test attaches a script with AddScript, or builds a scene around one with BuildPlaced,
// then causes callbacks by stepping frames, changing the object or calling the adapter directly.
// TakeLog returns the script's lines joined by '|' and empties them, so each check covers only
// what happened since the one before. LogCapture watches the engine's own log, where refusals and
// script failures appear.
class ScriptComponentTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    LoadTown();
  }
};

TEST_F(ScriptComponentTest, AScriptGetsOnlyTheCallbacksItImplements) {
  LogCapture log;
  auto* go = engine::GameObject::Create("only update");
  ILBehaviourAdapter* a = AddScript(go, "Game.Basic.OnlyUpdate");
  ASSERT_TRUE(a);
  // Three frames give three Update entries and nothing else: the script has no Awake, OnEnable or
  // Start to write a line.
  StepFrames(3);
  EXPECT_EQ(TakeLog(), "Update|Update|Update");
  // Callbacks it does not implement call nothing and raise nothing, with or without arguments.
  a->OnGUI();
  a->OnMouseDown();
  a->OnPointerClick(nullptr);
  a->OnApplicationPause(true);
  a->OnRenderImage(nullptr, nullptr);
  a->OnParticleCollision(go);
  // From here the callbacks come through the engine, not by direct calls on the adapter; switching
  // the object off and on would bring OnDisable and OnEnable.
  engine::Engine::Get().SendApplicationFocus(false);
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(TakeLog(), "");
  EXPECT_EQ(log.Count(engine::LogType::Exception) + log.Count(engine::LogType::Error), 0);
}

TEST_F(ScriptComponentTest, LifecycleCallbacksArriveInTheEnginesOrder) {
  auto* go = engine::GameObject::Create("lifecycle");
  AddScript(go, "Game.Basic.Lifecycle");
  // Awake and OnEnable run inside AddScript, before any frame; Start waits for the first Step and
  // comes just ahead of that frame's Update.
  EXPECT_EQ(TakeLog(), "Awake|OnEnable");
  Step();
  EXPECT_EQ(TakeLog(), "Start|Update|LateUpdate");
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(TakeLog(), "OnDisable|OnEnable");
  // Destroy only marks the object, so it still gets Update and LateUpdate in the next frame, and
  // then OnDisable before OnDestroy.
  engine::Object::Destroy(go);
  Step();
  EXPECT_EQ(TakeLog(), "Update|LateUpdate|OnDisable|OnDestroy");
}

// In OnDestroy the object is still there for the script, whichever way it goes; after it, it is gone.
TEST_F(ScriptComponentTest, OnDestroySeesItsObjectTransformAndSiblings) {
  enum class Way { Destroy, DestroyImmediate, ParentDestroyed };
  for (Way way : {Way::Destroy, Way::DestroyImmediate, Way::ParentDestroyed}) {
    SCOPED_TRACE(static_cast<int>(way));
    auto* parent = engine::GameObject::Create("parent");
    auto* go = engine::GameObject::Create("dying");
    go->transform()->SetParent(parent->transform());
    // The x of 3 is what the script must read back in OnDestroy as 'transform at 3', which shows
    // that the transform can still be used there.
    go->transform()->set_localPosition({3, 0, 0});
    ASSERT_TRUE(AddScript(go, "Game.Basic.SeesItselfOnDestroy"));
    // The second script is the sibling the first one looks for. It writes lines of its own while
    // dying, so the check below searches the log instead of comparing all of it.
    ASSERT_TRUE(AddScript(go, "Game.Basic.Lifecycle"));
    Step();
    // Drops the lines written by creation and the first frame, leaving only those of the
    // destruction.
    TakeLog();
    switch (way) {
      case Way::Destroy:
        engine::Object::Destroy(go);
        // Destroy takes effect during a frame and needs this Step; DestroyImmediate has run
        // OnDestroy by the time it returns.
        Step();
        break;
      case Way::DestroyImmediate:
        engine::Object::DestroyImmediate(go);
        break;
      case Way::ParentDestroyed:
        engine::Object::DestroyImmediate(parent);
        break;
    }
    const std::string log = TakeLog();
    EXPECT_NE(log.find("OnDestroy dying transform at 3 sibling"), std::string::npos) << log;
    // In the first two ways the parent outlives its child and is removed here before the next
    // round; in the third it is already gone.
    if (engine::IsAlive(parent)) engine::Object::DestroyImmediate(parent);
  }
}

TEST_F(ScriptComponentTest, CallbacksWithArgumentsPassThem) {
  auto* go = engine::GameObject::Create("args");
  auto* other = engine::GameObject::Create("other");
  ILBehaviourAdapter* a = AddScript(go, "Game.Basic.WithArgs");
  ASSERT_TRUE(a);
  MonoObject* click = NewApiObject("Engine.PointerEventData");
  int pointer = 7;
  // Value fields are set through the address of native storage with the same layout: an int for
  // pointerId, two packed floats for position. The 7 and the 12.5 come back in 'Click 7 12.5'.
  SetField(click, "pointerId", &pointer);
  std::array<float, 2> position{12.5f, 3};
  SetField(click, "position", position.data());
  MonoObject* axis = NewApiObject("Engine.AxisEventData");
  // The script prints the enum by name, so the raw 1 must arrive as 'Move Up'.
  int up = 1;
  SetField(axis, "moveDir", &up);
  // A managed string is an object too, so it can stand for a collision or an image; its text in
  // the log proves that the very object passed in reached the script.
  auto text = [](const char* s) { return reinterpret_cast<MonoObject*>(interp::NewString(s)); };
  // Calls are stored as lambdas so that each runs alone between two TakeLog calls. Most go
  // straight to the adapter; the focus and parent changes go through the engine to check that
  // route as well.
  struct Case {
    std::function<void()> call;
    const char* logged;
  } cases[] = {
      {[&] { a->OnApplicationPause(true); }, "Pause True"},
      {[&] { engine::Engine::Get().SendApplicationFocus(false); }, "Focus False"},
      {[&] { a->OnAnimatorIK(3); }, "IK 3"},
      {[&] { a->OnJointBreak(2.5f); }, "Break 2.5"},
      {[&] { a->OnPointerClick(click); }, "Click 7 12.5"},
      {[&] { a->OnMove(axis); }, "Move Up"},
      {[&] { a->OnSelect(NewApiObject("Engine.BaseEventData")); }, "Select data"},
      {[&] { a->OnCollisionEnter(text("hit")); }, "Collision hit"},
      {[&] { a->OnRenderImage(text("src"), text("dst")); }, "Render src dst"},
      {[&] { a->OnParticleCollision(other); }, "Particle other"},
      {[&] { a->OnMouseDown(); }, "MouseDown"},
      {[&] { a->OnGUI(); }, "GUI"},
      {[&] { a->OnBecameVisible(); }, "Visible"},
      {[&] { go->transform()->SetParent(other->transform()); }, "ParentChanged"},
  };
  TakeLog();
  for (const Case& c : cases) {
    c.call();
    EXPECT_EQ(TakeLog(), c.logged);
  }
}

TEST_F(ScriptComponentTest, AnArgumentOfAnotherTypeIsReportedNotPassed) {
  LogCapture log;
  ILBehaviourAdapter* a = AddScript(engine::GameObject::Create("typed"), "Game.Basic.WithArgs");
  // The argument's class is compared with the declared parameter before the script is entered, so
  // the script writes nothing. The message counts parameters from 1.
  a->OnPointerClick(NewApiObject("Engine.AxisEventData"));
  EXPECT_EQ(TakeLog(), "");
  EXPECT_TRUE(log.Contains(
      "OnPointerClick of [IL][Runtime]Game.Basic.WithArgs: parameter 1 of "
      "Game.Basic.WithArgs::OnPointerClick is Engine.PointerEventData, not Engine.AxisEventData"));
}

TEST_F(ScriptComponentTest, AScriptExceptionIsReportedAndTheNextFrameRuns) {
  LogCapture log;
  AddScript(engine::GameObject::Create("thrower"), "Game.Basic.Thrower");
  // Both updates write their line but only one exception is logged, so a throw neither disables
  // the script nor ends the frame loop.
  Step();
  Step();
  EXPECT_EQ(TakeLog(), "Update 1|Update 2");
  ASSERT_EQ(log.Count(engine::LogType::Exception), 1);
  const testing_support::LogLine line = log.lines()[0];
  EXPECT_EQ(line.text,
            "Update of [IL][Runtime]Game.Basic.Thrower: System.InvalidOperationException: script failure");
  // The managed stack is kept apart from the message; it must name the throwing method and its
  // source file.
  EXPECT_NE(line.stack.find("at Game.Basic.Thrower.Fail ()"), std::string::npos) << line.stack;
  EXPECT_NE(line.stack.find("Callbacks.cs:"), std::string::npos) << line.stack;
}

TEST_F(ScriptComponentTest, AddingToAnInactiveObjectGivesAwakeAndOnEnableOnce) {
  auto* go = engine::GameObject::Create("asleep");
  go->SetActive(false);
  // Through the town's own AddComponent call.
  EXPECT_EQ(CallStatic("Game.Basic.Util", "Add", {Obj(go), Text("Game.Basic.Lifecycle, town_basic")}),
            "asleep (Game.Basic.Lifecycle)");
  // Both callbacks come during the add although the object is inactive. Activating it later must
  // not repeat them, so the next frame starts with Start.
  EXPECT_EQ(TakeLog(), "Awake|OnEnable");
  go->SetActive(true);
  Step();
  EXPECT_EQ(TakeLog(), "Start|Update|LateUpdate");
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(TakeLog(), "OnDisable|OnEnable");
}

TEST_F(ScriptComponentTest, AddComponentRefusesWhatIsNoScriptComponent) {
  LogCapture log;
  auto* go = engine::GameObject::Create("refuses");
  // Four kinds of refusal: a class that is no component, an abstract one, a plain data class, and
  // an engine component that is not a script. Each gives null to the caller and one log line,
  // hence the 4 below.
  for (const char* type : {"Game.Basic.NotAComponent, town_basic", "Game.Basic.AbstractThing, town_basic",
                           "Game.Basic.Data, town_basic", "Engine.Transform, scriptapi"})
    EXPECT_EQ(CallStatic("Game.Basic.Util", "Add", {Obj(go), Text(type)}), "(null)") << type;
  // The one component left is the transform the object was created with; a refused add leaves no
  // empty adapter behind.
  EXPECT_EQ(go->components().size(), 1u);
  EXPECT_EQ(log.Count("[IL]AddComponent:"), 4);
}

TEST_F(ScriptComponentTest, TextForms) {
  auto* go = engine::GameObject::Create("texts");
  // An adapter added without a script class has no script object, and its text form says '(null)'
  // instead of failing.
  auto* unbound = go->AddComponent<ILBehaviourAdapter>();
  EXPECT_EQ(unbound->ToString(), "[IL][ILBehaviourAdapter](null)");
  EXPECT_EQ(AddScript(go, "Game.Basic.OnlyUpdate")->ToString(), "[IL][Runtime]Game.Basic.OnlyUpdate");
  // A script with its own ToString supplies the text after the prefix; otherwise the class name
  // stands there.
  EXPECT_EQ(AddScript(go, "Game.Basic.ToStringed")->ToString(), "[IL][Runtime]custom text");
}

// A scene document with one script component; `fields` are its fields.
std::optional<std::vector<engine::GameObject*>> BuildPlaced(const nlohmann::json& fields) {
  // Both objects are roots, so callers find the placed one at index 1. The id on the first lets a
  // '$ref' in the fields point to it.
  nlohmann::json doc = {
      {"objects",
       {{{"name", "target"}, {"id", "target"}},
        {{"name", "placed"}, {"components", {{{"type", "ILBehaviour"}, {"fields", fields}}}}}}}};
  return engine::SceneDocument::Build(doc, "test scene");
}

TEST_F(ScriptComponentTest, APlacedComponentNeedsItsTypeAndGuid) {
  using nlohmann::json;
  // IL_GUID has to be present as a string: '0f3a' is accepted, but with the key missing or null
  // the type is reported as not found even though the class exists.
  struct Case {
    json fields;
    const char* logged;  // what the script's Awake wrote; empty when no script object was made
    const char* warning;
  } cases[] = {
      {{{"IL_TYPE", "Game.Basic.Placed"}, {"IL_GUID", ""}}, "Placed from-ctor 1 none", ""},
      {{{"IL_TYPE", "Game.Basic.Placed"}, {"IL_GUID", "0f3a"}}, "Placed from-ctor 1 none", ""},
      {{{"IL_TYPE", "Game.Basic.Placed"}}, "", "[NV][ILBehaviour] type not found Game.Basic.Placed"},
      {{{"IL_TYPE", "Game.Basic.Placed"}, {"IL_GUID", nullptr}},
       "",
       "[NV][ILBehaviour] type not found Game.Basic.Placed"},
      {{{"IL_GUID", ""}}, "", "[NV][ILBehaviour] type not found "},
      {{{"IL_TYPE", "Game.Basic.Nope"}, {"IL_GUID", ""}},
       "",
       "[NV][ILBehaviour] type not found Game.Basic.Nope"},
      {{{"IL_TYPE", "Engine.MonoBehaviour"}, {"IL_GUID", ""}},
       "",
       "[NV][ILBehaviour] type not found Engine.MonoBehaviour"},
      {{{"IL_TYPE", "Game.Basic.NotAComponent"}, {"IL_GUID", ""}}, "", "is not a script component class"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields.dump());
    LogCapture log;
    auto roots = BuildPlaced(c.fields);
    ASSERT_TRUE(roots);
    auto* placed = (*roots)[1]->GetComponent<ILBehaviour>();
    ASSERT_TRUE(placed);
    EXPECT_EQ(TakeLog(), c.logged);
    // An empty warning marks a row that must succeed: a script object exists and nothing was
    // logged above information level.
    if (*c.warning == '\0') {
      EXPECT_TRUE(placed->ILInstance());
      EXPECT_EQ(log.Count(engine::LogType::Warning) + log.Count(engine::LogType::Error), 0);
      continue;
    }
    EXPECT_EQ(placed->ILInstance(), nullptr);
    // Nothing is remembered: every callback looks again, and says so again.
    const int before = log.Count(c.warning);
    EXPECT_GE(before, 1);
    Step();
    EXPECT_GT(log.Count(c.warning), before);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Without a script object the text form begins with '[IL][Behaviour]'.
    EXPECT_EQ(placed->ToString().rfind("[IL][Behaviour]", 0), 0u);
    for (auto* r : *roots) engine::Object::DestroyImmediate(r);
  }
}

TEST_F(ScriptComponentTest, SavedFieldsWinOverTheConstructorsValues) {
  if (!Domain().api().il_data) GTEST_SKIP() << "the script API has no field-record reader";
  // The first record names the class and, in data, how many field records follow: 3 here, for
  // label, count and target. A type starting with '@' is an object reference whose data is an
  // index into IL_OBJS, so '0' picks the object with id 'target'.
  nlohmann::json fields = {{"IL_TYPE", "Game.Basic.Placed"},
                           {"IL_GUID", ""},
                           {"IL_ARGS",
                            {{{"type", "Game.Basic.Placed"}, {"name", "target"}, {"data", "3"}},
                             {{"type", "System.String"}, {"name", "label"}, {"data", "from-scene"}},
                             {{"type", "System.Int32"}, {"name", "count"}, {"data", "42"}},
                             {{"type", "@Engine.GameObject"}, {"name", "target"}, {"data", "0"}}}},
                           {"IL_OBJS", {{{"$ref", "target"}}}}};
  auto roots = BuildPlaced(fields);
  ASSERT_TRUE(roots);
  EXPECT_EQ(TakeLog(), "Placed from-scene 42 target");
  // The records are consumed: a copy made now restores nothing and keeps the constructor's values.
  auto* placed = (*roots)[1]->GetComponent<ILBehaviour>();
  EXPECT_TRUE(placed->IL_ARGS.empty());
  engine::GameObject* copy = engine::Instantiate((*roots)[1]);
  ASSERT_TRUE(copy);
  // The live values of the first script object, such as 42, are not carried over to the copy
  // either.
  EXPECT_EQ(TakeLog(), "Placed from-ctor 1 none");
}

TEST_F(ScriptComponentTest, AFailedRestoreKeepsTheObjectButMissesItsAwake) {
  if (!Domain().api().il_data) GTEST_SKIP() << "the script API has no field-record reader";
  LogCapture log;
  // The label record can be restored but 'not a number' cannot become an Int32, so the restore
  // fails partway. The script object stays, its Awake is not called, and the error is logged under
  // Awake's name.
  nlohmann::json fields = {{"IL_TYPE", "Game.Basic.Placed"},
                           {"IL_GUID", ""},
                           {"IL_ARGS",
                            {{{"type", "Game.Basic.Placed"}, {"name", "target"}, {"data", "2"}},
                             {{"type", "System.String"}, {"name", "label"}, {"data", "restored"}},
                             {{"type", "System.Int32"}, {"name", "count"}, {"data", "not a number"}}}}};
  auto roots = BuildPlaced(fields);
  ASSERT_TRUE(roots);
  auto* placed = (*roots)[1]->GetComponent<ILBehaviour>();
  EXPECT_TRUE(placed->ILInstance());
  EXPECT_EQ(TakeLog(), "");
  EXPECT_TRUE(log.Contains("Awake of [IL][Runtime]Game.Basic.Placed"));
}

TEST_F(ScriptComponentTest, AnAssetInTheObjectListIsLoadedWithTheSceneAndAMissingOneIsNamed) {
  if (!Domain().api().il_data) GTEST_SKIP() << "the script API has no field-record reader";
  // The town's bundles, as an asset source holding one prefab.
  const std::shared_ptr<engine::Prefab> lamp =
      engine::Prefab::FromText(R"({"objects": [{"name": "Lamp"}]})", "Lamp");
  ASSERT_TRUE(lamp);
  // The source answers false for anything but this path and type, which is how the Gone case ends
  // up unresolved. It captures lamp by reference, so it has to be removed before this function
  // returns.
  const int source = engine::SceneDocument::AddAssetSource(
      [&](const std::string& path, std::type_index type, std::shared_ptr<engine::Object>& out, std::string&) {
        if (path != "Assets/Town/Props/Lamp.prefab" || type != typeid(engine::Prefab)) return false;
        out = lamp;
        return true;
      });
  // The logged text gives the name of the prefab received, then the name of the copy the script
  // made of it. A missing asset leaves the field null and the script still gets its Awake.
  struct Case {
    const char* path;
    const char* logged;
    const char* error;  // empty: none
  } cases[] = {
      {"Assets/Town/Props/Lamp.prefab", "PlacedAsset Lamp Lamp(Clone)", ""},
      {"Assets/Town/Props/Gone.prefab", "PlacedAsset none no copy",
       "asset 'Assets/Town/Props/Gone.prefab' (Prefab)"},
  };
  // Joins all captured lines so that a failed check shows what the engine reported.
  auto all = [](const LogCapture& log) {
    std::string text;
    for (const auto& line : log.lines()) text += line.text + "\n";
    return text;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    LogCapture log;
    nlohmann::json fields = {{"IL_TYPE", "Game.Basic.PlacedAsset"},
                             {"IL_GUID", ""},
                             {"IL_ARGS",
                              {{{"type", "Game.Basic.PlacedAsset"}, {"name", "target"}, {"data", "1"}},
                               {{"type", "@Engine.Object"}, {"name", "prop"}, {"data", "0"}}}},
                             {"IL_OBJS", {{{"$asset", c.path}, {"type", "Prefab"}}}}};
    auto roots = BuildPlaced(fields);
    ASSERT_TRUE(roots);
    EXPECT_EQ(TakeLog(), c.logged) << all(log);
    if (*c.error) {
      EXPECT_TRUE(log.Contains(c.error)) << all(log);
      // The error must also name the slot in the object list, so an author can find the broken
      // entry.
      EXPECT_TRUE(log.Contains("IL_OBJS[0]")) << all(log);
    } else {
      EXPECT_EQ(log.Count(engine::LogType::Error), 0) << all(log);
    }
    for (auto* r : *roots) engine::Object::DestroyImmediate(r);
  }
  // A copy made before the script object exists carries the records and the asset with them.
  nlohmann::json doc = {
      {"objects",
       {{{"name", "placed"},
         {"active", false},
         {"components",
          {{{"type", "ILBehaviour"},
            {"fields",
             {{"IL_TYPE", "Game.Basic.PlacedAsset"},
              {"IL_GUID", ""},
              {"IL_ARGS",
               {{{"type", "Game.Basic.PlacedAsset"}, {"name", "target"}, {"data", "1"}},
                {{"type", "@Engine.Object"}, {"name", "prop"}, {"data", "0"}}}},
              {"IL_OBJS", {{{"$asset", "Assets/Town/Props/Lamp.prefab"}, {"type", "Prefab"}}}}}}}}}}}}};
  auto roots = engine::SceneDocument::Build(doc, "test scene");
  ASSERT_TRUE(roots);
  engine::GameObject* copy = engine::Instantiate((*roots)[0]);
  ASSERT_TRUE(copy);
  // Both objects are inactive, and a placed component, unlike one added at run time, waits for
  // activation before its Awake. Its records are therefore still unread when the copy is made.
  EXPECT_EQ(TakeLog(), "");
  // Activation creates the copy's script object and restores prop from the copied records, giving
  // the same line as the Lamp case above.
  copy->SetActive(true);
  EXPECT_EQ(TakeLog(), "PlacedAsset Lamp Lamp(Clone)");
  engine::Object::DestroyImmediate(copy);
  for (auto* r : *roots) engine::Object::DestroyImmediate(r);
  engine::SceneDocument::RemoveAssetSource(source);
}

}  // namespace
