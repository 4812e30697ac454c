// Save-store files as found on disk (damaged, truncated or planted): every key and every typed read of
// a file made of the input, plain and encrypted.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/savestore/save_store.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Root() {
  static const fs::path root = fs::temp_directory_path() / ("lobby-fuzz-store-" + std::to_string(::getpid()));
  return root;
}
const std::string kFile = "fuzz/store";

void ReadAll(const savestore::Settings& settings) {
  if (const auto keys = savestore::GetKeys(settings)) {
    for (const std::string& key : keys.value()) {
      (void)savestore::Load<std::string>(key, settings);
      (void)savestore::Load<bool>(key, settings);
      (void)savestore::Load<std::int64_t>(key, settings);
    }
  }
  (void)savestore::Load<std::string>("key", settings);
}

}  // namespace

// The store keeps its files under the engine's persistent folder: one of this process's own.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::error_code ec;
  fs::create_directories(Root() / "persistent", ec);
  fs::create_directories(Root() / "temporary", ec);
  engine::Engine::Reset({.persistent_path = (Root() / "persistent").string(),
                         .temporary_path = (Root() / "temporary").string()});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const bool encrypted : {false, true}) {
    const savestore::Settings settings{
        .path = kFile,
        .encryption = encrypted ? savestore::Encryption::Aes : savestore::Encryption::None,
        .password = encrypted ? "fuzz password" : ""};
    savestore::DiscardAllCachedFiles();
    if (!savestore::SaveRaw(std::span<const std::uint8_t>(data, size), {.path = kFile})) continue;
    ReadAll(settings);
  }
  savestore::DiscardAllCachedFiles();
  return 0;
}
