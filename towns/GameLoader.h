#pragma once
// Starting an installed town: its asset table goes to the resource loader, any unpacking still pending
// is finished, its script assembly is read and loaded into the script domain, and its first scene loads.
// The lobby screen's enter step calls it after preparing the loader (`ResLoader::Init`) and learns the
// outcome through a callback; on true the lobby switches to the town.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Singleton.h"

namespace NV::GameLobby {

class GameCache;
class TownItem;

class GameLoader : public RLFramework::Singleton<GameLoader> {
 public:
  // Registers the loader's notification handlers with the facade (the lobby's loader has none).
  void RigisterCommands();

  // Starts `item` asynchronously. Pending packages and patches are installed first (an install that fails
  // leaves the older files, and the start goes on with them); then the manifest is what
  // `cache.CanEnterGame` gives (the remote head when its files are installed, else the installed head).
  // The installed files are checked against their install record (every size; the digests of the
  // assembly and of the scene's bundle). The assembly is read from the town's "resfile" folder, else
  // from the app package when that gives nothing or an empty file, checked and loaded into the script
  // domain, then the manifest's scene loads as the only scene.
  //
  // `funcOnLoaded` runs exactly once, on the main thread: true when the scene has loaded and was built
  // completely; false when the town has no complete manifest, a file does not match its record, its
  // assembly is missing or empty in both places or refused by the script runtime, or its scene cannot be
  // loaded or built. A town whose files do not match, or whose assembly or scene fails, is damaged: its
  // installed files and its installed record are removed (`GameCache::DeleteGame`), so the next tap
  // delivers it afresh. `cache` must outlive the start. Main thread.
  void LoadGame(GameCache& cache, std::shared_ptr<TownItem> item, std::function<void(bool)> funcOnLoaded);

  // Not used by the loading steps.
  std::function<void(bool)> m_FuncOnLoaded;
  // Runs just before the assembly is loaded, when set; no lobby code sets it.
  std::function<void()> m_FuncWillLoad;

 private:
  friend class RLFramework::Singleton<GameLoader>;
  GameLoader();

  // The steps after unpacking: choose the head, check the files, then the assembly and the scene.
  void StartInstalled(GameCache& cache, const std::shared_ptr<TownItem>& item,
                      const std::function<void(bool)>& funcOnLoaded);
  // Forgets a damaged install, with an error line saying why.
  void RemoveDamaged(GameCache& cache, TownItem& item, const std::string& why);
  // Read, check and load the assembly, then the scene.
  void LoadAssemblyAndScene(const std::string& gameCode, const std::string& assembly,
                            const std::string& scene, const std::function<void(bool)>& funcOnLoaded);

  std::vector<std::string> m_commandNames;
};

}  // namespace NV::GameLobby
