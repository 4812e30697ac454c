/*
 * Fills the component's town name and scene from its JSON asset at start, and leaves file reading
 * and teardown to shared helpers.
 */
#include "core/Launch.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/Res.h"
#include "core/ResLoader.h"
#include "core/Util.h"
#include "platform/engine/json_reader.h"
#include "platform/engine/log.h"

namespace NV::Game::Core {

std::optional<std::vector<std::uint8_t>> Launch::ReadFile(const std::string& fileName) {
  return Util::ReadFileBytes(fileName);
}

void Launch::Start() {
  Res::FileExistsDelegate = [](const std::string& path) {
    std::error_code ec;
    // With the error code given, a failed lookup yields false instead of throwing.
    return std::filesystem::is_regular_file(path, ec);
  };
  if (!main) return;
  const auto json = engine::ReadJsonOrDiscarded(main->text());
  if (!json.is_object()) {
    engine::Debug::LogError("[Launch] main is not a JSON object: " + main->name());
    return;
  }
  // A missing or non-string member keeps the field's earlier value: {"name":"a","scene":3} sets
  // game and leaves scene alone.
  if (const auto it = json.find("name"); it != json.end() && it->is_string()) game = it->get<std::string>();
  if (const auto it = json.find("scene"); it != json.end() && it->is_string()) scene = it->get<std::string>();
}

void Launch::OnDestroy() {
  ResLoader::Destroy();
}

}  // namespace NV::Game::Core
