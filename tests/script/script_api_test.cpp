// The engine API as scripts use it: the log with the script's stack, objects and their lifetime,
// transforms, scriptable objects, and async code coming back to the main thread.
#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "tests/common/log_capture.h"
#include "tests/script/script_fixture.h"

namespace {

using testing_support::LogCapture;

// These tests call static methods of the town's classes and compare the returned text with what
// the host sees: captured log lines, objects found by name, transform values. A LogCapture is
// created before the calls it observes. In the async tests the order matters, since work queued by
// a script runs only when Step reaches it.
class ScriptApiTest : public script_testing::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    LoadTown();
  }
};

TEST_F(ScriptApiTest, ALogLineEndsWithALineBreakAndTheScriptStack) {
  LogCapture log;
  CallStatic("Game.Basic.Loggers", "Say");
  ASSERT_EQ(log.lines().size(), 1u);
  const auto line = log.lines()[0];
  EXPECT_EQ(line.type, engine::LogType::Log);
  // Finding the text at position 0 makes this a prefix test, as the rest of the stack depends on
  // the script's source.
  EXPECT_EQ(line.text.rfind("hello\n  at Game.Basic.Loggers.Say ()", 0), 0u) << line.text;
  EXPECT_NE(line.text.find("Callbacks.cs:"), std::string::npos);
  // The logging API's own frames are left out, so the stack begins at the script method that
  // logged.
  EXPECT_EQ(line.text.find("Engine.Debug"), std::string::npos) << line.text;
  // "hello" and its line break take 6 characters, so the stack must equal everything after them.
  EXPECT_EQ(line.stack, line.text.substr(6));
}

TEST_F(ScriptApiTest, EveryLogKindKeepsItsType) {
  LogCapture log;
  // The order of these calls fixes the indexes below: null message, warning, error, exception,
  // worker thread.
  CallStatic("Game.Basic.Loggers", "SayNull");
  CallStatic("Game.Basic.Loggers", "Warn");
  CallStatic("Game.Basic.Loggers", "Fail");
  CallStatic("Game.Basic.Loggers", "Report");
  CallStatic("Game.Basic.Async", "LogOffMainThread");
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].text.rfind("Null\n", 0), 0u);
  EXPECT_EQ(lines[1].type, engine::LogType::Warning);
  // A warning's text stays bare, with the script's frames only in the stack, whereas a plain log
  // line carries them in its text as well.
  EXPECT_EQ(lines[1].text, "careful");
  EXPECT_NE(lines[1].stack.find("Game.Basic.Loggers.Warn"), std::string::npos);
  EXPECT_EQ(lines[2].type, engine::LogType::Error);
  EXPECT_EQ(lines[3].type, engine::LogType::Exception);
  EXPECT_EQ(lines[3].text, "System.ArgumentException: bad argument");
  EXPECT_NE(lines[3].stack.find("Game.Basic.Loggers.Report"), std::string::npos);
  // Logging works from a worker thread, unlike the engine calls refused in the last test.
  EXPECT_EQ(lines[4].text, "from a worker");
}

TEST_F(ScriptApiTest, ObjectsMadeByScriptsAreEngineObjects) {
  EXPECT_EQ(CallStatic("Game.Basic.Objects", "Made", {Text("made by a script")}),
            "made by a script active=True same=True");
  auto* go = engine::GameObject::Find("made by a script");
  ASSERT_TRUE(go);
  MonoObject* wrapper = Managed(go);
  EXPECT_EQ(CallStatic("Game.Basic.Util", "NameOf", {interp::Arg::Object(wrapper)}), "made by a script");
  // The object goes at once rather than at the end of a frame, so the wrapper is stale for the
  // next calls. The host pointer must not be used after this.
  engine::Object::DestroyImmediate(go);
  // A wrapper of a destroyed object equals null, and its members fail in the script, not in the host.
  EXPECT_EQ(CallStatic("Game.Basic.Util", "IsNull", {interp::Arg::Object(wrapper)}), "True");
  EXPECT_EQ(CallStatic("Game.Basic.Util", "NameOf", {interp::Arg::Object(wrapper)}), "null");
}

// The script's values are read back through the host transform, which shows that it changed the
// object itself and not a copy. Scale 2 applies to all three axes.
TEST_F(ScriptApiTest, TransformsCrossByValue) {
  auto* go = engine::GameObject::Create("moved");
  EXPECT_EQ(CallStatic("Game.Basic.Objects", "Move", {Obj(go)}), "1,2,3 scale 2");
  EXPECT_EQ(go->transform()->position(), (engine::Vector3{1, 2, 3}));
  EXPECT_EQ(go->transform()->localScale(), (engine::Vector3{2, 2, 2}));
}

TEST_F(ScriptApiTest, ScriptableObjectsLiveUntilDestroyedOrCleared) {
  EXPECT_EQ(CallStatic("Game.Basic.Objects", "MakeData"), "True 5");
  MonoObject* kept = nullptr;
  {
    MonoClass* k = Domain().FindScriptClass("Game.Basic.Objects");
    // KeepData is looked up with 0 parameters and is static, so no instance is passed.
    kept = interp::Invoke(Domain().interp().FindMethod(k, "KeepData", 0), nullptr).value;
  }
  ASSERT_TRUE(kept);
  engine::Object* host = Domain().objects().FromManaged(kept);
  ASSERT_TRUE(host);
  EXPECT_EQ(host->TypeName(), "ScriptableObject");
  // The reference turns false once its object is destroyed, which a raw pointer could not show.
  // Clear must therefore destroy script-made data objects too.
  engine::Ref<engine::Object> ref(host);
  NV::Plugin::IL::ILGlobal::Clear();
  EXPECT_FALSE(ref);
}

TEST_F(ScriptApiTest, AsyncContinuationsComeBackToTheMainThread) {
  CallStatic("Game.Basic.Async", "Begin");
  // The worker finishes; its continuation is queued on the domain's main-thread context, not run.
  CallStatic("Game.Basic.Async", "WaitWorker");
  EXPECT_EQ(engine::GameObject::Find("made after await"), nullptr);
  // Only the start of the state text is compared, because the rest describes work that has not run
  // yet.
  EXPECT_EQ(CallStatic("Game.Basic.Async", "State").rfind("flow done=False", 0), 0u);
  // The frame's async-work step runs it, on the main thread, where it may call the engine.
  Step();
  EXPECT_EQ(CallStatic("Game.Basic.Async", "State"),
            "flow done=True on main=True worker elsewhere=True made=made after await");
  EXPECT_TRUE(engine::GameObject::Find("made after await"));
}

TEST_F(ScriptApiTest, EngineCallsOffTheMainThreadAreRefused) {
  EXPECT_EQ(CallStatic("Game.Basic.Async", "TouchEngineOffMainThread"),
            "engine calls are allowed on the main thread only");
  // The refusal comes before anything is created, so no object is left behind.
  EXPECT_EQ(engine::GameObject::Find("made off the main thread"), nullptr);
}

}  // namespace
