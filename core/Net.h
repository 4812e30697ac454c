#pragma once
// Plain downloads for town scripts: a URL as text, one URL into a file, and a list of the running town's
// raw resource files fetched by eight parallel workers from Env.HOST + "/resfile/" into
// Env.RAW_RESFILE_DIR. Transfers are engine web requests run as routines on the scene object
// "[NV.Core.Net]", which belongs to the current scene: a scene change or `Exit` stops them, and their
// callbacks are then never called.
//
// A file download writes its body to the destination + ".tmp" and moves it onto the destination only
// once it is complete, so the destination holds either the old file or the whole new one; a move that
// fails is a failed download. Callbacks may be empty. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/mono_behaviour.h"

namespace NV::Game::Core {

class Net : public engine::MonoBehaviour {
 public:
  Net() = default;
  std::string_view TypeName() const override { return "Net"; }

  using TextCallback = std::function<void(bool ok, const std::string& text)>;
  using CompleteCallback = std::function<void(bool ok, const std::string& path)>;
  using SizeCallback = std::function<void(std::uint64_t bytes)>;
  using BatchCallback = std::function<void(const std::vector<std::string>& failed)>;

  // The names the batch download still has to fetch, taken from the end by its workers. A second batch
  // replaces it, and the workers of both then share the new list.
  static inline std::vector<std::string> todo;

  // GETs the URL: `cb(true, body)` on success, `cb(false, error text)` on a network, HTTP or data error.
  static void GetText(const std::string& url, TextCallback cb);
  // Downloads the URL into `path`. Writes the URL to the engine log. `complete(false, path)` when the
  // transfer or the move into place fails; otherwise `downloadSize` hears the bytes received and then
  // `complete(true, path)`.
  static void DownLoadFile(const std::string& url, const std::string& path, CompleteCallback complete,
                           SizeCallback downloadSize = {});
  // Downloads every named resource file of the running town, from the end of the list to its start, at
  // most eight at a time. `downloadSize` hears each arrived file's size; `complete` is called once, after
  // the last file, with the destination paths of the files that failed (empty when all arrived). A name
  // that is not a safe relative path fails without a transfer. An empty list never completes.
  static void DownlaodTask(std::vector<std::string> _todo, BatchCallback complete,
                           SizeCallback downloadSize = {});
  // Destroys the host object at once (every running transfer stops) and forgets it.
  static void Exit();

  // The host component, found by its object's name or made on first use in a scene.
  static Net* _GetInstance();

 private:
  static inline engine::Ref<Net> _INSTANCE;
};

}  // namespace NV::Game::Core
