#include "platform/host/default_replies.h"

namespace host {

DefaultReplyText DefaultReply(std::string_view /*message*/, std::string_view /*paramStr*/) { return {}; }

}  // namespace host
