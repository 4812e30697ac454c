/*
 * Asks for the user status on each call and caches nothing; a missing reply is caught here, so
 * callers get true instead of that exception.
 */
#include "parents/detail/StoreReview.h"

#include <string>

#include "bridge/AppNativeCommunicatorReply.h"
#include "core/NVLog.h"
#include "lobby/UserCenter.h"

namespace NV::GameLobby::detail {

bool InStoreReview(std::string_view who) {
  try {
    return UserCenter::UserStatus() != 0;
  } catch (const NV::Third::Native::NoNativeReplyError&) {
    NV::Game::Core::NVLog::Warning(std::string(who) +
                                   ": the host gave no store-review state; treated as under review");
    return true;
  }
}

}  // namespace NV::GameLobby::detail
