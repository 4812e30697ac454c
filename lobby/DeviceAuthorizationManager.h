#pragma once
// The operating system's permissions to save pictures to the photo album and to record audio, settled
// through the host: the current status is read, the user is asked while it is not determined yet, and
// pointed to the system settings when saving pictures was denied. Main thread only; host replies
// arrive through the bridge's per-frame pump and run only while their owner object `go` exists (a
// destroyed owner drops the reply, so its callback never comes).
//
// Every check that gets an answer ends in Authorized or Denied: a status the lobby does not know (such
// as 1), and a status the host does not give at all, count as Denied.
#include <cstdint>
#include <functional>
#include <string>

#include "framework/Singleton.h"

namespace engine {
class GameObject;
}

namespace NV::GameLobby {

class DeviceAuthorizationManager : public RLFramework::Singleton<DeviceAuthorizationManager> {
 public:
  // The host's integer. Other values the host may send (such as 1) are none of these.
  enum class AuthorizationStatus : std::int32_t { NotDetermined = 0, Denied = 2, Authorized = 3 };
  using Callback = std::function<void(AuthorizationStatus status)>;

  // Calls back once with Authorized or Denied: at once for a missing `go`, a permission that is already
  // settled or one the lobby does not know; after the user's choice when it was not determined yet (the
  // system prompt) or was denied (the host's settings alert, after which the answer stays Denied). On
  // iPhone the add-only photo permission is the one asked.
  void CheckDevicePhotoSaveAuthorization(engine::GameObject* go, Callback callback);
  // Whether recording audio is allowed now; never asks the user.
  bool CheckDeviceAudioAuthorizationSimple();
  // Calls back once with Authorized or Denied, asking the user while the permission is not determined;
  // true only when it is authorized already (a prompt answers false and calls back later).
  bool CheckDeviceAudioAuthorizationWithCallback(engine::GameObject* go, Callback callback);

  // A permission request's reply: its "status" when the reply is an object whose "status" is a number;
  // Denied for anything else.
  static AuthorizationStatus GetStatusFromCallback(const std::string& result);

 private:
  static constexpr const char* kSettingsAlertTitle = "Go to Settings";
  // The settings alert's text for the host's display name of the app.
  static std::string SettingsAlertText(const std::string& appDisplayName);

  friend class RLFramework::Singleton<DeviceAuthorizationManager>;
  DeviceAuthorizationManager() = default;

  // Whether permissions are asked through the host at all; when false every check reports Authorized.
  bool _supportRequest = true;
};

}  // namespace NV::GameLobby
