#pragma once
// Writes asset bundle files: the packer's back end, also used by tests to make bundles in-process.
//
// Payloads are stored as given: an asset's bytes are its source file (a prefab's JSON, a PNG, a WAV), and
// decoding happens when the bundle is loaded. Not thread-safe; any thread.
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class BundleWriter {
 public:
  // The name the bundle reports (AssetBundle::name()); empty: the loader names it after its file.
  void SetName(std::string name) { name_ = std::move(name); }
  // A bundle this one needs loaded (its assets refer to that bundle's assets).
  void AddDependency(std::string name) { dependencies_.push_back(std::move(name)); }

  // Adds an asset at `path` offering `types` (registered asset type names; the first is its main type).
  // False with `error` set when the path is empty, holds a NUL or is taken already (ignoring ASCII case),
  // or when no type is given.
  bool AddAsset(std::string path, std::vector<std::string> types, std::string bytes,
                std::string* error = nullptr);
  // Adds a scene document at `path` ("Scenes/Main.scene" is the scene "Main"). False with `error` set when
  // the path is empty or its scene name is taken already.
  bool AddScene(std::string path, std::string document, std::string* error = nullptr);

  // The whole file.
  std::string Build() const;
  // Writes the file through a temporary file beside it, so a reader never sees half a bundle. False with
  // `error` set when it can't be written.
  bool WriteToFile(const std::filesystem::path& file, std::string* error = nullptr) const;

 private:
  struct Entry {
    std::string path{};
    std::vector<std::string> types{};
    std::string bytes{};
  };
  std::string name_;
  std::vector<std::string> dependencies_;
  std::vector<Entry> assets_;
  std::vector<Entry> scenes_;
};

}  // namespace engine
