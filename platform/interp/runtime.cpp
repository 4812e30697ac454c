#include "platform/interp/runtime.h"

#include <atomic>
#include <cstdlib>
#include <thread>

#include <mono/jit/jit.h>
#include <mono/metadata/mono-config.h>
#include <mono/metadata/mono-debug.h>

#include "platform/engine/log.h"
#include "platform/interp/assembly_guard.h"

namespace interp {
namespace {

struct State {
  bool tried = false;
  MonoDomain* root = nullptr;
  MonoThread* main_object = nullptr;
  std::thread::id main_thread;
};

State& TheState() {
  static State state;
  return state;
}

std::atomic<bool> g_started{false};

}  // namespace

bool Runtime::Init(const RuntimeSettings& settings) {
  State& s = TheState();
  if (s.tried) return s.root != nullptr;
  s.tried = true;
  // A crash of the runtime writes its report to the log (stderr) and, unless this is set, also files
  // "mono_crash.*.json" and "mono_crash.mem.*.blob" into the working folder, which is wherever the app
  // was started from. The log keeps the report; the files are switched off. Set before the runtime
  // starts, while the process has no other threads reading the environment.
  ::setenv("MONO_CRASH_NOFILE", "1", 1);
  mono_config_parse(nullptr);
  // Symbols must be switched on before the first image is opened, or line numbers never appear.
  if (settings.debug_symbols) mono_debug_init(MONO_DEBUG_FORMAT_MONO);
  s.root = mono_jit_init_version(settings.root_domain_name.c_str(), "v4.0.30319");
  if (!s.root) {
    engine::Debug::LogError("[interp] the script runtime could not start");
    return false;
  }
  s.main_thread = std::this_thread::get_id();
  // Asked once, right after start-up, while nothing else runs: the runtime's accessor is not safe to call
  // from the main thread's native code later, when other threads may hold the runtime's locks.
  s.main_object = mono_thread_current();
  AssemblyGuard::Install();
  g_started.store(true, std::memory_order_release);
  return true;
}

bool Runtime::IsInitialized() {
  return g_started.load(std::memory_order_acquire);
}

bool Runtime::IsMainThread() {
  return IsInitialized() && std::this_thread::get_id() == TheState().main_thread;
}

MonoThread* Runtime::MainThreadObject() {
  return IsInitialized() ? TheState().main_object : nullptr;
}

MonoDomain* Runtime::RootDomain() {
  return IsInitialized() ? TheState().root : nullptr;
}

}  // namespace interp
