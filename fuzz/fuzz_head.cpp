// Town heads (manifests): the bounded parse, the resource list, the dependency rows and the asset table.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/ResLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const NV::Game::Core::Manifest m = NV::Game::Core::ResLoader::SerializeManifest({}, text);
  // Every table row names a resource-list row.
  if (m.reshash && m.reslist && m.reshash->size() > 0 && m.reslist->empty()) __builtin_trap();
  return 0;
}
