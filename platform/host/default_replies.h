#pragma once
// What the simulated host answers when no test has set a responder for a message.
//
// Every message whose reply the lobby reads has a default of the shape its reader expects (a
// `{"value":...}` envelope with a value of the right type, or the block reply's object), so a lobby run
// against the simulated host never meets "no reply" where it reads a value. Messages whose reply is
// ignored answer "". Server requests, downloads and file operations are not defaults: the host carries
// them out itself.
//
// Keys and the environment record come from the "host" group of the settings file; keys are handed
// back untouched and never written to the log.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

struct DefaultReplyText {
  // The synchronous reply of `on_message` (the `{"value":...}` envelope, or "" for none).
  std::string sync{};
  // For a call made with a reply block: the text handed back through the block, if the host answers one.
  std::optional<std::string> block{};
  // Host messages (name, parameter text) the host sends on its own once it has answered, in order: how a
  // result that the protocol delivers later arrives ("get_ab_config_with_block" is answered by
  // "noti_ab_config_did_change", "show_ad" by the host message "show_ad").
  std::vector<std::pair<std::string, std::string>> hostMessages{};
};

// The default for `message` called with `paramStr`. Messages without a default answer "" and no block
// reply. A key message whose parameters are not the array it expects answers "" (no value).
DefaultReplyText DefaultReply(std::string_view message, std::string_view paramStr);

// The message names that have a default, for tests that check every default against its reader.
std::vector<std::string> DefaultReplyMessages();

}  // namespace host
