#pragma once
// Adverts for town scripts, rendered by the host app: interstitials, rewarded adverts and a banner. The
// lobby itself shows none; a town script that offers adverts calls `Init` first and sets the result
// callbacks.
//
// The host's advert configuration comes in three pieces, kept in memory for the process: the advert
// platform id, the advert unit ids per kind (under the unit names below), and the display strategies per
// scene. `TryLoadConfigs`, which every panel opening and closing calls, asks the host for a missing piece
// at most once per `MaxTryDelayTime` seconds while the last request stays unanswered; once all three are
// present it no longer asks. Adverts are preloaded once the strategies are known.
//
// One interstitial or rewarded advert at a time: a show is refused until the host reports it unloaded,
// dismissed or failed. No advert at all while the app runs under store review, or once the host has said
// that this build shows none.
//
// Static; main thread only. Host replies arrive through the bridge's per-frame pump, bound to the
// persistent object "AdManager" that `Init` makes.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/mono_behaviour.h"

namespace NV::GameLobby {

class AdManager {
 public:
  // The component of the persistent object "AdManager"; it only owns the host reply blocks.
  class AdManagerMono final : public engine::MonoBehaviour {
   public:
    std::string_view TypeName() const override { return "AdManagerMono"; }
  };

  AdManager() = delete;

  // Advert kinds, as the host numbers them.
  static constexpr int AdTypeInterstitial = 0;
  static constexpr int AdTypeRewarded = 2;
  static constexpr int AdTypeBanner = 4;
  // The host's display statuses in "show_ad" reports.
  static constexpr int AdDisplayStatusUnloaded = 100;
  static constexpr int AdDisplayStatusOnDismiss = 101;
  static constexpr int AdDisplayStatusOnFailed = 102;
  static constexpr int AdDisplayStatusOnShow = 103;
  static constexpr int AdDisplayStatusOnClick = 104;
  static constexpr int AdDisplayStatusOnImpression = 105;
  static constexpr int AdDisplayStatusOnRewarded = 106;
  // The result codes town scripts receive.
  static constexpr int AdResultTypeForTownGameShow = 1;
  static constexpr int AdResultTypeForTownGameDismiss = 2;
  static constexpr int AdResultTypeForTownGameFailed = 3;
  static constexpr int AdResultTypeForTownGameUndefined = -1;

  // The names under which the host lists advert units.
  static constexpr const char* InterstitialKey = "插页广告";
  static constexpr const char* RewardedKey = "激励广告";
  static constexpr const char* BannerKey = "横幅广告";

  // Seconds to wait before asking again for configuration the host has not answered with success.
  static constexpr std::int64_t MaxTryDelayTime = 30;

  // Result callbacks set by town scripts; unset ones are skipped. Interstitial and rewarded results
  // carry a result code (1 shown, 2 dismissed, 3 failed); `OnRewardedSuccess` carries the item id given to
  // `ShowRewardedAd` when the host grants the reward, also when that report comes after the dismissal.
  static inline std::function<void(int code)> OnShowInterstitialAd;
  static inline std::function<void(int code)> OnShowRewardedAd;
  static inline std::function<void(const std::string& itemId)> OnRewardedSuccess;

  // Reset by `Init`; nothing in the lobby reads it.
  static inline bool pause = false;

  // Once per process: makes the persistent object "AdManager", enables adverts when the host channel is
  // "Google" or "appstore", and makes and initialises the modules. Later calls do nothing.
  static void Init();

  // Whether adverts may be served now: after `Init`, on a supporting channel, while the host says this
  // build shows adverts ("is_support_show_ad"; a false answer switches them off for the process) and the
  // app is not under store review (which switches them off only while it lasts).
  static bool supportAd();

  // Asks the host for the missing pieces of configuration when `ShouldReloadConfigs`. Panels call it on
  // every opening and closing.
  static void TryLoadConfigs();
  // A piece of configuration is missing and adverts may be served (the host is asked only when a piece
  // is missing).
  static bool ShouldReloadConfigs();
  // Unless adverts are off or the last unanswered request is at most `MaxTryDelayTime` seconds old:
  // requests the platform id when it is missing (the unit ids and strategies follow once it arrives),
  // else the unit ids and the display strategies that are missing. Every request stamps the time; a
  // reply that yields its piece clears the stamp, a failed or unreadable one leaves it.
  static void ReloadAllConfigsFromServer();

  // Sends a show request for the scene with `itemId` as the custom data's analytics id, and answers true;
  // false (nothing sent) while another advert is being shown, without unit ids for the kind, or while
  // adverts are off. The outcome arrives later as `OnShowInterstitialAd` / `OnShowRewardedAd`.
  static bool ShowInterstitialAd(const std::string& sceneName, const std::string& itemId);
  static bool ShowRewardedAd(const std::string& sceneName, const std::string& itemId);
  // Asks the host to show / hide the banner; the replies are only logged. Without banner unit ids (or
  // while adverts are off) `ShowBannerAd` logs and sends nothing.
  static void ShowBannerAd(const std::string& sceneName);
  static void HideBannerAd();
  // Preloads the interstitial and rewarded adverts whose preload has not yet succeeded.
  static void PreloadAd();

  // The town-game interstitial strategy: JSON text of an array of {"sceneName", "n", "m"}, or nothing
  // before the strategies arrived with at least one such scene.
  static std::optional<std::string> InterstitialConfigForTownGame();
  // A host display status as a town-script result code: 100 and 102 → 3, 101 → 2, 103 → 1, else −1.
  static int ShowAdCallbackCodeForTownGame(int status);

  // The host's "show_ad" report: ends the current show on 100, 101 or 102 and passes the result on.
  static void OnShowAdCallback(int adType, int adResultType, const std::string& sceneName);
  // The host's "show_banner_ad" report; nothing to do.
  static void OnShowBannerAdCallback(int errorCode, int adResultType);

  // The custom-data record of a show request, as JSON text.
  static std::string CreateCustomData(const std::string& analyticid, bool noticeServer);
  static void OnStart() {}

  // Back to the state before `Init`, the object destroyed and the callbacks unset (tests: a new
  // process).
  static void Reset();
};

// Start-up's wiring of the advert manager into the lower libraries: the bridge's advert entry
// (`AppNativeSlots::advertMessage`, for the host messages "show_ad" and "show_banner_ad") and the panel
// base's refresh (`FrameworkSlots::tryLoadAdConfigs`). Main thread; start-up calls it once, before the
// first pump and the first panel.
void ConnectAdvertSlots();

}  // namespace NV::GameLobby
