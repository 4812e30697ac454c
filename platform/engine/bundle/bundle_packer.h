#pragma once
// The bundle packer: a folder of source files in, one asset bundle file out. `lobby-pack` is its command
// line; tests call it in-process.
//
// Every file under the folder becomes an asset or a scene, by its name:
//   *.prefab.json                     Prefab       at "<prefix>/<relative path without .json>"
//   *.scene.json                      scene        at "<prefix>/<relative path without .json>"; its name is
//                                                  the file name without ".scene.json"
//   *.png *.jpg *.jpeg                Texture2D (also loadable as Sprite)    at "<prefix>/<relative path>"
//   *.wav *.mp3                       AudioClip                              the same
//   *.skeleton.json                   SkeletonDataAsset (also as TextAsset)  the same
//   *.txt *.json *.csv *.bytes        TextAsset (bytes as they are)          the same
// Extensions compare ignoring ASCII case. Names starting with "." (files and folders) are skipped; any
// other file is an error, so nothing is left out by accident. Prefab and scene documents are checked to
// be well-formed JSON object lists; other payloads are stored unchecked and decoded when loaded.
//
// "bundle.json" at the top of the folder, when present, sets the bundle and is not packed:
//   {"name": "town_sample.bundle", "prefix": "Assets/Town", "dependencies": ["shared.bundle"]}
// every member optional. Options given to PackFolder override its name and prefix and add dependencies.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace engine {

struct PackOptions {
  std::filesystem::path source{};           // the folder to pack
  std::filesystem::path output{};           // the bundle file to write (replaced whole)
  std::string name{};                       // empty: bundle.json's, else the output file's name
  std::string prefix{};                     // empty: bundle.json's, else none
  std::vector<std::string> dependencies{};  // added to bundle.json's, duplicates dropped
};

struct PackReport {
  std::string name{};
  std::vector<std::string> dependencies{};
  std::vector<std::string> assets{};  // asset paths, in the order packed
  std::vector<std::string> scenes{};  // scene paths
};

// Packs `options.source` into `options.output`. False with `error` set (naming the offending file) when
// the folder, a file or bundle.json is unusable; the output is then left as it was.
bool PackFolder(const PackOptions& options, PackReport* report, std::string* error);

// The `lobby-pack` command: `args` without the program name. Returns the exit status (0 packed, 1 a
// packing error, 2 a usage error), with messages on `out` and `err`.
int RunPackCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace engine
