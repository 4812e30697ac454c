// A program that ends the way the lobby program ends, with a town still in the script domain, so that
// the process's exit is checked (plainly and under the sanitizers) in each way a run can stop:
//
//   exit_probe failed-start      a town refused at load, the domain left as it was
//   exit_probe invoke-abandoned  a town with timed calls pending, never sent home
//   exit_probe quit-shutdown     the same, then the lobby program's shutdown (quit, engine reset,
//                                singletons released) before main returns
//   exit_probe stuck-call        a script call that holds its abort back for ever: the watchdog ends
//                                the program with exit code 70 and its report
//
// It prints "exit_probe: <scenario> done" before main returns; the test expects exit code 0 (a crash, a
// hang or a sanitizer report in the static destructors fails it).
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/SingletonManager.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/interp/domain.h"
#include "platform/interp/invoke.h"
#include "platform/interp/runtime.h"
#include "platform/interp/text.h"
#include "platform/interp/watchdog.h"
#include "script/ILGlobal.h"
#include "script/RedirectGameObject.h"
#include "script/ScriptBindings.h"

namespace {

std::vector<std::uint8_t> Town(const std::string& file) {
  std::ifstream in(std::string(LOBBY_SCRIPT_TOWNS_DIR) + "/" + file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Fail(const std::string& why) {
  std::cerr << "exit_probe: " << why << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string scenario = argc > 1 ? argv[1] : "";
  auto clock = std::make_shared<engine::ManualClock>();
  engine::Engine::Reset({.clock = clock});
  using NV::Plugin::IL::ILGlobal;
  ILGlobal::Configure({.api_assembly = LOBBY_SCRIPTAPI_DLL});
  if (scenario == "failed-start") {
    if (ILGlobal::Load(Town("town_native.dll"))) return Fail("the native town was loaded");
  } else if (scenario == "invoke-abandoned" || scenario == "quit-shutdown") {
    if (!ILGlobal::Load(Town("town_invoke.dll"))) return Fail("the invoke town was refused");
    NV::Plugin::IL::ScriptDomain& domain = *ILGlobal::AppDomain();
    MonoClass* timed = domain.FindScriptClass("Game.Timers.Timed");
    engine::GameObject* go = engine::GameObject::Create("timed");
    MonoObject* script = NV::Plugin::IL::RedirectGameObject::AddScriptComponent(domain, *go, timed);
    if (!script) return Fail("no script component");
    MonoMethod* every = domain.interp().FindMethod(timed, "Every", 3);
    const std::vector<interp::Arg> args = {
        interp::Arg::Object(reinterpret_cast<MonoObject*>(interp::NewString("Tick"))),
        interp::Arg::Float(0.1f), interp::Arg::Float(0.1f)};
    interp::InvokeResult r = interp::Invoke(every, script, args);
    if (!r.ok()) return Fail(r.error);
    engine::Engine::Get().StepFrames(30, 1.0 / 60.0);
    if (scenario == "quit-shutdown") {
      engine::Engine::Get().SendApplicationQuit();
      engine::Engine::Reset();
      RLFramework::SingletonManager::ReleaseAllSingleton();
    }
  } else if (scenario == "stuck-call") {
    interp::Watchdog::Configure({.limit_seconds = 0.2, .grace_seconds = 0.5});
    if (!interp::Runtime::Init()) return Fail("no script runtime");
    auto domain = interp::Domain::Create("stuck");
    const std::vector<std::uint8_t> bytes = Town("interp_spins.dll");
    if (!domain || !domain->Load({.name = "spins.dll", .bytes = bytes})) return Fail("no spinning fixture");
    MonoClass* spins = domain->FindScriptClass("Fixture.Spins");
    interp::Invoke(domain->FindMethod(spins, "InFinally", 0), nullptr);
    return Fail("the stuck call returned");
  } else {
    return Fail("unknown scenario '" + scenario + "'");
  }
  std::cout << "exit_probe: " << scenario << " done" << std::endl;
  return 0;
}
