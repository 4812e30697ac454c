/*
 * Packs an analytics event into JSON text and passes it to the host through the core's slot,
 * giving up early on input it can't send.
 */
#include "core/Log.h"

#include <nlohmann/json.hpp>
#include <string>

#include "core/CoreSlots.h"
#include "platform/engine/json_reader.h"
#include "platform/engine/log.h"

namespace NV::Game::Core {

void Log::Action(std::string_view id, std::string_view data) {
  if (id.empty()) return;
  using Json = nlohmann::ordered_json;
  Json attributes = Json::object();
  if (!data.empty()) {
    // A failed read becomes the discarded value, which the test below catches before anything is
    // built from it.
    attributes = engine::ReadOrderedJson(data).value_or(Json(Json::value_t::discarded));
    if (attributes.is_discarded()) {
      engine::Debug::LogError("[Log.Action] attributes of " + std::string(id) +
                              " are not JSON: " + std::string(data));
      return;
    }
  }
  // Id "open" with data {"b":1,"a":2} gives ["open",{"b":1,"a":2}]; the ordered type keeps members
  // in insertion order, not sorted.
  const Json params = Json::array({std::string(id), std::move(attributes)});
  // Text that is not valid UTF-8 is sent with replacement characters rather than not at all.
  const std::string paramStr = params.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (!CoreSlots::callNative) {
    engine::Debug::LogWarning("[Log.Action] no host channel; dropped log_action " + paramStr);
    return;
  }
  CoreSlots::callNative("log_action", paramStr, "");
}

}  // namespace NV::Game::Core
