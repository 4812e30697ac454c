#pragma once
// A suite fixture that runs a compiled fixture town over the lobby's script services: the services
// offered, a fresh script domain per test (cleared at the end), and calls into the town's static helpers.
// `Base` is the suite's own fixture (an engine, usually with the simulated host).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <mono/metadata/object.h>

#include "lobby/LobbyScriptCalls.h"
#include "platform/interp/invoke.h"
#include "platform/interp/text.h"
#include "script/ILGlobal.h"
#include "script/ScriptDomain.h"
#include "tests/common/script_harness_allow.h"

namespace lobby_testing {

template <typename Base>
class ScriptTownTest : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    NV::GameLobby::OfferLobbyScriptServices();
    NV::Plugin::IL::ILGlobal::Configure(
        {.api_assembly = LOBBY_SCRIPTAPI_DLL, .extra_allowed = testing_support::kScriptHarnessAllowed});
  }
  void TearDown() override {
    NV::Plugin::IL::ILGlobal::Clear();
    Base::TearDown();
  }

  static std::vector<std::uint8_t> ReadTownFile(const std::string& file) {
    std::ifstream in(std::string(LOBBY_SCRIPT_TOWNS_DIR) + "/" + file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Loads the fixture town "town_<town>" (with its symbols) into a fresh domain.
  void LoadTown(const std::string& town) {
    ASSERT_TRUE(NV::Plugin::IL::ILGlobal::Load(ReadTownFile("town_" + town + ".dll"),
                                               ReadTownFile("town_" + town + ".dll.mdb")))
        << town;
  }
  NV::Plugin::IL::ScriptDomain& Domain() { return *NV::Plugin::IL::ILGlobal::AppDomain(); }

  // Calls a static method of a town class: its result's text ("(null)" for null, "void" for none, the
  // error on failure).
  std::string Call(const std::string& cls, const std::string& method, std::vector<interp::Arg> args = {}) {
    MonoClass* k = Domain().FindScriptClass(cls);
    if (!k) return "no class " + cls;
    MonoMethod* m = Domain().interp().FindMethod(k, method, static_cast<int>(args.size()));
    if (!m) return "no method " + method;
    interp::InvokeResult r = interp::Invoke(m, nullptr, args);
    if (!r.ok()) return "error: " + r.error;
    return r.value ? interp::ToText(r.value) : "(null)";
  }
  static interp::Arg Text(const std::string& s) {
    return interp::Arg::Object(reinterpret_cast<MonoObject*>(interp::NewString(s)));
  }
};

}  // namespace lobby_testing
