/*
 * Joins text without parsing or escaping, so `3` gives {"value":3}.
 */
#include "platform/host/responder.h"

namespace host {

std::string ValueReply(const std::string& valueJson) {
  return "{\"value\":" + valueJson + "}";
}

}  // namespace host
