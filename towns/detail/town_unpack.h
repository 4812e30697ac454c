#pragma once
// The file work of installing a town's pending archives: the part of `GameInstaller` that runs on a
// worker thread. It touches only the two folders it is given (the town's pending folder and its "resfile"
// folder, siblings under the town's root) and no engine object or host call, so it may run on any
// thread; the caller reports the outcome on the main thread. (The zip helper writes its own error lines to
// the engine log, which takes lines from any thread.)
//
// An install is all or nothing. Every archive is extracted into the scratch folder ".__tmp" first; only
// when all of them extracted is the new "resfile" assembled in the staging folder ".__resfile" and put in
// place by renaming, so the child never meets half an install, and after any failure the town's
// installed files are exactly what they were. Nothing is written twice: a full package's scratch folder
// becomes the staging folder by one rename, and patched files are moved from it over a copy of the
// installed ones (which must stay as they are until the swap).
#include <cstdint>
#include <string>
#include <vector>

namespace NV::GameLobby::detail {

// The steps of an install, in order, each of which a kill may end the run after.
enum class UnpackStep {
  None,           // no step: the run goes to its end
  Cleared,        // leftovers of an earlier run cleared (an interrupted swap rolled back)
  Extracted,      // every archive extracted into the scratch folder
  Staged,         // the new "resfile" assembled in the staging folder, its record written
  OldFilesAside,  // the installed "resfile" renamed aside
  Swapped,        // the staging folder renamed into place
};

struct UnpackRequest {
  // The folder of pending archives (the town's "zip" or "patch" folder) and the installed files.
  std::string pendingFolder{};
  std::string resfileFolder{};
  // True for the full package, which replaces "resfile"; false for patches, laid over it.
  bool replace = false;
  // The apply order: archive names without ".zip", as the head's "patch_list" gives them. Archives not
  // named here come after, by their decimal version (names that are no number last, by name).
  std::vector<std::string> order{};
  // The bytes the town's head says its files take (0: unknown). The archives may unpack to no more than
  // twice this and 64 MiB, and never more than the zip helper's own limit.
  std::uint64_t declaredBytes = 0;
  // Test switch: the run ends right after this step and leaves everything as a kill there would (no
  // rollback, no clean-up). `UnpackStep::None` in the app.
  UnpackStep stopAfter = UnpackStep::None;
};

struct UnpackOutcome {
  // False when pending archives existed and could not be installed; `error` says why.
  bool ok = true;
  // True when archives were installed into "resfile".
  bool installed = false;
  std::string error{};
  // A problem after a complete install (the pending folder could not be removed); the install stands.
  std::string warning{};
};

// Installs every archive directly in the pending folder whose name ends in exactly ".zip", then removes
// the pending folder with everything in it. Nothing pending (no folder, or no archive in it) is a success
// that installs nothing. After a failure the pending folder is removed too, so a damaged download is
// never retried from disk: the next download fetches it again. Leftovers of an install that was cut short
// (the app killed mid-way) are cleared first, and an interrupted swap is rolled back.
//
// The new "resfile" carries the install record (install_record.h): the head named by the pending folder's
// ".__head" file and every file's size and digest, taken while unpacking. The record goes into place with
// the files, in the one rename. Archives without that file were fetched before installs were recorded:
// their install gets no record and is judged by its installed head file, as such installs always were.
//
// One install runs at a time in the process, so two starts of one town never interleave in its folders.
UnpackOutcome RunUnpack(const UnpackRequest& request);

// An install killed between the two renames of its swap leaves the installed files aside in the pending
// folder; while "resfile" is missing they are put back. False, with `error` set, when they could not be.
// Takes no lock: the caller makes sure no install of the town runs. Any thread.
bool RestoreFilesSetAside(const std::string& pendingFolder, const std::string& resfileFolder,
                          std::string& error);

}  // namespace NV::GameLobby::detail
