/*
 * Keeps one unowned domain pointer: a new registration replaces the old one, and disposing the
 * replaced domain changes nothing.
 */
#include "script/RefDelegates.h"

namespace NV::Plugin::IL {
namespace {
ScriptDomain* g_registered = nullptr;
}

void RefDelegates::Init() {
  g_registered = nullptr;
}

void RefDelegates::Register(ScriptDomain& domain) {
  Init();
  g_registered = &domain;
}

// Null ends whichever registration is current.
void RefDelegates::Dispose(ScriptDomain* domain) {
  if (!domain || domain == g_registered) g_registered = nullptr;
}

ScriptDomain* RefDelegates::RegisteredDomain() {
  return g_registered;
}

}  // namespace NV::Plugin::IL
