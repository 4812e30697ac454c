// Outside JSON as the lobby receives it (host replies and reply blocks, town lists, family-app lists,
// records on disk): the bounded reader must refuse or accept without crashing, and whatever it accepts
// must copy, compare and dump without recursing past the limit.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/engine/json_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (std::optional<nlohmann::json> value = engine::ReadJson(text)) {
    const nlohmann::json copy = *value;
    if (copy != *value) __builtin_trap();
    (void)copy.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (value->is_object()) (void)value->value("value", nlohmann::json());
  }
  if (std::optional<nlohmann::ordered_json> ordered = engine::ReadOrderedJson(text))
    (void)ordered->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  return 0;
}
