// Asset bundle files: the header, the table of contents and the payload ranges it names.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/engine/bundle/detail/bundle_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto bytes = std::make_shared<const std::string>(reinterpret_cast<const char*>(data), size);
  engine::detail::BundleContents contents;
  std::string error;
  if (engine::detail::ParseBundle(bytes, contents, error)) {
    // Every range the table names was checked: reading each payload stays inside the file.
    for (const auto& asset : contents.assets) {
      const std::span<const std::uint8_t> payload = contents.Payload(asset.offset, asset.size);
      if (!payload.empty() && (payload.data() < reinterpret_cast<const std::uint8_t*>(bytes->data()) ||
                               payload.data() + payload.size() >
                                   reinterpret_cast<const std::uint8_t*>(bytes->data()) + bytes->size()))
        __builtin_trap();
    }
  }
  return 0;
}
