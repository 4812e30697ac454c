using System;
using System.Runtime.CompilerServices;

namespace NV.GameLobby {
  // Adverts rendered by the host app: interstitials, rewarded adverts and a banner. A town that offers
  // adverts calls Init first and sets the result callbacks. One interstitial or rewarded advert at a
  // time: a show is refused until the host reports the current one unloaded, dismissed or failed. No
  // advert at all while the app is under store review, or once the host has said this build shows none.
  //
  // Results arrive in later frames. The callbacks belong to the town: once it ends they are never called.
  // Main thread only.
  public static class AdManager {
    // Advert kinds, as the host numbers them.
    public const int AdTypeInterstitial = 0;
    public const int AdTypeRewarded = 2;
    public const int AdTypeBanner = 4;
    // The host's display statuses.
    public const int AdDisplayStatusUnloaded = 100;
    public const int AdDisplayStatusOnDismiss = 101;
    public const int AdDisplayStatusOnFailed = 102;
    public const int AdDisplayStatusOnShow = 103;
    public const int AdDisplayStatusOnClick = 104;
    public const int AdDisplayStatusOnImpression = 105;
    public const int AdDisplayStatusOnRewarded = 106;
    // The result codes the callbacks receive.
    public const int AdResultTypeForTownGameShow = 1;
    public const int AdResultTypeForTownGameDismiss = 2;
    public const int AdResultTypeForTownGameFailed = 3;
    public const int AdResultTypeForTownGameUndefined = -1;

    // The names under which the host lists advert units.
    public const string InterstitialKey = "插页广告";
    public const string RewardedKey = "激励广告";
    public const string BannerKey = "横幅广告";

    // Seconds before unanswered configuration is asked for again.
    public const long MaxTryDelayTime = 30;

    // The result code of each interstitial (1 shown, 2 dismissed, 3 failed).
    public static Action<int> OnShowInterstitialAd {
      get { return s_onShowInterstitialAd; }
      set {
        s_onShowInterstitialAd = value;
        Internal_SetCallback(kInterstitial, value);
      }
    }
    // The result code of each rewarded advert.
    public static Action<int> OnShowRewardedAd {
      get { return s_onShowRewardedAd; }
      set {
        s_onShowRewardedAd = value;
        Internal_SetCallback(kRewarded, value);
      }
    }
    // The item id given to ShowRewardedAd, when the host grants the reward.
    public static Action<string> OnRewardedSuccess {
      get { return s_onRewardedSuccess; }
      set {
        s_onRewardedSuccess = value;
        Internal_SetCallback(kRewardedSuccess, value);
      }
    }
    static Action<int> s_onShowInterstitialAd, s_onShowRewardedAd;
    static Action<string> s_onRewardedSuccess;

    // Reset by Init.
    public static bool pause {
      get { return Internal_GetPause(); }
      set { Internal_SetPause(value); }
    }

    // Once per app run: enables adverts on the channels that serve them. Later calls do nothing.
    public static void Init() { Internal_Init(); }

    // Whether adverts may be served now.
    public static bool supportAd { get { return Internal_SupportAd(); } }

    // Asks the host for missing configuration (at most once per MaxTryDelayTime while unanswered).
    public static void TryLoadConfigs() { Internal_TryLoadConfigs(); }
    public static bool ShouldReloadConfigs() { return Internal_ShouldReloadConfigs(); }
    public static void ReloadAllConfigsFromServer() { Internal_ReloadAllConfigsFromServer(); }

    // Sends a show request and answers true; false (nothing sent) while another advert is shown, without
    // unit ids for the kind, or while adverts are off. The outcome arrives through the callbacks.
    public static bool ShowInterstitialAd(string sceneName, string itemId) {
      return Internal_Show(AdTypeInterstitial, sceneName ?? "", itemId ?? "");
    }
    public static bool ShowRewardedAd(string sceneName, string itemId) {
      return Internal_Show(AdTypeRewarded, sceneName ?? "", itemId ?? "");
    }

    public static void ShowBannerAd(string sceneName) { Internal_ShowBannerAd(sceneName ?? ""); }
    public static void HideBannerAd() { Internal_HideBannerAd(); }
    // Preloads the interstitial and rewarded adverts whose preload has not yet succeeded.
    public static void PreloadAd() { Internal_PreloadAd(); }

    // JSON text of an array of {"sceneName", "n", "m"}; null before the host's strategies named one.
    public static string InterstitialConfigForTownGame() { return Internal_InterstitialConfigForTownGame(); }

    // A host display status as a result code: 100 and 102 → 3, 101 → 2, 103 → 1, else −1.
    public static int ShowAdCallbackCodeForTownGame(int status) { return Internal_ShowAdCallbackCode(status); }

    // The custom-data record of a show request, as JSON text.
    public static string CreateCustomData(string analyticid, bool noticeServer) {
      return Internal_CreateCustomData(analyticid ?? "", noticeServer);
    }

    public static void OnStart() {}

    const int kInterstitial = 0, kRewarded = 1, kRewardedSuccess = 2;

    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetCallback(int which, Delegate callback);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_GetPause();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetPause(bool value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_Init();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_SupportAd();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_TryLoadConfigs();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_ShouldReloadConfigs();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_ReloadAllConfigsFromServer();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_Show(int kind, string sceneName, string itemId);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_ShowBannerAd(string sceneName);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_HideBannerAd();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_PreloadAd();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern string Internal_InterstitialConfigForTownGame();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_ShowAdCallbackCode(int status);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern string Internal_CreateCustomData(string analyticid, bool noticeServer);
  }
}
