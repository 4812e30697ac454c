// The process's one script domain: made on first use, configured once per domain, given towns, and
// cleared without leaving anything of the town behind.
#include <gtest/gtest.h>

#include <memory>

#include "core/Msg.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "script/ILBehaviourAdapter.h"
#include "script/ILGlobal.h"
#include "script/RefDelegates.h"
#include "script/ScriptBindings.h"
#include "tests/common/log_capture.h"
#include "tests/script/script_fixture.h"

namespace {

using NV::Game::Core::Msg;
using NV::Game::Core::MsgArgs;
using NV::Game::Core::MsgHandler;
using NV::Game::Core::MsgOrigin;
using NV::Game::Core::MsgSignature;
using NV::Plugin::IL::ILBehaviourAdapter;
using NV::Plugin::IL::ILGlobal;
using script_testing::ScriptTest;
using testing_support::LogCapture;

using ILGlobalTest = ScriptTest;

TEST_F(ILGlobalTest, MakesOneDomainAndAFreshOneAfterClear) {
  LogCapture log;
  auto* first = ILGlobal::AppDomain();
  ASSERT_TRUE(first);
  EXPECT_EQ(ILGlobal::AppDomain(), first);
  const int first_id = first->id();
  // Everything the set-up registers is there.
  EXPECT_EQ(NV::Plugin::IL::RefDelegates::RegisteredDomain(), first);
  for (const char* binder : {"Engine.Quaternion", "Engine.Vector2", "Engine.Vector3", "Engine.Vector4"})
    EXPECT_TRUE(first->HasValueTypeBinder(binder)) << binder;
  EXPECT_EQ(first->adaptors().size(), 6u);
  EXPECT_TRUE(NV::Plugin::IL::ScriptBindings::Verified());
  EXPECT_EQ(log.Count(engine::LogType::Error), 0);

  ILGlobal::Clear();
  EXPECT_EQ(log.Count("AppDomain destroy"), 1);
  EXPECT_EQ(NV::Plugin::IL::RefDelegates::RegisteredDomain(), nullptr);
  auto* second = ILGlobal::AppDomain();
  ASSERT_TRUE(second);
  EXPECT_NE(second->id(), first_id);
  EXPECT_EQ(NV::Plugin::IL::RefDelegates::RegisteredDomain(), second);
  EXPECT_EQ(second->adaptors().size(), 6u);
  EXPECT_TRUE(second->HasValueTypeBinder("Engine.Vector3"));
}

TEST_F(ILGlobalTest, EveryInternalCallOfTheApiIsBound) {
  ASSERT_TRUE(ILGlobal::AppDomain());
  // Calls left unbound in this suite are the services that higher folders offer; none of them is of a
  // class this folder binds (those would fail in the scripts that reach them).
  EXPECT_EQ(Domain().UnboundInternalCalls(), NV::Plugin::IL::ScriptBindings::NotOffered());
  EXPECT_TRUE(NV::Plugin::IL::ScriptBindings::Verified());
}

TEST_F(ILGlobalTest, LoadMakesTheDomainFirst) {
  ASSERT_TRUE(ILGlobal::Load(script_testing::TownAssembly("basic")));
  EXPECT_TRUE(Domain().FindScriptClass("Game.Basic.OnlyUpdate"));
  // A host type is no script type, even by a name the town uses.
  EXPECT_EQ(Domain().FindScriptClass("Engine.MonoBehaviour"), nullptr);
}

TEST_F(ILGlobalTest, KeepsTheStreamsOfTheLatestLoads) {
  const auto basic = script_testing::TownAssembly("basic");
  const auto basic_mdb = script_testing::TownSymbols("basic");
  const auto second = script_testing::TownAssembly("second");
  ASSERT_TRUE(ILGlobal::Load(basic, basic_mdb));
  ASSERT_TRUE(ILGlobal::Load(second));
  ASSERT_TRUE(ILGlobal::AssemblyStream());
  ASSERT_TRUE(ILGlobal::SymbolStream());
  EXPECT_EQ(*ILGlobal::AssemblyStream(), second);
  EXPECT_EQ(*ILGlobal::SymbolStream(), basic_mdb);
  EXPECT_EQ(CallStatic("Game.Second.Info", "Name"), "second");
  ILGlobal::Clear();
  EXPECT_EQ(ILGlobal::AssemblyStream(), nullptr);
  EXPECT_EQ(ILGlobal::SymbolStream(), nullptr);
}

TEST_F(ILGlobalTest, ClearWithoutADomainStillWritesItsLine) {
  LogCapture log;
  ILGlobal::Clear();
  ILGlobal::Clear();
  EXPECT_EQ(log.Count("AppDomain destroy"), 2);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(ILGlobalTest, RefusesAssembliesThatAreNoTownCleanly) {
  LogCapture log;
  EXPECT_FALSE(ILGlobal::Load(std::vector<std::uint8_t>(300, 0x4D)));
  EXPECT_TRUE(log.Contains("was not loaded: malformed assembly"));
  EXPECT_FALSE(ILGlobal::Load({}));
  EXPECT_FALSE(ILGlobal::Load(script_testing::TownAssembly("native")));
  EXPECT_TRUE(log.Contains("it imports native code: libc!getpid"));
  EXPECT_EQ(Domain().FindScriptClass("Game.Native.Escape"), nullptr);
  // The domain takes the real town afterwards.
  LoadTown();
  EXPECT_TRUE(Domain().FindScriptClass("Game.Basic.Lifecycle"));
}

TEST_F(ILGlobalTest, ResetsScriptStaticsInAFreshDomain) {
  LoadTown();
  auto* go = engine::GameObject::Create("counter");
  AddScript(go, "Game.Basic.Counter");
  AddScript(go, "Game.Basic.Counter");
  EXPECT_EQ(TakeLog(), "instances=1|instances=2");
  ILGlobal::Clear();
  LoadTown();
  AddScript(engine::GameObject::Create("counter again"), "Game.Basic.Counter");
  EXPECT_EQ(TakeLog(), "instances=1");
}

// A handler that a town's script would add to the bus: its origin is the script domain.
class ScriptHandler : public NV::Game::Core::IMsgHandlerImpl {
 public:
  explicit ScriptHandler(MsgOrigin origin) : origin_(origin) {}
  void Invoke(const MsgArgs&) override {}
  const MsgSignature& Signature() const override { return MsgSignature::Of<>(); }
  bool Equals(const IMsgHandlerImpl& other) const override { return &other == this; }
  MsgOrigin Origin() const override { return origin_; }

 private:
  MsgOrigin origin_;
};

TEST_F(ILGlobalTest, ClearLeavesNoScriptComponentHandleOrHandlerBehind) {
  LoadTown();
  auto* scene_object = engine::GameObject::Create("in the town scene");
  auto* kept = engine::GameObject::Create("kept across loads");
  engine::Object::DontDestroyOnLoad(kept);
  engine::Ref<ILBehaviourAdapter> in_scene(AddScript(scene_object, "Game.Basic.Lifecycle"));
  engine::Ref<ILBehaviourAdapter> persistent(AddScript(kept, "Game.Basic.Routines"));
  ASSERT_TRUE(in_scene && persistent);
  CallOn(persistent->ILInstance(), "ByName", {Text("Forever")});
  Step();
  Msg& bus = Msg::getInstance();
  bus.AddMsgListener("town message", MsgHandler(std::make_shared<ScriptHandler>(Domain().id())));
  bus.AddMsgListener("lobby message", MsgHandler::Make([] {}));
  TakeLog();

  ILGlobal::Clear();
  // Both script components are gone, the one on the object kept across loads included, and with them
  // the routine; the town's bus handlers went before the domain did.
  EXPECT_FALSE(in_scene);
  EXPECT_FALSE(persistent);
  EXPECT_TRUE(engine::IsAlive(kept));
  EXPECT_EQ(kept->GetComponent<ILBehaviourAdapter>(), nullptr);
  EXPECT_FALSE(bus.ContainsMsg("town message"));
  EXPECT_TRUE(bus.ContainsMsg("lobby message"));
  StepFrames(3);
  bus.Cleanup();
}

TEST_F(ILGlobalTest, UnloadEmptiesTheDomainsTables) {
  LoadTown();
  auto* go = engine::GameObject::Create("tables");
  auto* adapter = AddScript(go, "Game.Basic.Routines");
  ASSERT_TRUE(adapter);
  CallOn(adapter->ILInstance(), "ByName", {Text("Forever")});
  AddScript(go, "Game.Basic.OnlyUpdate");
  Step();
  auto& d = Domain();
  ASSERT_GT(d.interp().handles().size(), 0u);
  ASSERT_GT(d.interp().methods().size(), 0u);
  ASSERT_GT(d.objects().size(), 0u);
  ASSERT_GT(d.routines().size(), 0u);

  d.Unload();
  EXPECT_EQ(d.interp().handles().size(), 0u);
  EXPECT_EQ(d.interp().methods().size(), 0u);
  EXPECT_EQ(d.objects().size(), 0u);
  EXPECT_EQ(d.routines().size(), 0u);
  EXPECT_TRUE(d.LiveAdapters().empty());
  EXPECT_EQ(go->GetComponent<ILBehaviourAdapter>(), nullptr);
  // Frames after the unload run nothing of the town.
  StepFrames(2);
}

TEST_F(ILGlobalTest, RefusesToClearUnderRunningScriptCode) {
  LoadTown();
  LogCapture log;
  // An engine listener reached from a script's Debug.Log: script frames are on the stack.
  auto token = engine::Debug::AddListener([](const std::string& text, const std::string&, engine::LogType) {
    if (text.rfind("hello", 0) == 0) ILGlobal::Clear();
  });
  EXPECT_EQ(CallStatic("Game.Basic.Loggers", "Say"), "(null)");
  engine::Debug::RemoveListener(token);
  EXPECT_TRUE(log.Contains("[ILGlobal] Clear was called from script code"));
  EXPECT_EQ(log.Count("AppDomain destroy"), 0);
  EXPECT_TRUE(Domain().FindScriptClass("Game.Basic.Loggers"));
}

}  // namespace
