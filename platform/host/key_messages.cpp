/*
 * Compares a message name with a fixed list, exactly and case-sensitively, so a longer name with
 * the same start is no match.
 */
#include "platform/host/key_messages.h"

#include <array>

namespace host {

bool IsKeyMessage(std::string_view message) {
  static constexpr std::array<std::string_view, 3> kKeyMessages = {"nuko_key", "nuko_key_p1",
                                                                   "nuko_key_p1_p2"};
  for (std::string_view key : kKeyMessages)
    if (message == key) return true;
  return false;
}

}  // namespace host
