// The sandbox of town assemblies: what a town may reference, checked before its code is loaded.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "core/Msg.h"
#include "core/MsgType.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "script/ILGlobal.h"
#include "script/ScriptDomain.h"
#include "tests/common/log_capture.h"
#include "tests/script/script_fixture.h"

namespace {

using NV::Plugin::IL::ILGlobal;
using NV::Plugin::IL::ScriptDomain;
using testing_support::LogCapture;

// Towns loaded as the lobby loads them: the packaged allow-list and nothing else.
class SandboxTest : public script_testing::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    ILGlobal::Configure({.api_assembly = LOBBY_SCRIPTAPI_DLL});
  }
};

bool Has(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

TEST_F(SandboxTest, TownsThatReachPastTheSandboxAreRefusedWithTheReferenceNamed) {
  struct Case {
    const char* fixture;
    std::vector<const char*> named;  // each must be among the refusals; the first is the logged one
  } cases[] = {
      {"hostile_writes_file", {"the type System.IO.File,", "System.IO.File::WriteAllText"}},
      {"hostile_reflects",
       {"the type System.Reflection.MethodInfo,", "System.Type::GetType", "System.Type::GetMethod",
        "System.Reflection.MethodBase::Invoke", "System.Activator::CreateInstance"}},
      {"hostile_loads_assembly",
       {"the type System.Reflection.Assembly,", "System.Reflection.Assembly::Load,",
        "System.Reflection.Assembly::LoadFrom"}},
      {"hostile_threads",
       {"the type System.Threading.ThreadStart,", "System.Threading.Thread::Start",
        "System.Threading.Tasks.Task::Run", "System.Threading.ThreadPool::QueueUserWorkItem",
        "System.Threading.Timer::.ctor"}},
      {"hostile_unsafe_code",
       {"unsafe code: the module is marked as unverifiable code",
        "unsafe code: the localloc instruction in Game.Hostile.UnsafeCode::Start",
        "unsafe code: a pointer type in the signature of the locals of Game.Hostile.UnsafeCode::Start"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::vector<std::uint8_t> bytes = script_testing::ReadTownFile(std::string(c.fixture) + ".dll");
    ASSERT_FALSE(bytes.empty());
    const std::vector<std::string> refusals = ScriptDomain::ListRefusals(bytes);
    for (const char* n : c.named) EXPECT_TRUE(Has(refusals, n)) << n;
    LogCapture log;
    EXPECT_FALSE(ILGlobal::Load(bytes));
    EXPECT_TRUE(log.Contains(std::string("was not loaded: it ") + refusals.front().substr(3)))
        << refusals.front();
    EXPECT_EQ(Domain().FindScriptClass("Game.Hostile.WritesFile"), nullptr);
  }
  // Nothing of them reached the domain, which takes a real town afterwards.
  EXPECT_FALSE(std::filesystem::exists("/tmp/town-was-here.txt"));
  LoadTown("second");
  EXPECT_EQ(CallStatic("Game.Second.Info", "Name"), "second");
}

TEST_F(SandboxTest, EverySampleTownAndEveryPlainFixturePasses) {
  int samples = 0;
  for (const auto& entry : std::filesystem::directory_iterator(LOBBY_SAMPLE_TOWNS_DIR)) {
    if (!std::filesystem::is_directory(entry.path() / "scripts")) continue;
    const std::string name = entry.path().filename().string();
    const std::vector<std::uint8_t> bytes = script_testing::ReadTownFile(name + ".dll");
    ASSERT_FALSE(bytes.empty()) << name;
    const std::vector<std::string> refusals = ScriptDomain::ListRefusals(bytes);
    EXPECT_TRUE(refusals.empty()) << name << ": " << refusals.front();
    ++samples;
  }
  EXPECT_GE(samples, 8);
  for (const char* fixture : {"second", "msg", "invoke", "ui"})
    EXPECT_EQ(ScriptDomain::ListRefusals(script_testing::TownAssembly(fixture)), std::vector<std::string>{})
        << fixture;
}

TEST_F(SandboxTest, HarnessLinesWidenOnlyTheDomainsConfiguredWithThem) {
  // The records harness reads fields by reflection: refused for a town, loaded for the suite's harness.
  const std::vector<std::uint8_t> records = script_testing::TownAssembly("records");
  EXPECT_TRUE(Has(ScriptDomain::ListRefusals(records), "System.Reflection.FieldInfo::GetValue"));
  {
    LogCapture log;
    EXPECT_FALSE(ILGlobal::Load(records));
  }
  ILGlobal::Clear();
  ILGlobal::Configure(
      {.api_assembly = LOBBY_SCRIPTAPI_DLL, .extra_allowed = {"System.Reflection.*", "System.Type"}});
  EXPECT_TRUE(ILGlobal::Load(records));
  ILGlobal::Clear();
  // A harness line that does not parse leaves no domain rather than an unchecked one.
  ILGlobal::Configure({.api_assembly = LOBBY_SCRIPTAPI_DLL, .extra_allowed = {"System IO"}});
  LogCapture log;
  EXPECT_EQ(ILGlobal::AppDomain(), nullptr);
  EXPECT_TRUE(log.Contains("the allow-list of town assemblies does not parse: line 1"));
}

// The authoring guide's worked example passes the sandbox, flies, waves over the bus and sends the child
// home with the message shape the lobby listens to.
TEST_F(SandboxTest, TheGuidesWorkedExampleRunsAndGoesHome) {
  const std::vector<std::uint8_t> kite = script_testing::TownAssembly("guide_kite");
  ASSERT_EQ(ScriptDomain::ListRefusals(kite), std::vector<std::string>{});
  std::vector<std::string> home;
  const auto lobby = NV::Game::Core::MsgHandler::Make([&](const std::string& s) { home.push_back(s); });
  NV::Game::Core::Msg::getInstance().AddMsgListener(NV::Game::Core::MsgType::HOME, lobby);
  ASSERT_TRUE(ILGlobal::Load(kite));
  auto* go = engine::GameObject::Create("kite");
  ASSERT_TRUE(AddScript(go, "Kite.KiteFlight"));
  LogCapture log;
  StepFrames(70);  // a little over a second
  EXPECT_GT(go->transform()->localPosition().y, 100.0f);
  EXPECT_TRUE(log.Contains("[town_kite] the kite waves 2"));
  EXPECT_TRUE(home.empty());
  StepFrames(70);
  EXPECT_EQ(home, std::vector<std::string>{""});
  EXPECT_EQ(log.Count(engine::LogType::Error) + log.Count(engine::LogType::Exception), 0);
  NV::Game::Core::Msg::getInstance().RemoveMsgListener(NV::Game::Core::MsgType::HOME, lobby);
}

// The second line: an assembly loaded at run time (here past an allow-list widened for the purpose) stops
// the domain; the call that loaded it fails and the lobby is told.
TEST_F(SandboxTest, AnAssemblyLoadedAtRunTimeStopsTheDomain) {
  ILGlobal::Configure({.api_assembly = LOBBY_SCRIPTAPI_DLL,
                       .extra_allowed = {"System.Reflection.*", "System.IO.File::ReadAllBytes"}});
  std::vector<std::string> stopped;
  ILGlobal::SetTownStoppedHandler([&](const std::string& why) { stopped.push_back(why); });
  ASSERT_TRUE(ILGlobal::Load(script_testing::ReadTownFile("hostile_loads_assembly.dll")));
  const std::string plain = std::string(LOBBY_SCRIPT_TOWNS_DIR) + "/interp_plain.dll";
  LogCapture log;
  const std::string r = CallStatic("Game.Hostile.LoadsAssembly", "LoadBytes", {Text(plain)});
  EXPECT_EQ(r.rfind("error: ", 0), 0u) << r;
  EXPECT_TRUE(
      log.Contains("[interp] the assembly 'interp_plain' was loaded at run time, outside the checked set"));
  EXPECT_EQ(stopped,
            std::vector<std::string>{"the assembly 'interp_plain' was loaded at run time, outside the "
                                     "checked set"});
  EXPECT_NE(CallStatic("Game.Hostile.LoadsAssembly", "LoadBytes", {Text(plain)}).find("were stopped"),
            std::string::npos);
  ILGlobal::SetTownStoppedHandler(nullptr);
}

// A town stuck in its Update: the watchdog stops the call, the town's scripts stay stopped and the
// lobby is told; the next town runs as before.
TEST_F(SandboxTest, ATownStuckInUpdateIsStoppedAndTheLobbyTold) {
  ILGlobal::Configure({.api_assembly = LOBBY_SCRIPTAPI_DLL, .script_call_limit_seconds = 0.2});
  std::vector<std::string> stopped;
  ILGlobal::SetTownStoppedHandler([&](const std::string& why) { stopped.push_back(why); });
  LoadTown("spins");
  auto* go = engine::GameObject::Create("spinner");
  ASSERT_TRUE(AddScript(go, "Game.Spins.Spinner"));
  Step();
  EXPECT_EQ(CallStatic("Game.Spins.Spinner", "UpdateCount"), "1");
  MonoClass* spinner = Domain().FindScriptClass("Game.Spins.Spinner");
  bool spin = true;
  mono_field_static_set_value(mono_class_vtable(Domain().interp().mono(), spinner),
                              mono_class_get_field_from_name(spinner, "Spin"), &spin);
  {
    LogCapture log;
    Step();
    EXPECT_TRUE(
        log.Contains("[ILGlobal] the town's scripts were stopped: Game.Spins.Spinner::Update ran past its "
                     "limit of 0.2 s"));
  }
  ASSERT_EQ(stopped, std::vector<std::string>{"Game.Spins.Spinner::Update ran past its limit of 0.2 s"});
  EXPECT_EQ(ILGlobal::LastTownStop(), "Game.Spins.Spinner::Update ran past its limit of 0.2 s");
  // Later frames call into the stopped town no more: they pass at once, and the handler is not told again.
  {
    LogCapture log;
    const auto started = std::chrono::steady_clock::now();
    StepFrames(5);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 0.2);
  }
  EXPECT_EQ(stopped.size(), 1u);
  ILGlobal::Clear();
  ILGlobal::SetTownStoppedHandler(nullptr);
  LoadTown("second");
  EXPECT_EQ(CallStatic("Game.Second.Info", "Name"), "second");
}

}  // namespace
