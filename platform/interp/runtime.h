#pragma once
// The process's one embedded script runtime (Mono 6.8).
//
// The runtime starts once per process and is never shut down: this Mono build cannot start again after
// a cleanup, so a test binary shares one runtime across its tests. The thread that starts it is the main
// thread; every domain, handle and cache of this folder is used from that thread only, unless a
// declaration says otherwise.
#include <string>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/threads.h>

namespace interp {

struct RuntimeSettings {
  // Name of the root domain, which holds no script code.
  std::string root_domain_name = "lobby";
  // Read `.mdb` symbols handed in with assemblies, so script stacks name files and lines.
  bool debug_symbols = true;
};

class Runtime {
 public:
  Runtime() = delete;

  // Starts the runtime on the calling thread, which becomes the main thread. Later calls change nothing
  // and return the first call's answer. False (with an error line) when the runtime cannot start. A crash
  // of the runtime is reported in the log only: it leaves no crash-report files in the working folder.
  static bool Init(const RuntimeSettings& settings = {});
  static bool IsInitialized();
  // True on the thread that started the runtime. Safe from any thread.
  static bool IsMainThread();
  // The root domain; null before Init.
  static MonoDomain* RootDomain();
  // The main thread's object in the root domain, taken at Init: the handle by which another thread asks
  // the runtime to abort the main thread's script code, whichever domain it runs in. Null before Init.
  static MonoThread* MainThreadObject();
};

}  // namespace interp
