#include "platform/interp/assembly_guard.h"

#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include <mono/metadata/assembly.h>
#include <mono/metadata/image.h>

#include "platform/engine/log.h"
#include "platform/interp/watchdog.h"

namespace interp {
namespace {

struct State {
  // The runtime may report a load from any thread (a framework worker's own loads): the set is read
  // under the lock.
  std::mutex mutex;
  bool installed = false;
  int checked_loads = 0;
  std::set<MonoDomain*> guarded;
};

// Never destroyed: the runtime may report a load while the process exits.
State& TheState() {
  static auto* state = new State();
  return *state;
}

// An image the runtime read from its own framework folder (a file of the installed framework).
bool IsFramework(MonoAssembly* assembly) {
  const char* root = mono_assembly_getrootdir();
  const char* file = mono_image_get_filename(mono_assembly_get_image(assembly));
  if (!root || !*root || !file) return false;
  const std::string_view r(root), f(file);
  return f.size() > r.size() && f.substr(0, r.size()) == r && f[r.size()] == '/';
}

void OnLoad(MonoAssembly* assembly, void*) {
  State& s = TheState();
  MonoDomain* domain = mono_domain_get();
  {
    std::lock_guard lock(s.mutex);
    if (s.checked_loads > 0 || !s.guarded.count(domain)) return;
  }
  if (IsFramework(assembly)) return;
  const char* name = mono_assembly_name_get_name(mono_assembly_get_name(assembly));
  const std::string why = std::string("the assembly '") + (name ? name : "?") +
                          "' was loaded at run time, outside the checked set";
  engine::Debug::LogError("[interp] " + why + ": the domain's scripts are stopped");
  Watchdog::Stop(domain, why);
}

}  // namespace

void AssemblyGuard::Install() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  if (s.installed) return;
  s.installed = true;
  mono_install_assembly_load_hook(&OnLoad, nullptr);
}

void AssemblyGuard::Guard(MonoDomain* domain) {
  Install();
  std::lock_guard lock(TheState().mutex);
  TheState().guarded.insert(domain);
}

void AssemblyGuard::Forget(MonoDomain* domain) {
  std::lock_guard lock(TheState().mutex);
  TheState().guarded.erase(domain);
}

AssemblyGuard::CheckedLoad::CheckedLoad() {
  std::lock_guard lock(TheState().mutex);
  ++TheState().checked_loads;
}

AssemblyGuard::CheckedLoad::~CheckedLoad() {
  std::lock_guard lock(TheState().mutex);
  --TheState().checked_loads;
}

}  // namespace interp
