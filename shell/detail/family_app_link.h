#pragma once
// Where a tap on a family app may lead: the app itself through its URL scheme, or its page in the app
// store. Both come from the server's family-app list, so neither may steer the host to open anything
// else: a scheme is used only when it is a plain app scheme, and the store page is a fixed prefix from
// the settings followed by a decimal id. Pure functions; the lobby screen asks the host whether it can
// open what they give.
//
//   FamilyAppSchemeTarget("plumiotales")  -> "plumiotales://"
//   FamilyAppSchemeTarget("https")        -> nothing (a web page, not an app)
//   FamilyAppStorePageTarget(prefix, "1234") -> prefix + "1234"
#include <optional>
#include <string>
#include <string_view>

namespace NV::GameLobby::detail {

// `scheme` + "://" when `scheme` matches [a-z][a-z0-9+.-]* and is none of the schemes that open web
// pages, files, scripts, other apps' intents, calls or messages (http, https, file, javascript, intent,
// tel, sms, mailto); nothing otherwise.
std::optional<std::string> FamilyAppSchemeTarget(std::string_view scheme);

// `prefix` + `appleId` when the prefix is not empty and the id is one or more decimal digits; nothing
// otherwise.
std::optional<std::string> FamilyAppStorePageTarget(std::string_view prefix, std::string_view appleId);

}  // namespace NV::GameLobby::detail
