/*
 * Answers account questions by asking the host on each call, and stores only the newest announced
 * app version, in the preferences. `Init` subscribes to login updates, where an invalid token
 * leads to `Logout`, and starts the version refresh. The refresh compares the stored version with
 * this build and asks the server only while the build is not known to be outdated; the reply is
 * written under the key that later checks read.
 */
#include "lobby/UserCenter.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/AppNativeCommunicator.h"
#include "bridge/AppNativeCommunicatorExtension.h"
#include "bridge/AppNativeCommunicatorReply.h"
#include "core/NVLog.h"
#include "framework/AppPlayerPrefs.h"
#include "lobby/ConfigVersion.h"
#include "lobby/NetworkManagerExtension.h"
#include "lobby/NotificationCenter.h"

namespace NV::GameLobby {
namespace {

using Ext = NV::Third::Native::AppNativeCommunicatorExtension;
using Reply = NV::Third::Native::AppNativeCommunicatorReply;
using nlohmann::json;
using NV::Game::Core::NVLog;

constexpr const char* kLoginUpdate = "noti_login_update";

// The pieces of a dotted version, empty pieces dropped; a piece that is not a 32-bit decimal number
// counts as 0, as the town catalogue reads versions.
std::vector<std::int32_t> VersionPieces(std::string_view version) {
  std::vector<std::int32_t> pieces;
  std::size_t start = 0;
  while (start <= version.size()) {
    // Without a further dot, `find` returns npos and the cap makes the piece run to the end.
    // "2.13" yields "2", then "13", and start becomes 5, past the length of 4, which ends the
    // loop.
    const std::size_t dot = std::min(version.find('.', start), version.size());
    const std::string_view piece = version.substr(start, dot - start);
    if (!piece.empty()) {
      std::int32_t value = 0;
      const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
      // The end check rejects trailing text: "12b" parses as 12 but stops before the b, so it
      // counts as 0. A number too large for 32 bits gives an error code and counts as 0 too.
      pieces.push_back(ec == std::errc() && end == piece.data() + piece.size() ? value : 0);
    }
    start = dot + 1;
  }
  return pieces;
}

// Whether `a` is a newer dotted version than `b`; missing pieces count as 0.
bool IsNewerVersion(std::string_view a, std::string_view b) {
  const std::vector<std::int32_t> pa = VersionPieces(a);
  const std::vector<std::int32_t> pb = VersionPieces(b);
  const std::size_t n = std::max(pa.size(), pb.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t x = i < pa.size() ? pa[i] : 0;
    const std::int32_t y = i < pb.size() ? pb[i] : 0;
    // The first difference decides: for "2.13" against "2.12.8", 13 > 12 settles it and the 8 is
    // not looked at.
    if (x != y) return x > y;
  }
  return false;
}

// After this, callers cannot tell a missing reply from a reply that is itself null.
json NodeOrNull(const std::optional<json>& reply) {
  return reply ? *reply : json();
}

}  // namespace

UserCenter::~UserCenter() {
  // Repeated in `Dispose`, so the notification centre does not keep a pointer to this object
  // whichever of the two runs first.
  NotificationCenter::Remove(this);
}

void UserCenter::Dispose() {
  NotificationCenter::Remove(this);
  Singleton::Dispose();
}

void UserCenter::Init() {
  NotificationCenter::Register(kLoginUpdate, this, &UserCenter::OnLoginUpdate);
  RefreshLatestAppVersion();
}

void UserCenter::OnLoginUpdate(const std::string& /*name*/, const json& /*params*/) {
  // The state is asked from the host, not read from the notification; updates that find any other
  // state leave the session alone.
  if (IsTokenInvalid()) Logout();
}

std::int32_t UserCenter::UserStatus() {
  return Ext::UserStatus();
}

UserCenter::LoginState UserCenter::GetLoginState() {
  // Not range-checked: a 3 from the host would make `IsLogin`, `IsVisitor` and `IsTokenInvalid`
  // all false.
  return static_cast<LoginState>(Ext::LoginState());
}
bool UserCenter::IsLogin() {
  return GetLoginState() == LoginState::Login;
}
// Not the opposite of `IsLogin`: with an invalid token both are false.
bool UserCenter::IsVisitor() {
  return GetLoginState() == LoginState::Logout;
}
bool UserCenter::IsTokenInvalid() {
  return GetLoginState() == LoginState::TokenInvalid;
}

void UserCenter::Login(engine::GameObject* go, Success success, Failure failure) {
  Ext::Login(go, std::move(success), std::move(failure));
}
void UserCenter::Logout() {
  Ext::Logout();
}
void UserCenter::RefreshUserInfo(engine::GameObject* go, Success success, DomainFailure failure) {
  Ext::RefreshUserInfo(go, std::move(success), std::move(failure));
}

json UserCenter::GetLoginInfo() {
  return NodeOrNull(Ext::GetLoginInfo());
}
json UserCenter::GetUserInfo() {
  return NodeOrNull(Ext::GetUserInfo());
}
json UserCenter::GetCurrentAccountInfo() {
  return NodeOrNull(Ext::GetCurrentAccountInfo());
}
json UserCenter::GetLastAccountInfo() {
  return NodeOrNull(Ext::GetLastAccountInfo());
}

std::string UserCenter::GetUid() {
  return Reply::AsText(Reply::Member(Reply::Member(GetLoginInfo(), "utoken"), "uid"));
}

std::string UserCenter::GetUserEmail() {
  return Reply::AsText(Reply::Member(GetCurrentAccountInfo(), "email"));
}

void UserCenter::TestKickOff() {
  auto& communicator = NV::Third::Native::AppNativeCommunicator::Instance();
  communicator.MakeParams();
  (void)communicator.QuickCallNative("test_kick_off");
}

std::optional<std::string> UserCenter::GetLatestAppVersion() {
  // Tells a version that was never stored from one stored as an empty text.
  if (!RLFramework::AppPlayerPrefs::HasKey(kLatestAppVersionKey)) return std::nullopt;
  return RLFramework::AppPlayerPrefs::GetString(kLatestAppVersionKey);
}

bool UserCenter::IsLatestAppVersion(bool defaultValue) {
  const std::optional<std::string> stored = GetLatestAppVersion();
  if (!stored) return defaultValue;
  return !IsNewerVersion(*stored, Config::Version::app_version);
}

void UserCenter::RefreshLatestAppVersion() {
  // The default of true lets a first run, with nothing stored, go on to the request.
  if (!IsLatestAppVersion(true)) {
    NVLog::Print(std::string("vtdebug RefreshLatestAppVersion 已拉到老版本，不再尝试拉取新版本: ") +
                 GetLatestAppVersion().value_or(""));
    return;
  }
  // The callback captures nothing and writes through static calls, so a late reply does not depend
  // on this object.
  NetworkManagerExtension::GetLatestAppVersion(
      nullptr,
      [](const json& result) {
        const json& version = Reply::Member(result, "latest_version");
        if (!version.is_string()) return;
        const std::string text = version.get<std::string>();
        NVLog::Print("vtdebug RefreshLatestAppVersion 拉取最新版本: " + text);
        // Stored without a comparison: a newer reply replaces the earlier one even when its
        // version is lower.
        RLFramework::AppPlayerPrefs::SetString(kLatestAppVersionKey, text);
      },
      nullptr);
}

}  // namespace NV::GameLobby
