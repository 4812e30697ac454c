#pragma once
// The store-review test shared by the advert, promotion and rating rules.
#include <string_view>

namespace NV::GameLobby::detail {

// Whether the app runs under store review (`UserCenter.UserStatus` non-zero, asked afresh). A host that
// gives no reply counts as under review, with a warning naming `who`: the rules then serve nothing
// rather than an advert, a promotion or a rating prompt in front of a reviewer. Main thread.
bool InStoreReview(std::string_view who);

}  // namespace NV::GameLobby::detail
