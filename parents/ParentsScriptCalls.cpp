/*
 * Connects the script class NV.GameLobby.AdManager to the native `AdManager`: `kCalls` pairs each
 * internal call's name with a small function here, and `OfferParentsScriptServices` hands that
 * table to the script runtime. Calls going in convert Mono strings and booleans and forward to
 * `AdManager`'s static members. Results come back through three callback slots on `AdManager`,
 * which `SetCallback` fills with lambdas that share ownership of a `HeldCallback`. The slots
 * belong to no script domain, so a lambda can still sit in one after the domain that set it has
 * ended.
 */
#include "parents/ParentsScriptCalls.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "parents/AdManager.h"
#include "platform/interp/internal_calls.h"
#include "platform/interp/text.h"
#include "script/HeldCallback.h"
#include "script/ScriptBindings.h"
#include "script/ScriptCallSupport.h"

namespace NV::GameLobby {
namespace {

using NV::Plugin::IL::HeldCallback;
using NV::Plugin::IL::ScriptDomain;
using Held = std::shared_ptr<HeldCallback>;
using NV::Plugin::IL::detail::Bind;
using NV::Plugin::IL::detail::CallDomain;
using NV::Plugin::IL::detail::IsTrue;

// AdManager.Internal_SetCallback's `which`, as scriptapi numbers them.
enum AdCallback : std::int32_t { kInterstitial = 0, kRewarded = 1, kRewardedSuccess = 2 };

// An empty `held` gives an empty function, so the slot tests as unset instead of holding a lambda
// with nothing to call. `where` is kept as a bare pointer and must outlive the slot; the callers
// pass string literals.
std::function<void(int)> CodeCallback(const Held& held, const char* where) {
  if (!held) return nullptr;
  return [held, where](int code) {
    const interp::Arg args[] = {interp::Arg::Int32(code)};
    held->Call(where, args);
  };
}

void SetCallback(std::int32_t which, MonoObject* callback) {
  ScriptDomain* d = CallDomain();
  if (!d) return;
  Held held = HeldCallback::Hold(*d, callback);
  // A callback that was given but could not be held leaves the slot as it was; going on would
  // store an empty function and so clear it.
  if (callback && !held) return;
  switch (which) {
    case kInterstitial:
      AdManager::OnShowInterstitialAd = CodeCallback(held, "[AdManager.OnShowInterstitialAd]");
      return;
    case kRewarded:
      AdManager::OnShowRewardedAd = CodeCallback(held, "[AdManager.OnShowRewardedAd]");
      return;
    case kRewardedSuccess:
      // Emptied first, so that without a held callback the slot ends up unset. The argument is
      // text, so `CodeCallback` does not fit here.
      AdManager::OnRewardedSuccess = nullptr;
      if (held) {
        AdManager::OnRewardedSuccess = [held](const std::string& itemId) {
          // Tested before the text argument is built, so nothing is made for a callback that is no
          // longer live.
          if (!held->Live()) return;
          const interp::Arg args[] = {NV::Plugin::IL::TextArg(itemId)};
          held->Call("[AdManager.OnRewardedSuccess]", args);
        };
      }
      return;
    default:
      NV::Plugin::IL::detail::RaiseArgument("no such advert callback");
  }
}

// `MonoBoolean` is an integer type, not `bool`, so results are spelled out as 1 or 0 and incoming
// values go through `IsTrue`.
MonoBoolean GetPause() {
  return AdManager::pause ? 1 : 0;
}
void SetPause(MonoBoolean value) {
  AdManager::pause = IsTrue(value);
}
void Init() {
  AdManager::Init();
}
MonoBoolean SupportAd() {
  return AdManager::supportAd() ? 1 : 0;
}
void TryLoadConfigs() {
  AdManager::TryLoadConfigs();
}
MonoBoolean ShouldReloadConfigs() {
  return AdManager::ShouldReloadConfigs() ? 1 : 0;
}
void ReloadAllConfigsFromServer() {
  AdManager::ReloadAllConfigsFromServer();
}

// `kind` is compared with `AdManager`'s own type constants, not with the `AdCallback` numbers
// above. Any other kind raises an argument error and shows nothing.
MonoBoolean Show(std::int32_t kind, MonoString* sceneName, MonoString* itemId) {
  const std::string scene = interp::ToUtf8(sceneName), item = interp::ToUtf8(itemId);
  if (kind == AdManager::AdTypeInterstitial) return AdManager::ShowInterstitialAd(scene, item) ? 1 : 0;
  if (kind == AdManager::AdTypeRewarded) return AdManager::ShowRewardedAd(scene, item) ? 1 : 0;
  NV::Plugin::IL::detail::RaiseArgument("only interstitial and rewarded adverts are shown this way");
  return 0;
}

void ShowBannerAd(MonoString* sceneName) {
  AdManager::ShowBannerAd(interp::ToUtf8(sceneName));
}
void HideBannerAd() {
  AdManager::HideBannerAd();
}
void PreloadAd() {
  AdManager::PreloadAd();
}

// Null tells the script that there is no configuration, which keeps that case apart from an empty
// text.
MonoString* InterstitialConfigForTownGame() {
  const std::optional<std::string> config = AdManager::InterstitialConfigForTownGame();
  return config ? interp::NewString(*config) : nullptr;
}

std::int32_t ShowAdCallbackCode(std::int32_t status) {
  return AdManager::ShowAdCallbackCodeForTownGame(status);
}

MonoString* CreateCustomData(MonoString* analyticid, MonoBoolean noticeServer) {
  return interp::NewString(AdManager::CreateCustomData(interp::ToUtf8(analyticid), IsTrue(noticeServer)));
}

// Every internal call of scriptapi's NV.GameLobby.AdManager, by name.
const interp::InternalCall kCalls[] = {
    {"NV.GameLobby.AdManager::Internal_SetCallback", Bind<&SetCallback>()},
    {"NV.GameLobby.AdManager::Internal_GetPause", Bind<&GetPause>()},
    {"NV.GameLobby.AdManager::Internal_SetPause", Bind<&SetPause>()},
    {"NV.GameLobby.AdManager::Internal_Init", Bind<&Init>()},
    {"NV.GameLobby.AdManager::Internal_SupportAd", Bind<&SupportAd>()},
    {"NV.GameLobby.AdManager::Internal_TryLoadConfigs", Bind<&TryLoadConfigs>()},
    {"NV.GameLobby.AdManager::Internal_ShouldReloadConfigs", Bind<&ShouldReloadConfigs>()},
    {"NV.GameLobby.AdManager::Internal_ReloadAllConfigsFromServer", Bind<&ReloadAllConfigsFromServer>()},
    {"NV.GameLobby.AdManager::Internal_Show", Bind<&Show>()},
    {"NV.GameLobby.AdManager::Internal_ShowBannerAd", Bind<&ShowBannerAd>()},
    {"NV.GameLobby.AdManager::Internal_HideBannerAd", Bind<&HideBannerAd>()},
    {"NV.GameLobby.AdManager::Internal_PreloadAd", Bind<&PreloadAd>()},
    {"NV.GameLobby.AdManager::Internal_InterstitialConfigForTownGame",
     Bind<&InterstitialConfigForTownGame>()},
    {"NV.GameLobby.AdManager::Internal_ShowAdCallbackCode", Bind<&ShowAdCallbackCode>()},
    {"NV.GameLobby.AdManager::Internal_CreateCustomData", Bind<&CreateCustomData>()},
};

}  // namespace

// `kCalls` has static storage, so the table stays valid after this returns.
void OfferParentsScriptServices() {
  NV::Plugin::IL::ScriptBindings::Offer(kCalls);
}

}  // namespace NV::GameLobby
