#pragma once
// The installed-town flags: per town code, whether the town is installed. The flags live in one save-store
// file, P/"AppData"/"GameCache"/md5l("downloadedCache"), held in memory (the store's Cache location) and
// written to disk only when the app quits, so a run that ends without a normal quit loses its new
// records, which the next `IsDownloaded` computes again from the town's files.
//
// One instance, held by the town catalogue for the life of the process. Main thread only.
#include <memory>
#include <string>

#include "platform/engine/object.h"
#include "platform/savestore/settings.h"

namespace engine {
class GameObject;
}

namespace NV::GameLobby {

class GameManifest;
class TownItem;

class GameCache {
 public:
  // Creates the folder, reads the file into memory and installs the quit handler. A file that cannot be
  // read (damaged) is deleted and the flags start empty: they are only a record of what the town files
  // show.
  GameCache();
  // Removes the quit handler; the flags in memory are not written.
  ~GameCache();
  GameCache(const GameCache&) = delete;
  GameCache& operator=(const GameCache&) = delete;

  // The item's remote head when it is the town's own ("name" equal to the code) and every file it lists is
  // present; else nothing. Records code -> (a head was given).
  std::shared_ptr<const GameManifest> IsDownloaded(TownItem& item);
  // The recorded flag when the code has one (the town's files are not looked at), else whether
  // `IsDownloaded` gives a head.
  bool IsDownloadedFromCache(TownItem& item);
  // Records the town as installed.
  void SaveDownloaded(const std::string& gameCode);
  // The head a start uses: the remote head when it is the town's and complete, else the installed head on
  // the same terms, else nothing.
  std::shared_ptr<const GameManifest> CanEnterGame(TownItem& item);
  // The town's "resfile" folder exists and holds at least one sub-folder.
  bool HasAnySavedGameRes(const std::string& gameName);
  // The head file "sublist"/gameMd5 is in the town's download folder or in the package. False for a code
  // or digest that is not a safe name.
  bool IsGameHeadExists(const std::string& gameName, const std::string& gameMd5);
  // Deletes the town's "resfile" folder when it exists and removes its record.
  void DeleteGame(const std::string& gameCode);

  // Writes the flags held in memory to disk (what the quit handler does); a failure is logged and
  // changes nothing.
  void StoreToDisk();
  // The store file's settings.
  const savestore::Settings& settings() const { return _downloadedCache; }

 private:
  bool Record(const std::string& gameCode, bool downloaded);

  savestore::Settings _downloadedCache{};
  engine::Ref<engine::GameObject> _quitHandler{};
};

}  // namespace NV::GameLobby
