/*
 * Reduces the host's integer permission statuses to a yes or no for saving pictures and recording
 * audio. A check settles first what needs no host, then reads the current status through
 * ReadStatus, and only a status that is still undetermined leads to a system prompt. The prompt's
 * reply comes back as JSON text through GrantedOrDenied, which parses it with
 * GetStatusFromCallback. No status is kept between calls, so a change made in the system settings
 * is seen by the next check.
 */
#include "lobby/DeviceAuthorizationManager.h"

#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "bridge/AppNativeCommunicatorExtension.h"
#include "bridge/AppNativeCommunicatorReply.h"
#include "core/NVLog.h"
#include "lobby/AppRunningEnvironment.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/json_reader.h"

namespace NV::GameLobby {
namespace {

using Ext = NV::Third::Native::AppNativeCommunicatorExtension;
using Status = DeviceAuthorizationManager::AuthorizationStatus;
using NV::Game::Core::NVLog;

bool IsIPhone() {
  return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer;
}

// An empty callback is allowed and the answer is dropped; calling an empty std::function would
// throw.
void Answer(const DeviceAuthorizationManager::Callback& callback, Status status) {
  if (callback) callback(status);
}

// Reads a status through `read`; nothing when the host gives no answer. A host that does not answer
// cannot have granted anything, and has no settings alert or prompt to show either.
template <typename Read>
std::optional<Status> ReadStatus(const char* what, Read read) {
  // Only a missing reply is turned into an empty result; any other exception passes on to the
  // caller. The cast keeps numbers outside the enum, such as 1, so callers must handle values that
  // match no enumerator.
  try {
    return static_cast<Status>(read());
  } catch (const NV::Third::Native::NoNativeReplyError&) {
    NVLog::Error(std::string("DeviceAuthorizationManager: no ") + what + " status from the host; denied");
    return std::nullopt;
  }
}

// The reply of a permission request, as the final answer: only Authorized grants.
Ext::RawCallback GrantedOrDenied(DeviceAuthorizationManager::Callback callback) {
  // The lambda owns the callback because the reply arrives after the check that asked has
  // returned.
  return [callback = std::move(callback)](const std::string& reply) {
    const Status status = DeviceAuthorizationManager::GetStatusFromCallback(reply);
    // A reply of 3 grants; 0, 1 or 2 all end as Denied, so the caller never sees NotDetermined
    // here.
    Answer(callback, status == Status::Authorized ? Status::Authorized : Status::Denied);
  };
}

}  // namespace

std::string DeviceAuthorizationManager::SettingsAlertText(const std::string& appDisplayName) {
  // The match is exact, so any other display name, even an empty one, goes into the text
  // unchanged.
  const std::string name = appDisplayName == "Nuko Lumo" ? "Nuko Tarvelle" : appDisplayName;
  return "This lets you save pictures from " + name + " to your device.";
}

void DeviceAuthorizationManager::CheckDevicePhotoSaveAuthorization(engine::GameObject* go,
                                                                   Callback callback) {
  // Tested before the switch for requests, so a dead owner gets Denied even when every other photo
  // check would report Authorized.
  if (!engine::IsAlive(go)) return Answer(callback, Status::Denied);
  if (!_supportRequest) return Answer(callback, Status::Authorized);
  const bool iPhone = IsIPhone();
  // The permission read here must be the one requested below: add-only on iPhone, the general
  // photo permission elsewhere. Mixing them would prompt for one permission and judge by another.
  const std::optional<Status> read = iPhone ? ReadStatus("photo", &Ext::authorizationStatusForPhotoAddOnly)
                                            : ReadStatus("photo", &Ext::AuthorizationStatusForPhoto);
  if (!read) return Answer(callback, Status::Denied);
  const Status status = *read;
  // There is no default case, so a value such as 1 drops out of the switch to the warning below.
  // The branches that move the callback away all return, which leaves it intact for that last
  // answer.
  switch (status) {
    case Status::Authorized:
      return Answer(callback, Status::Authorized);
    case Status::Denied:
      // The alert only points the user to the settings; whatever they choose there, saving stays denied
      // until the app asks again.
      Ext::ShowSettingAlertView(go, kSettingsAlertTitle,
                                SettingsAlertText(AppRunningEnvironment::Info().AppDisplayName),
                                [callback = std::move(callback)](const std::string& /*reply*/) {
                                  Answer(callback, Status::Denied);
                                });
      return;
    case Status::NotDetermined:
      if (iPhone) {
        Ext::RequestAuthorizationStatusForPhotoAddOnly(go, GrantedOrDenied(std::move(callback)));
      } else {
        Ext::RequestAuthorizationStatusForPhoto(go, GrantedOrDenied(std::move(callback)));
      }
      return;
  }
  // A status the lobby does not know grants nothing; answering keeps the caller from waiting for ever.
  NVLog::Warning("DeviceAuthorizationManager: unknown photo status " +
                 std::to_string(static_cast<std::int32_t>(status)) + "; denied");
  Answer(callback, Status::Denied);
}

bool DeviceAuthorizationManager::CheckDeviceAudioAuthorizationSimple() {
  if (!_supportRequest) return true;
  // An empty optional equals no status, so a host that gives no answer yields false, just as
  // Denied or NotDetermined does.
  return ReadStatus("audio", &Ext::AuthorizationStatusForAudio) == std::optional(Status::Authorized);
}

bool DeviceAuthorizationManager::CheckDeviceAudioAuthorizationWithCallback(engine::GameObject* go,
                                                                           Callback callback) {
  // The return value and the callback agree on every path that settles at once; here the callback
  // has already run when false is returned.
  if (!engine::IsAlive(go)) {
    Answer(callback, Status::Denied);
    return false;
  }
  if (!_supportRequest) {
    Answer(callback, Status::Authorized);
    return true;
  }
  const std::optional<Status> status = ReadStatus("audio", &Ext::AuthorizationStatusForAudio);
  // With no answer from the host the optional is empty and matches neither comparison, so control
  // falls through to the Denied answer at the end.
  if (status == Status::NotDetermined) {
    Ext::RequestAuthorizationStatusForAudio(go, GrantedOrDenied(std::move(callback)));
    // This false means not yet: the callback may still bring Authorized once the user has chosen.
    return false;
  }
  if (status == Status::Authorized) {
    Answer(callback, Status::Authorized);
    return true;
  }
  // Warns only about a value that was really read; ReadStatus has already logged a missing one.
  if (status && *status != Status::Denied) {
    NVLog::Warning("DeviceAuthorizationManager: unknown audio status " +
                   std::to_string(static_cast<std::int32_t>(*status)) + "; denied");
  }
  Answer(callback, Status::Denied);
  return false;
}

// Hands back the number as it came, without narrowing it to the known statuses: {"status":3} gives
// Authorized, {"status":1} gives a value with no enumerator, and {"status":"3"} gives Denied
// because a string is not a number. GrantedOrDenied does the narrowing.
DeviceAuthorizationManager::AuthorizationStatus DeviceAuthorizationManager::GetStatusFromCallback(
    const std::string& result) {
  const nlohmann::json reply = engine::ReadJsonOrDiscarded(result);
  if (reply.is_discarded() || !reply.is_object()) return Status::Denied;
  const auto it = reply.find("status");
  if (it == reply.end() || !it->is_number()) return Status::Denied;
  return static_cast<Status>(NV::Third::Native::AppNativeCommunicatorReply::AsInt32(*it));
}

}  // namespace NV::GameLobby
