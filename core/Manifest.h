#pragma once
// A town's parsed manifest and the record of one of its asset-bundle files.
//
// Fields that the manifest text did not give are null (empty optionals), so that its users can tell a
// missing member or table from an empty one: a damaged manifest yields a partial `Manifest`
// (ResLoader::SerializeManifest), and whoever uses it decides whether it has what they need.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace NV::Game::Core {

// One bundle file of a town. A value record: copied, never shared.
struct AssetsBundleInfo {
  // The bundle's file name, relative to the town's resource-file folder; empty for "no record".
  std::string name{};
  // File size in bytes.
  std::int64_t size = 0;
  // File names of the bundles this one depends on, in manifest order; null when it has none (never an
  // empty list).
  std::optional<std::vector<std::string>> deps{};

  friend bool operator==(const AssetsBundleInfo&, const AssetsBundleInfo&) = default;
};

// Asset path -> the record of the bundle that holds it.
using AssetsBundleTable = std::map<std::string, AssetsBundleInfo>;

struct Manifest {
  std::optional<std::string> name{};      // the town's code ("name")
  std::optional<std::string> time{};      // build time ("time"), as written
  std::optional<std::string> scene{};     // "game"."scene"
  std::optional<std::string> assembly{};  // "game"."assembly": asset path of the script assembly
  std::optional<std::string> gameName{};  // "game"."name"
  // The bundle files in manifest order.
  std::optional<std::vector<AssetsBundleInfo>> reslist{};
  // Asset path -> its bundle's record (a copy of the `reslist` entry).
  std::optional<AssetsBundleTable> reshash{};
};

}  // namespace NV::Game::Core
