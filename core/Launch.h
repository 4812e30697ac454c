#pragma once
// A component that runs one town without the lobby. The lobby uses only its static ReadFile (to read a
// town's script assembly); starting the named town on its own is not part of the lobby.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/mono_behaviour.h"
#include "platform/engine/text_asset.h"

namespace NV::Game::Core {

class Launch : public engine::MonoBehaviour {
 public:
  Launch() = default;
  std::string_view TypeName() const override { return "Launch"; }

  // A small JSON object with "name" and "scene".
  std::shared_ptr<engine::TextAsset> main;
  bool loadAB = false;
  std::string target = "windows";
  std::string host = "http://127.0.0.1:9999/Data";
  std::string game;
  std::string scene;

  // The whole file as bytes, as `Util.ReadFile` reads it (packed files on Android included); null when
  // it does not exist or can't be read.
  static std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& fileName);
  // "sublist/" + gameName + ".json".
  static std::string GetGameManifest(const std::string& gameName) { return "sublist/" + gameName + ".json"; }

  // Sets `Res.FileExistsDelegate` to the plain file test and reads `game` and `scene` from `main`.
  void Start() override;
  // Forgets the progress label (`ResLoader.Destroy`).
  void OnDestroy() override;
};

}  // namespace NV::Game::Core
