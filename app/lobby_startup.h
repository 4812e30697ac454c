#pragma once
// The lobby program's wiring of its services, until the launcher component takes start-up over: the
// registries of scene, prefab and asset types, the script runtime's settings and the calls offered to
// town scripts, the function slots through which lower libraries reach higher ones, the download
// manager on the host's download reports, and the town catalogue with the persistent UI root. Main
// thread; once per process, after the engine is up and the host is connected, before the first frame.
namespace lobby_app {

void InstallLobbyServices();

}  // namespace lobby_app
