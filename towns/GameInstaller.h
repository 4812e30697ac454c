#pragma once
// Installing and removing towns: unpacking a town's downloaded full package or patches into its
// "resfile" folder, installing the downloaded head as the town's installed manifest, deleting a town's
// files and measuring the space it takes. These are the catalogue's town operations
// (`ClientAssetsManager` hands them on unchanged).
//
// Folders of a town, under P/"GameDataV2"/<code>: "resfile" (installed files), "sublist" (heads), "zip"
// ("resfile.zip" while pending) and "patch" (<version>".zip" while pending). Every path is formed by
// `AppRunningEnvironment`'s checked builders: a code that is not a safe name reaches no folder at all.
//
// An install is all or nothing: archives are extracted into a scratch folder, the new "resfile" is
// assembled beside the old one and renamed into place only when everything extracted. A damaged archive
// or a full disk therefore leaves the installed files exactly as they were, and the operation reports the
// failure, so post-processing does not install the head of files it never got.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/async_operation.h"

namespace NV::GameLobby {

class GameCache;

class GameInstaller {
 public:
  GameInstaller() = delete;

  // One unpacking, run on a worker thread that touches only the town's folders. It completes on the main
  // thread (after its error, if any, was logged), so a routine can await it and a completion listener may
  // use the engine. Read the results once it is done.
  class UnpackOperation : public engine::AsyncOperation {
   public:
    // True when nothing was pending or every pending archive was installed; false when pending archives
    // could not be installed (the installed files are unchanged, the pending ones are removed).
    bool succeeded() const { return ok_; }
    // True when archives were installed into "resfile".
    bool installed() const { return installed_; }
    // Why it failed; empty on success.
    const std::string& error() const { return error_; }

   private:
    friend class GameInstaller;
    bool ok_ = true;
    bool installed_ = false;
    std::string error_{};
  };

  // Installs the town's pending full package: the archives directly in its "zip" folder (normally
  // "resfile.zip") replace "resfile", Finder files (".DS_Store") left out; then the "zip" folder is
  // removed. With nothing pending it completes as soon as the worker has looked. A failure is logged
  // as an error. Main thread.
  static std::shared_ptr<UnpackOperation> UnzipGameZip(const std::string& gameCode);
  // Installs the town's pending patches, laid over "resfile", then removes the "patch" folder. Patches are
  // applied in the order of `patchList` (the names of the head's "patch_list", each a package version);
  // a pending patch the list does not name comes after, by version. A file changed by two patches keeps
  // the later patch's copy. Otherwise as `UnzipGameZip`.
  static std::shared_ptr<UnpackOperation> UnzipGamePatch(const std::string& gameCode,
                                                         std::vector<std::string> patchList = {});

  // Post-processing after a successful unpack: when the catalogue holds the town, copies its downloaded
  // head ("sublist"/gameJsonMd5, or "sublist"/<code>".json" for an empty digest) over the installed head
  // "sublist"/<code>".json" (through a temporary file) and records the town as installed in `cache`. A failed
  // copy goes to the host's error report and the town is still recorded (the next start's integrity test
  // decides). A town the catalogue does not hold: nothing at all. Main thread.
  static void SaveLocalThirdGameConfig(GameCache& cache, const std::string& gameCode,
                                       const std::string& gameJsonMd5);
  // Removes the town's installed files (its "resfile" folder, when present) and its installed record.
  // The heads in "sublist" stay, so the next tap fetches the head again and plans the full package.
  // Deletes only inside the town's own folder under P/"GameDataV2": a code that is not a safe name, or a
  // town folder that leads elsewhere (a link), deletes nothing and keeps the record (an error line says
  // why). Main thread.
  static void DeleteThirdGame(GameCache& cache, const std::string& gameName);
  // The size of everything in P/"GameDataV2"/<code>, logged as "size:" and the byte count, as text
  // "<whole MiB>.0MB" (12.5 MiB gives "12.0MB"). Throws `IOException` when the town has no folder or the
  // code is not a safe name. Only reads files: callable on a worker thread.
  static std::string GetThirdGameSize(const std::string& gameCode);

 private:
  static std::shared_ptr<UnpackOperation> StartUnpack(const std::string& gameCode, bool replace,
                                                      std::vector<std::string> order);
};

}  // namespace NV::GameLobby
