#pragma once
// The logging and analytics face offered to town scripts: its text levels are silent, and `Action` sends
// an analytics event to the host. No lobby code calls it. Main thread only.
#include <string_view>

namespace NV::Game::Core {

class Log {
 public:
  Log() = delete;

  // Sends the analytics event `id` with the attributes `data` (JSON text; empty: no attributes) to the
  // host as "log_action" with the parameter [id, attributes] and no callback block, fire and forget,
  // through `CoreSlots::callNative`. Nothing is sent for an empty `id`; attributes that are not JSON are
  // refused with an error line and nothing is sent.
  static void Action(std::string_view id, std::string_view data);

  static void Debug(std::string_view /*message*/) {}
  static void Warning(std::string_view /*message*/) {}
  static void Error(std::string_view /*message*/) {}
};

}  // namespace NV::Game::Core
