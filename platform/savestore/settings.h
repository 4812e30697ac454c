#pragma once
// Which save file an operation works on and how: where it lives, whether changes reach the disk at once,
// and whether it is encrypted.
#include <string>

namespace savestore {

enum class Location {
  // Every save rewrites the file on disk at once; every load reads it.
  File,
  // The file is read into memory on first use and changed there; the disk sees the changes only when
  // `StoreCachedFile` writes them. Unstored changes die with the process.
  Cache,
};

enum class Encryption {
  None,
  // AES-256-GCM under a key derived from `password`: a wrong password or an altered byte is detected.
  Aes,
};

// Fill with designated initializers: `{.path = "App/Companion/Launch", .location = Location::File}`.
struct Settings {
  // Empty: the store's default file (`kDefaultFileName` in the persistent folder). Relative: under the
  // persistent folder, with no ".." segment. Absolute: must lie inside the persistent or the temporary
  // cache folder.
  std::string path = {};
  Location location = Location::File;
  Encryption encryption = Encryption::None;
  // Needed with Encryption::Aes. Never logged and never written to disk; the store keeps no copy of it,
  // only the keys derived from it, in memory, until DiscardAllCachedFiles.
  std::string password = {};
};

// The default file's name in the persistent folder.
inline constexpr const char* kDefaultFileName = "SaveFile.save";

}  // namespace savestore
