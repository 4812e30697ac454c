#pragma once
// The script runtime's part of start-up: its component types for scene documents, its settings, the
// engine types that cross the message bus as objects, and the core's domain release
// (`CoreSlots::clearScriptDomain`, run by `ResLoader.Clear`). Main thread; once per process, before the
// first scene document with script components and the first script domain; calling it again is
// harmless.
#include <string>

namespace NV::Plugin::IL {

struct ScriptInstallOptions {
  // The scriptapi assembly town scripts compile against; empty: the copy in the packaged resources.
  std::string apiAssembly{};
};

void InstallScript(const ScriptInstallOptions& options);

}  // namespace NV::Plugin::IL
