#pragma once
// The shell's part of start-up, and the program's one way in.
//
// `LoadStartScene` is what the program calls once the engine, the packaged scene source and the host are
// up: it makes the shell's types known to the scene builder (the start scene's entry object carries the
// launcher) and loads the start scene; the launcher does all the rest. `InstallShell` is the shell's own
// install, called by the launcher's start step with the other folders'. Main thread.
namespace NV::GameLobby {

// Registers the shell's components and panels; calling it again is harmless.
void InstallShell();
// Loads the start scene at the end of this frame (its launcher wakes then and starts before its first
// frame).
void LoadStartScene();

}  // namespace NV::GameLobby
