using System;
using System.Collections.Generic;
using NV.GameLobby;

namespace Game.Adverts {
  // A town that offers adverts: it sets the three result callbacks, which write what they heard, and
  // shows adverts when the host test asks.
  public static class Adverts {
    static readonly List<string> s_heard = new List<string>();

    public static string Take() {
      string all = string.Join("|", s_heard.ToArray());
      s_heard.Clear();
      return all;
    }

    public static void Init() {
      AdManager.Init();
      AdManager.OnShowInterstitialAd = delegate(int code) { s_heard.Add("interstitial " + code); };
      AdManager.OnShowRewardedAd = delegate(int code) { s_heard.Add("rewarded " + code); };
      AdManager.OnRewardedSuccess = delegate(string item) { s_heard.Add("reward " + item); };
    }

    public static string Support() {
      return AdManager.supportAd + " reload " + AdManager.ShouldReloadConfigs();
    }

    public static void Refresh() { AdManager.TryLoadConfigs(); }

    public static string ShowInterstitial(string item) { return AdManager.ShowInterstitialAd("town", item).ToString(); }
    public static string ShowRewarded(string item) { return AdManager.ShowRewardedAd("town", item).ToString(); }
    public static void Banner(bool show) {
      if (show)
        AdManager.ShowBannerAd("town");
      else
        AdManager.HideBannerAd();
    }

    public static string Config() { return AdManager.InterstitialConfigForTownGame() ?? "null"; }

    public static string Codes() {
      int[] statuses = {AdManager.AdDisplayStatusUnloaded, AdManager.AdDisplayStatusOnDismiss, AdManager.AdDisplayStatusOnFailed,
                        AdManager.AdDisplayStatusOnShow, AdManager.AdDisplayStatusOnClick};
      List<string> codes = new List<string>();
      foreach (int s in statuses) codes.Add(AdManager.ShowAdCallbackCodeForTownGame(s).ToString());
      return string.Join(",", codes.ToArray());
    }

    public static string CustomData(string item) { return AdManager.CreateCustomData(item, false); }

    // A callback that throws, for the frame that carries the host's report.
    public static void ThrowOnInterstitial() {
      AdManager.OnShowInterstitialAd = delegate(int code) { throw new InvalidOperationException("callback failed"); };
    }

    public static void Unset() {
      AdManager.OnShowInterstitialAd = null;
      AdManager.OnShowRewardedAd = null;
      AdManager.OnRewardedSuccess = null;
    }
  }
}
