#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host {

// What the simulated host answers to a message when no test has set a responder for it.
struct DefaultReplyText {
  // The synchronous reply of `on_message` (the `{"value":...}` envelope, or "" for none).
  std::string sync;
  // For a call made with a reply block: the text handed back through the block, if the host answers one.
  std::optional<std::string> block;
};

// The default for `message` called with `paramStr`; keys and environment values come from the settings
// file. Messages without a default answer "" and no block reply.
DefaultReplyText DefaultReply(std::string_view message, std::string_view paramStr);

}  // namespace host
