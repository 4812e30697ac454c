#pragma once
// A town's head (its manifest JSON) as town delivery reads it: the parsed manifest, the package
// version, the full zip, the patch list, and the integrity test of the installed files.
//
// A `GameManifest` is immutable once made and shared as `std::shared_ptr<const GameManifest>` (null
// standing for "no manifest"), so items, plans and caches can hold the same one. Main thread only (the
// integrity test may ask the host about packaged files on Android).
//
// Everything in a head is server data: the paths it names (the resource files, the town folder) are
// formed only through the checked builders of `AppRunningEnvironment`, and a head counts for a town
// only when its "name" is that town's code (`IsForTown`).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Manifest.h"

namespace NV::GameLobby {

class GameManifest {
 public:
  // One downloadable archive: the full package ("zip") or one patch ("patch_list" row).
  struct Patch {
    std::string name{};         // a patch's name is the package version it produces, in decimal
    std::int64_t filesize = 0;  // bytes, as the head states them
    friend bool operator==(const Patch&, const Patch&) = default;
  };

  // Reads a head. Nothing for empty text or text that is not one JSON object. Otherwise the manifest as
  // `ResLoader::SerializeManifest` reads it, plus "zip" ([name, size]), the version (the "time" text
  // without "-", " " and ":", as a decimal integer) and "patch_list" ([[name, size], ...]). A fault in
  // those three members (a "time" that does not parse included) is sent to the host's error report and
  // ends the reading there: the result keeps what was read before it, so a bad "time" leaves version 0
  // and no patch list while the zip and the resource list still serve.
  static std::shared_ptr<const GameManifest> SerializeManifest(std::string_view json);

  // The full package's size in bytes; 0 without a "zip" entry.
  std::int64_t GetZipSize() const;
  // The patches that follow the row named by `version` (in decimal), in list order: nothing when the head
  // has no patch list, an empty list when no row has that name or it is the last row.
  std::optional<std::vector<Patch>> GetPatchListForVersion(std::int64_t version) const;
  // The sum of the sizes; 0 for nothing.
  static std::int64_t GetPatchSizeForList(const std::optional<std::vector<Patch>>& patchList);
  // Every file of the resource list is present, in the town's download folder
  // (P/"GameDataV2"/<name>/"resfile") or in the package (S/"GameDatas"/<name>/<os>/"resfile"). The
  // folder is named by the head's own "name". True for an empty list; false for a head without a resource
  // list (nothing shows the town complete), and for a file whose name the checked builder refuses.
  // False as well when the download folder holds an install of another head (its install record, or for
  // an install from before records its installed head file, names another digest): the same file names
  // serve every version, so presence alone would take old files for new ones.
  bool CheckIntegrity() const;
  // The first file of the resource list that is present in neither folder `CheckIntegrity` reads (its
  // name as the head gives it), or nullopt when every one is there. The install record is not consulted:
  // this names what a delivery left out. A head without a resource list names nothing.
  std::optional<std::string> MissingFile() const;
  // The file names of the resource list, in its order, as the head gives them; none without a list.
  std::vector<std::string> ResourceNames() const;

  // The head names `code` as its town ("name" present and equal): the folder that `CheckIntegrity` reads
  // and the one the downloads fill are then the same. False for an empty code.
  bool IsForTown(std::string_view code) const;

  NV::Game::Core::Manifest manifest{};
  std::optional<Patch> zip{};
  std::optional<std::vector<Patch>> patch_list{};
  std::int64_t version = 0;
  // The MD5 of the head's text, 32 lower-case hexadecimal digits: the name under which its install is
  // recorded.
  std::string digest{};
};

}  // namespace NV::GameLobby
