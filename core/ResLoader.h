#pragma once
// The game core's entry around one town: preparing the environment and the asset loader before the town
// starts, reading town manifests, and clearing what the town left behind when the child returns to the
// lobby; also a small download-progress counter for town scripts. Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/Manifest.h"
#include "platform/engine/object.h"

namespace engine {
class Text;
}

namespace NV::Game::Core {

class ResLoader {
 public:
  ResLoader() = delete;

  // Divisor of the progress fraction; only its users set it.
  static inline std::uint64_t totalSize = 1;
  // Bytes reported so far.
  static inline std::uint64_t downloadSize = 0;
  // downloadSize / totalSize after the last report.
  static inline float progress = 0;
  // Told (progress, downloaded, total) on every report, when set.
  static inline std::function<void(float progress, float downloaded, float total)> lobbyDownloadProgress;

  static float Progress() { return progress; }
  static void set_Progress(float value) { progress = value; }

  // Prepares the core services for the town about to start: `Env` gets the host (null: the current
  // `Env.HOST`), `loadab`, `mod` and `target`; the loader gets the town's installed and packaged
  // resource-file folders (each with a "/" added); the installed folder is created when missing; and
  // every bundle and cache of the previous town is dropped (`Res.Clear(true)`).
  static void Init(const std::string& gameCachePath, const std::string& gameBundlePath, bool loadab,
                   std::optional<std::string> host, const std::string& mod, const std::string& target);

  // Parses manifest text; never throws and logs nothing. Reading stops at the first fault (text that is
  // not JSON, a member of the wrong type, "reslist" not an array, "reshash" not an object, an index
  // outside "reslist") and the manifest built so far is returned: the fields read before the fault and
  // the table entries added before it. Unreadable text gives a manifest whose fields are all null,
  // tables included. `name` is not used.
  static Manifest SerializeManifest(std::string_view name, std::string_view json);

  // End-of-town clean-up, in this order: the message bus drops every name not marked permanent, the
  // script domain is released (`CoreSlots::clearScriptDomain`), and the loader unloads its bundles
  // without destroying the objects made from them and empties its caches and asset table
  // (`Res.Clear(false)`). An error of a step reaches the caller.
  static void Clear();

  // Sets `downloadSize` to 0 and `totalSize` to 1.
  static void ClearProgress();
  // Adds downloaded bytes, sets `progress`, shows the whole percentage on the progress label and tells
  // `lobbyDownloadProgress`.
  static void NetProgress(std::uint64_t downSize);
  // Puts the text on the progress label when there is one.
  static void SetNetUIMessage(const std::string& mes);
  // The progress label: the text of "Pro_Text" under the scene object "Canvas/Loading" (whose local scale
  // is set to 1 when found), cached until `Destroy` or until it is destroyed; null when there is none.
  static engine::Text* pText();
  // Forgets the cached label.
  static void Destroy();

 private:
  static inline engine::Ref<engine::Text> m_pText;
};

}  // namespace NV::Game::Core
