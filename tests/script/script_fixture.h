#pragma once
// The script suite's fixture: a fresh engine on a manual clock and a fresh script domain per test, the
// compiled fixture towns, and calls into the towns' static helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <mono/metadata/object.h>

#include "platform/engine/game_object.h"
#include "platform/interp/invoke.h"
#include "platform/interp/text.h"
#include "script/ILBehaviourAdapter.h"
#include "script/ILGlobal.h"
#include "script/RedirectGameObject.h"
#include "script/ScriptDomain.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/script_harness_allow.h"

namespace script_testing {

inline std::vector<std::uint8_t> ReadTownFile(const std::string& file) {
  std::ifstream in(std::string(LOBBY_SCRIPT_TOWNS_DIR) + "/" + file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline std::vector<std::uint8_t> TownAssembly(const std::string& town) {
  return ReadTownFile("town_" + town + ".dll");
}
inline std::vector<std::uint8_t> TownSymbols(const std::string& town) {
  return ReadTownFile("town_" + town + ".dll.mdb");
}

class ScriptTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    NV::Plugin::IL::ILGlobal::Configure(
        {.api_assembly = LOBBY_SCRIPTAPI_DLL, .extra_allowed = testing_support::kScriptHarnessAllowed});
  }
  void TearDown() override {
    NV::Plugin::IL::ILGlobal::Clear();
    EngineTest::TearDown();
  }

  // Loads a fixture town (with its symbols) into the domain.
  void LoadTown(const std::string& town = "basic") {
    ASSERT_TRUE(NV::Plugin::IL::ILGlobal::Load(TownAssembly(town), TownSymbols(town))) << town;
  }
  NV::Plugin::IL::ScriptDomain& Domain() { return *NV::Plugin::IL::ILGlobal::AppDomain(); }

  // Calls a static method of a script class; the result's text ("(null)" for null, the error on failure).
  std::string CallStatic(const std::string& cls, const std::string& method,
                         std::vector<interp::Arg> args = {}) {
    MonoClass* k = Domain().FindScriptClass(cls);
    if (!k) return "no class " + cls;
    MonoMethod* m = Domain().interp().FindMethod(k, method, static_cast<int>(args.size()));
    interp::InvokeResult r = interp::Invoke(m, nullptr, args);
    if (!r.ok()) return "error: " + r.error;
    return r.value ? interp::ToText(r.value) : "(null)";
  }
  // Calls an instance method of a script object.
  std::string CallOn(MonoObject* self, const std::string& method, std::vector<interp::Arg> args = {}) {
    MonoMethod* m =
        Domain().interp().FindMethod(mono_object_get_class(self), method, static_cast<int>(args.size()));
    interp::InvokeResult r = interp::Invoke(m, self, args);
    if (!r.ok()) return "error: " + r.error;
    return r.value ? interp::ToText(r.value) : "(null)";
  }
  // What the town's scripts logged since the last call.
  std::string TakeLog() { return CallStatic("Game.Basic.Log", "Take"); }

  MonoObject* Managed(engine::Object* o) { return Domain().objects().ToManaged(o); }
  interp::Arg Obj(engine::Object* o) { return interp::Arg::Object(Managed(o)); }
  static interp::Arg Text(const std::string& s) {
    return interp::Arg::Object(reinterpret_cast<MonoObject*>(interp::NewString(s)));
  }

  // Adds a script component of `cls` to `go` as the AddComponent of a script does.
  NV::Plugin::IL::ILBehaviourAdapter* AddScript(engine::GameObject* go, const std::string& cls) {
    MonoClass* k = Domain().FindScriptClass(cls);
    MonoObject* instance =
        k ? NV::Plugin::IL::RedirectGameObject::AddScriptComponent(Domain(), *go, k) : nullptr;
    return instance
               ? dynamic_cast<NV::Plugin::IL::ILBehaviourAdapter*>(Domain().objects().FromManaged(instance))
               : nullptr;
  }
  // A new managed object of a scriptapi class, with its constructor run.
  MonoObject* NewApiObject(const std::string& cls) {
    MonoClass* k = Domain().interp().FindHostClass(cls);
    MonoObject* o = mono_object_new(Domain().interp().mono(), k);
    interp::Invoke(mono_class_get_method_from_name(k, ".ctor", 0), o);
    return o;
  }
  // Sets a field declared on the object's class or one of its bases.
  static void SetField(MonoObject* o, const char* field, void* value) {
    for (MonoClass* k = mono_object_get_class(o); k; k = mono_class_get_parent(k))
      if (MonoClassField* f = mono_class_get_field_from_name(k, field))
        return mono_field_set_value(o, f, value);
    ADD_FAILURE() << "no field " << field;
  }
};

}  // namespace script_testing
