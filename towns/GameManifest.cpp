/*
 * Parses a town's head JSON and answers from it what a delivery must fetch and whether the files
 * are already on disk. `SerializeManifest` hands the text to the resource loader for the general
 * part and reads zip, version and patch rows itself through small readers that throw `HeadFault`,
 * which it catches and reports. The patch queries then work from memory, while `CheckIntegrity`
 * and `MissingFile` look at the disk afresh on each call.
 */
#include "towns/GameManifest.h"

#include <charconv>
#include <limits>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "bridge/AppNativeCommunicator.h"
#include "core/ResLoader.h"
#include "lobby/AppRunningEnvironment.h"
#include "platform/engine/json_reader.h"
#include "platform/engine/md5.h"
#include "towns/FileManager.h"
#include "towns/detail/install_record.h"

namespace NV::GameLobby {
namespace {

using Json = nlohmann::json;

// A head member that is not what the format says; its text goes to the host's error report.
class HeadFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Tests the unsigned case first, because a value above 9223372036854775807 would turn negative in
// the cast. A number written with a fraction, even 12.0, is refused. Negative integers pass, so
// callers get no promise of a size of zero or more.
std::int64_t Integer(const Json& value, const char* what) {
  if (value.is_number_unsigned()) {
    const auto v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      throw HeadFault(std::string(what) + " is too large");
    return static_cast<std::int64_t>(v);
  }
  if (!value.is_number_integer()) throw HeadFault(std::string(what) + " is not an integer");
  return value.get<std::int64_t>();
}

// [name, size], as "zip" and each "patch_list" row write an archive.
GameManifest::Patch ReadPatch(const Json& row, const char* what) {
  if (!row.is_array() || row.size() < 2) throw HeadFault(std::string(what) + " is not [name, size]");
  if (!row[0].is_string()) throw HeadFault(std::string(what) + " has no name");
  return {.name = row[0].get<std::string>(), .filesize = Integer(row[1], what)};
}

// Drops the separators and reads the rest as one decimal number: "2024-03-05 06:07:08" becomes
// 20240305060708. Empty text and a number too large for 64 bits throw, and so does a stray letter,
// where `from_chars` stops early and the comparison with `end` catches it.
std::int64_t ReadVersion(const Json& head) {
  const auto time = head.find("time");
  if (time == head.end() || !time->is_string()) throw HeadFault("\"time\" is missing");
  std::string digits;
  for (const char c : time->get_ref<const std::string&>()) {
    if (c != '-' && c != ' ' && c != ':') digits.push_back(c);
  }
  std::int64_t version = 0;
  const char* end = digits.data() + digits.size();
  const auto [at, ec] = std::from_chars(digits.data(), end, version);
  if (digits.empty() || ec != std::errc() || at != end)
    throw HeadFault("\"time\" is not a version: " + time->get<std::string>());
  return version;
}

// Tests against the limit before adding, since signed overflow is undefined. With a = max - 5 and
// b = 10, a is above max - 10, so the result is max. The lower limit matters because `Integer`
// lets negative sizes through.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  if (b > 0 && a > std::numeric_limits<std::int64_t>::max() - b)
    return std::numeric_limits<std::int64_t>::max();
  if (b < 0 && a < std::numeric_limits<std::int64_t>::min() - b)
    return std::numeric_limits<std::int64_t>::min();
  return a + b;
}

}  // namespace

std::shared_ptr<const GameManifest> GameManifest::SerializeManifest(std::string_view json) {
  if (json.empty()) return nullptr;
  const std::optional<Json> parsed = engine::ReadJson(json);
  if (!parsed || !parsed->is_object()) return nullptr;
  const Json& head = *parsed;

  auto result = std::make_shared<GameManifest>();
  // Hashes the text exactly as received, not the parsed JSON, so one changed space makes another
  // digest and `CheckIntegrity` then sees an install of another head.
  result->digest = engine::Md5Hex(json);
  result->manifest = NV::Game::Core::ResLoader::SerializeManifest({}, json);
  try {
    if (const auto zip = head.find("zip"); zip != head.end() && zip->is_array())
      result->zip = ReadPatch(*zip, "\"zip\"");
    result->version = ReadVersion(head);
    if (const auto rows = head.find("patch_list"); rows != head.end() && rows->is_array()) {
      // Collected in a local list and moved in when complete: a bad row throws past the move, so
      // `patch_list` stays unset rather than holding half of the rows.
      std::vector<Patch> patches;
      patches.reserve(rows->size());
      for (const Json& row : *rows) patches.push_back(ReadPatch(row, "a \"patch_list\" row"));
      result->patch_list = std::move(patches);
    }
  } catch (const std::exception& e) {
    NV::Third::Native::AppNativeCommunicator::Instance().PrintError(std::string("GameManifest: ") + e.what());
  }
  return result;
}

std::int64_t GameManifest::GetZipSize() const {
  return zip ? zip->filesize : 0;
}

// With rows "5", "6" and "7", installed 5 gives 6 and 7, while 7 and an unlisted 4 both give an
// empty list, so empty alone does not tell up to date from unknown. Names are compared as text: a
// row "05" does not match 5.
std::optional<std::vector<GameManifest::Patch>> GameManifest::GetPatchListForVersion(
    std::int64_t installed) const {
  if (!patch_list) return std::nullopt;
  const std::string name = std::to_string(installed);
  std::vector<Patch> after;
  bool passed = false;
  for (const Patch& patch : *patch_list) {
    if (passed) {
      after.push_back(patch);
    } else if (patch.name == name) {
      passed = true;
    }
  }
  return after;
}

std::int64_t GameManifest::GetPatchSizeForList(const std::optional<std::vector<Patch>>& patchList) {
  std::int64_t total = 0;
  if (patchList) {
    // Head sizes are server data: a sum that would overflow is held at the limit.
    for (const Patch& patch : *patchList) total = SaturatingAdd(total, patch.filesize);
  }
  return total;
}

bool GameManifest::CheckIntegrity() const {
  if (!manifest.reslist) return false;
  if (manifest.reslist->empty()) return true;
  const std::string code = manifest.name.value_or("");
  // Without a record nothing is refused here, and presence alone decides below.
  if (const std::optional<std::string> installedFor = detail::HeadOfInstall(code);
      installedFor && *installedFor != digest)
    return false;
  for (const NV::Game::Core::AssetsBundleInfo& entry : *manifest.reslist) {
    const std::optional<std::string> cached =
        AppRunningEnvironment::GetThirdGameResCachePath(code, entry.name);
    if (!cached) return false;
    if (FileManager::FileExists(*cached)) continue;
    const std::optional<std::string> packaged =
        AppRunningEnvironment::GetThirdGameResBundlePath(code, entry.name);
    if (!packaged || !FileManager::FileExists(*packaged)) return false;
  }
  return true;
}

std::optional<std::string> GameManifest::MissingFile() const {
  if (!manifest.reslist) return std::nullopt;
  const std::string code = manifest.name.value_or("");
  for (const NV::Game::Core::AssetsBundleInfo& entry : *manifest.reslist) {
    const std::optional<std::string> cached =
        AppRunningEnvironment::GetThirdGameResCachePath(code, entry.name);
    if (cached && FileManager::FileExists(*cached)) continue;
    const std::optional<std::string> packaged =
        AppRunningEnvironment::GetThirdGameResBundlePath(code, entry.name);
    if (!packaged || !FileManager::FileExists(*packaged)) return entry.name;
  }
  return std::nullopt;
}

std::vector<std::string> GameManifest::ResourceNames() const {
  std::vector<std::string> names;
  if (manifest.reslist) {
    names.reserve(manifest.reslist->size());
    for (const NV::Game::Core::AssetsBundleInfo& entry : *manifest.reslist) names.push_back(entry.name);
  }
  return names;
}

bool GameManifest::IsForTown(std::string_view code) const {
  return !code.empty() && manifest.name && *manifest.name == code;
}

}  // namespace NV::GameLobby
