// Scene and prefab documents as they come in town bundles.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/engine/scene_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto doc = engine::SceneDocument::Parse(text, "fuzz")) (void)doc->dump();
  return 0;
}
