#pragma once
// The lobby's face over the host's account: login state, login and logout, the account records, the
// store-review flag, and the newest app version that the content server announces. The host keeps the
// account; the lobby only asks. Every operation but `Init` is static. Main thread only: host replies
// arrive through the bridge's per-frame pump.
//
// Account queries return whatever the host answers. The typed ones (`UserStatus`, `GetLoginState` and
// the predicates over it) raise `NV::Third::Native::NoNativeReplyError` when the host gives no reply.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/Singleton.h"

namespace engine {
class GameObject;
}

namespace NV::GameLobby {

class UserCenter : public RLFramework::Singleton<UserCenter> {
 public:
  enum class LoginState : std::int32_t { Logout = 0, Login = 1, TokenInvalid = 2 };

  using Success = std::function<void()>;
  using Failure = std::function<void(std::int32_t code, const std::string& message)>;
  using DomainFailure =
      std::function<void(std::int32_t code, const std::string& message, const std::string& domain)>;

  // The preference (under the app's key prefix) that holds the newest version the server reported.
  static constexpr const char* kLatestAppVersionKey = "latest_app_version";

  // Subscribes to "noti_login_update" (an invalid token logs the user out), then
  // `RefreshLatestAppVersion`. Start-up calls it once; a second call subscribes nothing new.
  void Init();

  // The store-review flag: non-zero while the app runs under store review. Asked afresh every time.
  static std::int32_t UserStatus();

  // The host's login state; a value outside the three states is passed on as it is.
  static LoginState GetLoginState();
  static bool IsLogin();
  static bool IsVisitor();
  static bool IsTokenInvalid();

  // Asks the host to log in; the outcome runs on `go` while it exists (code 0 success, else failure).
  static void Login(engine::GameObject* go, Success success, Failure failure);
  static void Logout();
  // Asks the host to refresh the account record; the outcome as for `Login`, with the error domain.
  static void RefreshUserInfo(engine::GameObject* go, Success success, DomainFailure failure);

  // The host's account records; a JSON null when the host gives none.
  static nlohmann::json GetLoginInfo();
  static nlohmann::json GetUserInfo();
  static nlohmann::json GetCurrentAccountInfo();
  static nlohmann::json GetLastAccountInfo();
  // "uid" inside "utoken" of the login record; "" when a level is missing.
  static std::string GetUid();
  // "email" of the current account; "" when it is missing.
  static std::string GetUserEmail();
  // Asks the host to end the session as if another device had logged in.
  static void TestKickOff();

  // The newest app version the server reported, or nothing before the first report.
  static std::optional<std::string> GetLatestAppVersion();
  // `defaultValue` when nothing is stored; otherwise whether this build is at least as new as the
  // stored version. Versions compare as dotted numbers ("2.12.8.0" equals "2.12.8", "2.13" is newer
  // than "2.12.8"), so a server that still announces an older version never marks this build outdated.
  static bool IsLatestAppVersion(bool defaultValue);
  // Asks the server for the newest version unless a version newer than this build is already stored
  // (then this build is known to be outdated and asking again changes nothing). A reply whose
  // "latest_version" is a text is stored; any other reply, and a failed request, change nothing.
  static void RefreshLatestAppVersion();

  void Dispose() override;

 private:
  friend class RLFramework::Singleton<UserCenter>;
  UserCenter() = default;
  ~UserCenter() override;

  void OnLoginUpdate(const std::string& name, const nlohmann::json& params);
};

}  // namespace NV::GameLobby
