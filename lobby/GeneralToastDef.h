/*
 * Holds fixed English texts as compile-time C strings in static storage, so callers can keep the
 * pointers; a newline inside a message splits it into two lines.
 */
#pragma once
// The lobby's constant toast texts and button captions.
namespace NV::GameLobby {

struct GeneralToastDef {
  static constexpr const char* ON_NET_ERROR_Warning = "Unable to connect.\nPlease check your connection.";
  static constexpr const char* ON_DOWNLOAD_BUSY_Warning =
      "Another download in progress.\nPlease try again later.";
  static constexpr const char* ON_LOGOUT_Warning = "Are you sure want to log out?";
  static constexpr const char* BTN_TRYAGAIN = "Try Again";
  static constexpr const char* BTN_OK = "OK";
};

}  // namespace NV::GameLobby
